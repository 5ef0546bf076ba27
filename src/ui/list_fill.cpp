#include "ui/list_fill.h"

#include "ui/handler_guard.h"
#include "ui/wait_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>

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
    if (!wait_ && running_.elapsed() >= showAfter_.count()) {
        wait_ = std::make_unique<TFrmWait>(owner_);
        wait_->Gauge->setMaximum(total_);
        wait_->show();
    }
    if (wait_)
        showProgress();
    // The windows' handlers wait for the end of the fill (WaitingHandlers); the user's input
    // stays in the window system's queue until the event loop takes it.
    WaitingHandlers::setActive(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WaitingHandlers::setActive(false);
    sincePaint_.start();
}

void ListFill::showProgress() {
    wait_->Gauge->setPosition(rows_);
    wait_->Label1->setText(QLocale(QLocale::English).toString(rows_) + QStringLiteral("건"));
}
