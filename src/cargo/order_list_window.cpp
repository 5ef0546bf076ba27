#include "order_list_window.h"

#include "exit_window.h"
#include "handler_guard.h"
#include "login_window.h"

#include <QCloseEvent>
#include <QTimer>

TFrmSH_CARGO::TFrmSH_CARGO(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmSH_CARGO"));
    setWindowTitle(QStringLiteral("화주화물등록정보 (운송차량 요청)"));
}

void TFrmSH_CARGO::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The login opens once this window is on the screen.
    QTimer::singleShot(0, this, Guarded([this] { FormShow(); }));
}

void TFrmSH_CARGO::FormShow() {
    {
        TFrmLogin login(this);
        login.exec();
        LoggedIn = login.LoggedIn;
    }
    if (!LoggedIn)
        close();
}

bool TFrmSH_CARGO::FormCloseQuery() {
    if (!LoggedIn)
        return true;
    TFrmKUV_CLOSE question(CloseConfirmed, this);
    question.exec();
    return CloseConfirmed;
}

void TFrmSH_CARGO::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
