// The updater program: wires the update run window, the settings dialog and the message boxes.
#include "channel/release_install.h"
#include "platform/program_location.h"
#include "ui/korean_translation.h"
#include "ui/message_boxes.h"
#include "updater/gui/update_run_window.h"
#include "updater/gui/update_settings_dialog.h"
#include "updater/gui/updater_style.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("자동업데이트"));
    InstallKoreanTranslation(application);
    ApplyUpdaterStyle(application);
    Messages::install(std::make_unique<BoxMessages>());
    // An install cut short is finished or rolled back before anything else.
    if (const QString notBack = RecoverInterruptedInstall(ProgramLocation::ProgramFolder()).failure;
        !notBack.isEmpty())
        Messages::instance().information(notBack);
    TInfoFrm infoFrm;
    TBasicFrm basicFrm(infoFrm);
    basicFrm.show();
    return application.exec();
}
