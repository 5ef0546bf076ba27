// A second workstation's change of a dispatch's state, from a process of its own: opens the
// company database of a program folder, says "ready", waits for a line on its input, moves the
// dispatch and prints "changed" or "refused <message>" (a failure: "failed <message>").
//
// Usage: settlement_peer <program folder> <dispatch key> <shown state> <next state>
#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "dispatch/dispatch_history.h"
#include "platform/failure.h"
#include "platform/program_location.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: settlement_peer <program folder> <dispatch> <shown> <next>\n");
        return 2;
    }
    try {
        const QString& folder = arguments[1];
        ProgramLocation::Use(folder + QStringLiteral("/DELVARO"));
        const ServiceProfile profile = ServiceProfile::Load();
        DatabaseConnection connection(
            QStringLiteral("KUVCRMDB"),
            DbBackend::ForService(profile.Backend, folder + QStringLiteral("/DATA/service")));
        connection.setSettings({QStringLiteral("KESTRAN_DEV"), profile.SqlHost, profile.SqlUser,
                                profile.SqlPassword, profile.SqlPort});
        connection.open();
        Query query(connection);
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        const DispatchStateChange change = DispatchHistory(query).changeState(
            arguments[2], arguments[3], arguments[4], QDateTime::currentDateTime(),
            QStringLiteral("peer"));
        const QString answer = change.changed ? QStringLiteral("changed")
                                              : QStringLiteral("refused ") + change.message;
        std::printf("%s\n", answer.toUtf8().constData());
    } catch (const Failure& failure) {
        std::printf("failed %s\n", failure.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
