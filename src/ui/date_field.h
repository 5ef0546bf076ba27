#pragma once

#include <QDateEdit>

// A date field "YYYY-MM-DD" with a calendar pop-up.
class DateField : public QDateEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    QString dateText() const;
    // Accepts "YYYY-MM-DD"; any other text leaves the field as it is and answers false.
    bool setDateText(const QString& text);
};
