#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

// One month of days as buttons, to choose several dates from. A click on a day (or Space or
// Enter on it) emits dayClicked; the owner decides which dates stand chosen (setChosen), so it
// can refuse a day and say why. Days before the first open day are greyed but still report
// their clicks. The arrow buttons and Page Up / Page Down turn the month, the arrow keys move
// between days (across months too), Home and End to the month's first and last day. Only the
// day with the focus is a Tab stop, so that Tab passes the calendar in one step.
class MultiDateCalendar : public QWidget {
    Q_OBJECT

public:
    explicit MultiDateCalendar(QWidget* parent = nullptr);

    // Dates shown chosen (those of other months are kept for when their month is shown).
    void setChosen(const QList<QDate>& dates);
    const QList<QDate>& chosen() const { return chosen_; }
    // Days before this one are shown as past; today marked.
    void setToday(const QDate& today);
    // Shows the month holding `day`.
    void showMonth(const QDate& day);
    // The first day of the month shown.
    QDate shownMonth() const { return month_; }
    // The button of a day of the month shown; null for a day of another month.
    QToolButton* dayButton(const QDate& date) const;

    QToolButton* PreviousBtn; // "이전 달"
    QLabel* MonthLabel;       // "2026년 12월"
    QToolButton* NextBtn;     // "다음 달"

signals:
    void dayClicked(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate firstCellDate() const;
    void refresh();
    void moveFocus(const QDate& date);

    QList<QToolButton*> days_; // six weeks from the Sunday on or before the month's first day
    QList<QDate> chosen_;
    QDate month_;
    QDate today_;
    QDate focus_; // the day that is the Tab stop
};
