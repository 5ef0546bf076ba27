#include "ui/multi_date_calendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kCells = 42;

const QLocale& Korean() {
    static const QLocale locale(QLocale::Korean, QLocale::SouthKorea);
    return locale;
}

// Chosen days are filled, past ones greyed, today framed in orange and the focused day in
// black; Sundays red and Saturdays blue as on a Korean calendar.
const char* const kStyle = R"(
QToolButton[day="true"] {
    border: 1px solid #c8ced6; border-radius: 4px; background: white; color: #222222;
}
QToolButton[day="true"][weekday="7"] { color: #d03030; }
QToolButton[day="true"][weekday="6"] { color: #2050c0; }
QToolButton[day="true"][past="true"] { background: #eeeeee; color: #a8a8a8; }
QToolButton[day="true"][today="true"] { border: 2px solid #e08000; font-weight: bold; }
QToolButton[day="true"]:hover { background: #dbe8f8; }
QToolButton[day="true"]:checked {
    background: #1f6fd1; color: white; font-weight: bold; border-color: #1f6fd1;
}
QToolButton[day="true"]:focus { border: 2px solid #202020; }
)";

void SetProperty(QWidget* widget, const char* name, const QVariant& value) {
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

MultiDateCalendar::MultiDateCalendar(QWidget* parent) : QWidget(parent) {
    setStyleSheet(QString::fromLatin1(kStyle));
    PreviousBtn = new QToolButton(this);
    PreviousBtn->setArrowType(Qt::LeftArrow);
    PreviousBtn->setAccessibleName(QStringLiteral("이전 달"));
    PreviousBtn->setToolTip(QStringLiteral("이전 달"));
    MonthLabel = new QLabel(this);
    MonthLabel->setAlignment(Qt::AlignCenter);
    QFont bold = MonthLabel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    MonthLabel->setFont(bold);
    NextBtn = new QToolButton(this);
    NextBtn->setArrowType(Qt::RightArrow);
    NextBtn->setAccessibleName(QStringLiteral("다음 달"));
    NextBtn->setToolTip(QStringLiteral("다음 달"));

    auto* heading = new QHBoxLayout;
    heading->addWidget(PreviousBtn);
    heading->addWidget(MonthLabel, 1);
    heading->addWidget(NextBtn);

    auto* cells = new QGridLayout;
    cells->setSpacing(3);
    const QStringList weekdays = {"일", "월", "화", "수", "목", "금", "토"};
    for (int column = 0; column < 7; ++column) {
        auto* name = new QLabel(weekdays[column], this);
        name->setAlignment(Qt::AlignCenter);
        if (column == 0)
            name->setStyleSheet(QStringLiteral("color: #d03030;"));
        else if (column == 6)
            name->setStyleSheet(QStringLiteral("color: #2050c0;"));
        cells->addWidget(name, 0, column);
    }
    for (int cell = 0; cell < kCells; ++cell) {
        auto* day = new QToolButton(this);
        day->setProperty("day", true);
        day->setCheckable(true);
        day->setMinimumSize(40, 30);
        day->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A week of the next month that this month does not reach keeps its place, so that the
        // calendar does not change its height from month to month.
        QSizePolicy policy = day->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        day->setSizePolicy(policy);
        day->installEventFilter(this);
        connect(day, &QToolButton::clicked, this, [this, cell] {
            const QDate date = firstCellDate().addDays(cell);
            // The owner says whether the day is chosen; until then the button shows what was.
            days_[cell]->setChecked(chosen_.contains(date));
            emit dayClicked(date);
        });
        cells->addWidget(day, 1 + cell / 7, cell % 7);
        days_.append(day);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(heading);
    page->addLayout(cells, 1);

    connect(PreviousBtn, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(-1)); });
    connect(NextBtn, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(1)); });
    today_ = QDate::currentDate();
    showMonth(today_);
}

void MultiDateCalendar::setChosen(const QList<QDate>& dates) {
    chosen_ = dates;
    refresh();
}

void MultiDateCalendar::setToday(const QDate& today) {
    // A Tab stop still on the old today moves with it.
    if (focus_ == today_)
        focus_ = today;
    today_ = today;
    showMonth(month_);
}

void MultiDateCalendar::showMonth(const QDate& day) {
    month_ = QDate(day.year(), day.month(), 1);
    const auto inMonth = [this](const QDate& date) {
        return date.year() == month_.year() && date.month() == month_.month();
    };
    // The Tab stop moves to today when the month holds it, else to the same day of the month
    // (its last day when it is shorter).
    if (!inMonth(focus_))
        focus_ = inMonth(today_) ? today_
                 : focus_.isValid()
                     ? month_.addDays(std::min(focus_.day(), month_.daysInMonth()) - 1)
                     : month_;
    refresh();
}

QToolButton* MultiDateCalendar::dayButton(const QDate& date) const {
    if (date.year() != month_.year() || date.month() != month_.month())
        return nullptr;
    return days_.value(static_cast<int>(firstCellDate().daysTo(date)));
}

QDate MultiDateCalendar::firstCellDate() const {
    return month_.addDays(-(month_.dayOfWeek() % 7));
}

void MultiDateCalendar::refresh() {
    MonthLabel->setText(Korean().toString(month_, QStringLiteral("yyyy년 M월")));
    const QDate first = firstCellDate();
    for (int cell = 0; cell < kCells; ++cell) {
        QToolButton* day = days_[cell];
        const QDate date = first.addDays(cell);
        const bool inMonth = date.month() == month_.month();
        day->setVisible(inMonth);
        day->setText(QString::number(date.day()));
        day->setAccessibleName(Korean().toString(date, QStringLiteral("yyyy년 M월 d일 dddd")));
        day->setChecked(chosen_.contains(date));
        day->setFocusPolicy(date == focus_ ? Qt::StrongFocus : Qt::ClickFocus);
        SetProperty(day, "weekday", date.dayOfWeek());
        SetProperty(day, "past", date < today_);
        SetProperty(day, "today", date == today_);
    }
}

void MultiDateCalendar::moveFocus(const QDate& date) {
    focus_ = date;
    showMonth(date);
    dayButton(date)->setFocus(Qt::OtherFocusReason);
}

bool MultiDateCalendar::eventFilter(QObject* watched, QEvent* event) {
    const auto cell = static_cast<int>(days_.indexOf(static_cast<QToolButton*>(watched)));
    if (cell < 0)
        return QWidget::eventFilter(watched, event);
    const QDate date = firstCellDate().addDays(cell);
    if (event->type() == QEvent::FocusIn && focus_ != date) {
        // A day clicked with the mouse becomes the Tab stop.
        focus_ = date;
        refresh();
    } else if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            moveFocus(date.addDays(-1));
            return true;
        case Qt::Key_Right:
            moveFocus(date.addDays(1));
            return true;
        case Qt::Key_Up:
            moveFocus(date.addDays(-7));
            return true;
        case Qt::Key_Down:
            moveFocus(date.addDays(7));
            return true;
        case Qt::Key_PageUp:
            moveFocus(date.addMonths(-1));
            return true;
        case Qt::Key_PageDown:
            moveFocus(date.addMonths(1));
            return true;
        case Qt::Key_Home:
            moveFocus(month_);
            return true;
        case Qt::Key_End:
            moveFocus(month_.addDays(month_.daysInMonth() - 1));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            days_[cell]->click();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
