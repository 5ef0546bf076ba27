#pragma once

#include <QDateEdit>

// A date field "YYYY-MM-DD" with a calendar pop-up. A click into the year, the month or the day
// picks that part, so that the digits typed next replace it.
//
// Only real dates are taken, as typed: a part is never completed or moved to a nearby date
// while it is typed (20270230 gave 2027-02-03, 20270931 2027-09-30), and a typed date that does
// not exist (2027-02-30, 2027-13-01) is refused with a hint beside the field, which shows the
// date it holds again with the part being typed selected.
class DateField : public QDateEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    QString dateText() const;
    // Accepts "YYYY-MM-DD"; any other text leaves the field as it is and answers false.
    bool setDateText(const QString& text);

    // The hint given for the last refused input; empty when none was.
    QString hint() const { return hint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& text, int& position) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    mutable QString hint_;
    mutable bool refused_ = false; // by the key being handled
};
