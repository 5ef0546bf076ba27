// The client program: wires the start-up to the windows.
#include "client_startup.h"
#include "order_list_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    auto startup = BeginClientStartup();
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("DELVARO"));
    return FinishClientStartup(startup, [&application] {
        TFrmSH_CARGO mainWindow;
        mainWindow.showMaximized();
        return application.exec();
    });
}
