// The client program: wires the start-up to the windows.
#include "client_startup.h"
#include "order_list_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("DELVARO"));
    return RunClient([&application] {
        TFrmSH_CARGO mainWindow;
        mainWindow.showMaximized();
        return application.exec();
    });
}
