#pragma once

#include <QDateEdit>

// A date field "YYYY-MM-DD" with a calendar pop-up. A click into the year, the month or the day
// picks that part, so that the digits typed next replace it.
class DateField : public QDateEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    QString dateText() const;
    // Accepts "YYYY-MM-DD"; any other text leaves the field as it is and answers false.
    bool setDateText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
