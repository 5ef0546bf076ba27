#include "cargo/gui/order_repeat_dialog.h"

#include "cargo/order_repeat.h"
#include "cargo/order_saving.h"
#include "core/data_module.h"
#include "core/session_context.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/multi_date_calendar.h"
#include "ui/picture_button.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString Weekday(const QDate& date) {
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(date, QStringLiteral("ddd"));
}

QString Money(double amount) {
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(amount, 'f', 0);
}

// A schedule as the list of the orders shows it: its date, then its day and time.
QString ScheduleText(const QString& date, const QString& day, const QString& time) {
    return date + u' ' + CargoOrder::Schedule(day, time);
}

} // namespace

TFrmSH_CARGO_REPEAT::TFrmSH_CARGO_REPEAT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO_REPEAT"));
    setWindowTitle(QStringLiteral("반복등록"));
    setModal(true);
    resize(980, 600);
    buildControls();
    layOut();
}

void TFrmSH_CARGO_REPEAT::buildControls() {
    lbOrder = new QLabel(this);
    lbOrder->setObjectName(QStringLiteral("lbOrder"));
    lbOrder->setWordWrap(true);
    lbOrder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Calendar = new MultiDateCalendar(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setAccessibleName(QStringLiteral("반복등록할 날짜"));
    EndDate = new DateField(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    WeeklyBtn = CommandButton(this, QStringLiteral("매주 같은 요일"), 120);
    WeekdaysBtn = CommandButton(this, QStringLiteral("평일 매일"), 96);
    ClearBtn = CommandButton(this, QStringLiteral("선택 해제"), 96);
    ClearBtn->setFaceColor(QColor(120, 130, 145));
    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    GORDERS = new Grid(this);
    GORDERS->setObjectName(QStringLiteral("GORDERS"));
    GORDERS->setAccessibleName(QStringLiteral("등록할 화물"));
    const struct {
        const char* caption;
        int width;
        Qt::Alignment alignment;
    } columns[] = {{"상차일자", 90, Qt::AlignCenter},
                   {"요일", 44, Qt::AlignCenter},
                   {"상차일시", 180, Qt::AlignCenter},
                   {"하차일시", 180, Qt::AlignCenter},
                   {"화주운임", 90, Qt::AlignRight | Qt::AlignVCenter}};
    for (const auto& definition : columns) {
        GridColumn column;
        column.caption = QString::fromUtf8(definition.caption);
        column.width = definition.width;
        column.alignment = definition.alignment;
        GORDERS->addColumn(column);
    }
    GridColumn charge = GORDERS->column(4);
    charge.displayFormat = QStringLiteral(",0");
    GORDERS->setColumn(4, charge);
    ConfirmBtn = CommandButton(this, QStringLiteral("반복등록"), 110);
    ConfirmBtn->setFaceColor(QColor(0, 140, 70));
    CancelBtn = CommandButton(this, QStringLiteral("취소"), 86);
    CancelBtn->setFaceColor(QColor(120, 130, 145));

    connect(Calendar, &MultiDateCalendar::dayClicked, this,
            Guarded([this](const QDate& date) { CalendarDayClick(date); }));
    connect(WeeklyBtn, &QAbstractButton::clicked, this, Guarded([this] { WeeklyBtnClick(); }));
    connect(WeekdaysBtn, &QAbstractButton::clicked, this, Guarded([this] { WeekdaysBtnClick(); }));
    connect(ClearBtn, &QAbstractButton::clicked, this, Guarded([this] { ClearBtnClick(); }));
    connect(ConfirmBtn, &QAbstractButton::clicked, this, Guarded([this] { ConfirmBtnClick(); }));
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { reject(); });
}

void TFrmSH_CARGO_REPEAT::layOut() {
    auto* rules = new QGroupBox(QStringLiteral("반복 규칙"), this);
    auto* ruleRows = new QVBoxLayout(rules);
    auto* end = new QHBoxLayout;
    end->addWidget(BarLabel(rules, QStringLiteral("종료일"), EndDate));
    end->addWidget(EndDate);
    end->addStretch();
    auto* ruleButtons = new QHBoxLayout;
    ruleButtons->addWidget(WeeklyBtn);
    ruleButtons->addWidget(WeekdaysBtn);
    ruleButtons->addStretch();
    auto* hint = new QLabel(QStringLiteral("날짜를 누르면 선택하거나 해제합니다. 규칙은 "
                                           "종료일까지의 날짜를 더합니다."),
                            rules);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #505a66;"));
    ruleRows->addLayout(end);
    ruleRows->addLayout(ruleButtons);
    ruleRows->addWidget(hint);

    auto* left = new QVBoxLayout;
    left->addWidget(Calendar, 1);
    left->addWidget(rules);
    auto* clear = new QHBoxLayout;
    clear->addStretch();
    clear->addWidget(ClearBtn);
    left->addLayout(clear);

    auto* right = new QVBoxLayout;
    right->addWidget(lbCount);
    right->addWidget(GORDERS, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 0);
    body->addSpacing(10);
    body->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ConfirmBtn);
    buttons->addWidget(CancelBtn);

    auto* page = new QVBoxLayout(this);
    page->addWidget(lbOrder);
    page->addLayout(body, 1);
    page->addLayout(buttons);
}

void TFrmSH_CARGO_REPEAT::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { FormShow(); })();
}

