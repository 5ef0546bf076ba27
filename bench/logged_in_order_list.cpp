/*
 * Gets the order window past its login without a user: a 50 ms timer looks for the visible login
 * form and submits it while the loop pumps events.
 */
#include "logged_in_order_list.h"

#include "cargo/gui/order_list_window.h"
#include "login/gui/login_window.h"
#include "ui/grid.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

namespace Bench {

void ShowLoggedIn(TFrmSH_CARGO& window) {
    QTimer loginAnswer;
    QObject::connect(&loginAnswer, &QTimer::timeout, [&loginAnswer] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TFrmLogin*>(top); login && login->isVisible()) {
                loginAnswer.stop();
                login->USERID->setText("demo");
                login->USERPW->setText("demo1234");
                login->LoginBtnClick();
            }
    });
    loginAnswer.start(50);
    window.show();
    // Needs at least one order in the listed period, as an empty grid keeps this loop waiting.
    while (!window.LoggedIn || window.GBASE->rowCount() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace Bench
