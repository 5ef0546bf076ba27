// The client program: wires the start-up, the data module and the windows.
#include "cargo/gui/order_list_window.h"
#include "core/client_startup.h"
#include "core/data_module.h"
#include "dispatch/gui/forwarder_cargo_window.h"
#include "dispatch/gui/truck_search_window.h"
#include "notices/gui/notice_board_window.h"
#include "settlement/gui/settlement_window.h"
#include "settlement/gui/tax_invoice_window.h"
#include "statistics/gui/statistics_window.h"
#include "ui/application_style.h"
#include "ui/hourglass_cursor.h"
#include "ui/korean_translation.h"
#include "ui/message_boxes.h"
#include "ui/wait_window.h"
#include "ui/window_activation.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    auto startup = BeginClientStartup();
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("DELVARO"));
    QApplication::setStyle(new ApplicationStyle);
    InstallKoreanTranslation(application);
    Messages::install(std::make_unique<BoxMessages>());
    BusyIndicator::install(std::make_unique<HourglassCursor>());
    return FinishClientStartup(startup, [&application](const ServiceProfile& profile) {
        TFrmDM dataModule(profile);
        if (!dataModule.DataModuleCreate())
            return 0;
        TFrmSH_CARGO mainWindow;
        // The board's browser engine starts only when the board is first shown.
        TFrmBASEGONGJI noticeBoard(&mainWindow);
        mainWindow.FrmBASEGONGJI = &noticeBoard;
        mainWindow.OpenForwarderCargo = OpenForwarderCargoWindow;
        mainWindow.OpenTruckSearch = OpenTruckSearchWindow;
        mainWindow.OpenStatistics = OpenStatisticsWindow;
        mainWindow.OpenTaxInvoices = OpenTaxInvoiceWindow;
        mainWindow.OpenSettlement = OpenSettlementWindow;
        TFrmWait waitWindow(&mainWindow);
        QObject::connect(&dataModule, &TFrmDM::showRequested, &mainWindow,
                         [&mainWindow](const QString& title) {
                             if (title == QApplication::applicationName())
                                 BringForward(mainWindow);
                         });
        // Without a window manager nothing maximizes the window: it fits the screen at least.
        mainWindow.resize(mainWindow.size().boundedTo(mainWindow.screen()->availableSize()));
        mainWindow.showMaximized();
        return application.exec();
    });
}
