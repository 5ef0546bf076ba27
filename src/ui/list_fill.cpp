#include "ui/list_fill.h"

#include "ui/handler_guard.h"
#include "ui/wait_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QWindow>

namespace {

// Lets the user's input reach one window only (and its window system's window).
class InputOnlyTo : public QObject {
public:
    explicit InputOnlyTo(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputOnlyTo() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputOnlyTo(const InputOnlyTo&) = delete;
    InputOnlyTo& operator=(const InputOnlyTo&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsInput(event->type()))
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() != &window_;
        return watched != window_.windowHandle();
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

    QWidget& window_;
};

} // namespace

ListFill::ListFill(QWidget* owner, std::chrono::milliseconds showAfter)
    : owner_(owner), showAfter_(showAfter) {
    running_.start();
    if (showAfter_.count() <= 0)
        pace();
    else
        sincePaint_.start();
}

ListFill::~ListFill() {
    wait_.reset();
    WaitingHandlers::runAll();
}

void ListFill::setTotal(int rows) {
    total_ = rows;
    if (wait_)
        wait_->Gauge->setMaximum(total_);
}

void ListFill::pace() {
    if (sincePaint_.isValid() && sincePaint_.elapsed() < kPaintEvery.count())
        return;
    showWaitWhenDue();
    if (wait_) {
        // Rows are arriving: the statement has answered.
        wait_->CancelBtn->hide();
        showProgress();
    }
    breathe(false);
}

void ListFill::showWaitWhenDue() {
    if (wait_ || running_.elapsed() < showAfter_.count())
        return;
    wait_ = std::make_unique<TFrmWait>(owner_);
    wait_->Gauge->setMaximum(total_);
    QObject::connect(wait_->CancelBtn, &QPushButton::clicked, wait_.get(),
                     [this] { cancelled_ = true; });
    wait_->show();
}

void ListFill::breathe(bool waitWindowInput) {
    // The windows' handlers wait for the end of the fill (WaitingHandlers); the user's input
    // stays in the window system's queue until the event loop takes it.
    WaitingHandlers::setActive(true);
    if (waitWindowInput) {
        const InputOnlyTo onlyToTheWaitWindow(*wait_);
        QCoreApplication::processEvents();
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    WaitingHandlers::setActive(false);
    sincePaint_.start();
}

bool ListFill::cancelRequested() {
    if (cancelled_ || (sincePaint_.isValid() && sincePaint_.elapsed() < kPaintEvery.count()))
        return cancelled_;
    showWaitWhenDue();
    if (!wait_) {
        breathe(false);
        return false;
    }
    wait_->CancelBtn->show();
    breathe(true);
    return cancelled_;
}

void ListFill::showProgress() {
    wait_->Gauge->setPosition(rows_);
    wait_->Label1->setText(QLocale(QLocale::English).toString(rows_) + QStringLiteral("건"));
}
