// The client program: wires the start-up, the data module and the windows.
#include "client_startup.h"
#include "data_module.h"
#include "order_list_window.h"
#include "wait_window.h"
#include "window_activation.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    auto startup = BeginClientStartup();
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("DELVARO"));
    return FinishClientStartup(startup, [&application](const ServiceProfile& profile) {
        TFrmDM dataModule(profile);
        if (!dataModule.DataModuleCreate())
            return 0;
        TFrmSH_CARGO mainWindow;
        TFrmWait waitWindow(&mainWindow);
        QObject::connect(&dataModule, &TFrmDM::showRequested, &mainWindow,
                         [&mainWindow](const QString& title) {
                             if (title == QApplication::applicationName())
                                 BringForward(mainWindow);
                         });
        mainWindow.showMaximized();
        return application.exec();
    });
}
