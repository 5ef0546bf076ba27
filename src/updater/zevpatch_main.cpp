// The updater program. Until the update run exists it only hands back to the client named in
// its channel file, as every run ends.
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "ui/korean_translation.h"
#include "ui/message_boxes.h"
#include "updater/channel_files.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("자동업데이트"));
    InstallKoreanTranslation(application);
    Messages::install(std::make_unique<BoxMessages>());
    const QString programFile = ProgramLocation::ProgramFile();
    const ChannelSettings settings = ReadChannelFile(UpdateRunSettingsFile(programFile));
    const QString client = ProgramLocation::ProgramFolder() + ClientBaseName(settings.Exe);
    if (!QFileInfo(client).isFile()) {
        Messages::instance().information(client +
                                         QStringLiteral(" 응용 프로그램을 찾을수가 없습니다."));
        return 1;
    }
    try {
        ShellOpen(client);
    } catch (const Failure& error) {
        Messages::instance().error(application.applicationName(), error.message());
        return 1;
    }
    return 0;
}