void TFrmSH_CARGO_REPEAT::FormShow() {
    const QDate today = Clock::today();
    const QDate orderDate = QDate::fromString(Order.WSD_DATE, kDateFormat);
    lbOrder->setText(
        QStringLiteral("등록 %1   상차일자 %2 (%3)   상차일시 %4   하차일시 %5\n%6 → %7   %8   "
                       "화주운임 %9원")
            .arg(QString::number(Order.ZEVNUM), Order.WSD_DATE,
                 orderDate.isValid() ? Weekday(orderDate) : QStringLiteral("-"),
                 ScheduleText(Order.WSD_Load_Date, Order.WSD_Load_Gubun, Order.WSD_Load_Time),
                 ScheduleText(Order.WSD_Quit_Date, Order.WSD_Quit_Gubun, Order.WSD_Quit_Time),
                 CargoOrder::Place(Order.WSD_LoadArea, Order.WSD_LoadArea2).trimmed(),
                 CargoOrder::Place(Order.WSD_QuitArea, Order.WSD_QuitArea2).trimmed(),
                 CargoOrder::CargoText(Order.WSD_Gubun2, Order.WSD_BIGO), Money(Order.WSD_AMT)));
    WeeklyBtn->setToolTip(
        orderDate.isValid() ? QStringLiteral("매주 %1요일").arg(Weekday(orderDate)) : QString());
    Calendar->setToday(today);
    // The first day a rule could choose.
    const QDate first = orderDate.isValid() ? std::max(orderDate.addDays(1), today) : today;
    Calendar->showMonth(first);
    EndDate->setDate(first.addMonths(1));
    chosen_.clear();
    showChosen();
}

void TFrmSH_CARGO_REPEAT::showChosen() {
    Calendar->setChosen(chosen_);
    const QList<CargoOrder> orders =
        RepeatedOrders(Order, chosen_, SessionContext::instance().CustomerCode,
                       SessionContext::instance().CustomerName, Clock::now());
    lbCount->setText(QStringLiteral("등록할 화물 (%1건)").arg(orders.size()));
    GORDERS->beginUpdate();
    GORDERS->clearRows();
    for (const CargoOrder& order : orders)
        GORDERS->appendRow(
            {order.WSD_DATE, Weekday(QDate::fromString(order.WSD_DATE, kDateFormat)),
             ScheduleText(order.WSD_Load_Date, order.WSD_Load_Gubun, order.WSD_Load_Time),
             ScheduleText(order.WSD_Quit_Date, order.WSD_Quit_Gubun, order.WSD_Quit_Time),
             QString::number(order.WSD_AMT, 'f', 0)});
    GORDERS->endUpdate();
}

void TFrmSH_CARGO_REPEAT::CalendarDayClick(const QDate& date) {
    if (chosen_.removeOne(date)) {
        showChosen();
        return;
    }
    if (const std::optional<QString> refusal = RefuseRepeatDates(Order, {date}, Clock::today())) {
        Messages::instance().information(*refusal);
        return;
    }
    chosen_.insert(std::lower_bound(chosen_.begin(), chosen_.end(), date), date);
    showChosen();
}

void TFrmSH_CARGO_REPEAT::addRuleDates(RepeatRule rule) {
    const QList<QDate> dates =
        RepeatRuleDates(rule, Order.WSD_DATE, Clock::today(), EndDate->date());
    if (dates.isEmpty()) {
        Messages::instance().information(
            QStringLiteral("종료일(%1)까지 규칙에 맞는 날짜가 없습니다.\r종료일을 확인해 주세요.")
                .arg(EndDate->dateText()));
        return;
    }
    for (const QDate& date : dates)
        if (!chosen_.contains(date))
            chosen_.append(date);
    std::sort(chosen_.begin(), chosen_.end());
    showChosen();
}

void TFrmSH_CARGO_REPEAT::WeeklyBtnClick() {
    addRuleDates(RepeatRule::SameWeekday);
}

void TFrmSH_CARGO_REPEAT::WeekdaysBtnClick() {
    addRuleDates(RepeatRule::Weekdays);
}

void TFrmSH_CARGO_REPEAT::ClearBtnClick() {
    chosen_.clear();
    showChosen();
}

void TFrmSH_CARGO_REPEAT::ConfirmBtnClick() {
    if (const std::optional<QString> refusal = RefuseRepeatDates(Order, chosen_, Clock::today())) {
        Messages::instance().information(*refusal);
        return;
    }
    if (!Messages::instance().question(
            QStringLiteral("반복등록"),
            QStringLiteral("등록 %1 화물을 %2건 반복등록 하시겠습니까?\r(%3 ~ %4)")
                .arg(Order.ZEVNUM)
                .arg(chosen_.size())
                .arg(chosen_.first().toString(kDateFormat), chosen_.last().toString(kDateFormat))))
        return;
    // Other days are another attempt; the same days, registered again after a failure, are not.
    if (attemptKey_.isEmpty() || attemptDays_ != chosen_) {
        attemptKey_ = NewBulkSaveKey();
        attemptDays_ = chosen_;
    }
    const SessionContext& session = SessionContext::instance();
    if (const std::optional<OrderCheck> refusal =
            RepeatOrder(TFrmDM::instance().ZQuery1, Order, chosen_, session.CustomerCode,
                        session.CustomerName, Clock::now(), attemptKey_)) {
        Messages::instance().information(refusal->message);
        return;
    }
    RepeatedDates = chosen_;
    Messages::instance().information(
        QStringLiteral("화물 %1건을 반복등록 하였습니다.").arg(chosen_.size()));
    accept();
}
