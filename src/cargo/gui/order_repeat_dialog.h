#pragma once

#include "cargo/cargo_order.h"
#include "cargo/order_repeat.h"

#include <QDate>
#include <QDialog>
#include <QList>

class DateField;
class Grid;
class MultiDateCalendar;
class PictureButton;
class QLabel;

// "반복등록": registers an order of the list again on days the user picks on a calendar, one by
// one or by a rule up to an end date, after showing the orders it will create and asking. Set
// Order (as stored) before running it modally; once accepted, RepeatedDates holds the days
// registered.
class TFrmSH_CARGO_REPEAT : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO_REPEAT(QWidget* parent = nullptr);

    // Input.
    CargoOrder Order;
    // Result: the days registered, in date order; empty unless accepted.
    QList<QDate> RepeatedDates;

    QLabel* lbOrder;             // the order repeated
    MultiDateCalendar* Calendar; // a click chooses a day or takes it back
    DateField* EndDate;          // "종료일" of the rules
    PictureButton* WeeklyBtn;    // "매주 같은 요일": adds the order's weekday of every week
    PictureButton* WeekdaysBtn;  // "평일 매일": adds every day from Monday to Friday
    PictureButton* ClearBtn;     // "선택 해제": takes back every day
    QLabel* lbCount;             // "등록할 화물 (n건)"
    Grid* GORDERS;               // the orders the repeat will create
    PictureButton* ConfirmBtn;   // "반복등록": asks, then registers
    PictureButton* CancelBtn;    // "취소"

    void FormShow();
    void CalendarDayClick(const QDate& date);
    void WeeklyBtnClick();
    void WeekdaysBtnClick();
    void ClearBtnClick();
    void ConfirmBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void layOut();
    void addRuleDates(RepeatRule rule);
    // The calendar, the count and the list after the chosen days changed.
    void showChosen();

    QList<QDate> chosen_; // in date order
    // The key of the last attempt at registering (NewBulkSaveKey) and the days it registers.
    QString attemptKey_;
    QList<QDate> attemptDays_;
};
