// One command of a second workstation, from a process of its own: opens the company database of
// a program folder (its SERVICE.INI names the backend), prepares, says "ready", waits for a line
// on its input, then runs the command and prints what came of it.
//
// Usage: workstation_peer <program folder> <time "yyyy-MM-dd hh:mm:ss"> post <order number>
//          posts the order as a free truck: "posted <truck key>" or "refused"
//        workstation_peer <program folder> <time> dispatch <truck key>
//          dispatches the truck with the passing entry of the tests: "dispatched <key>" or
//          "refused <message>"
// A failure prints "failed <message>".
#include "cargo/order_store.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/truck_posting.h"
#include "platform/failure.h"
#include "platform/program_location.h"
#include "valid_entry.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void WaitForTheSignal() {
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
}

// Reads the order, waits, posts it.
QString Post(Query& query, qint64 number, const QDateTime& now) {
    const std::optional<CargoOrder> order = OrderStore(query).load(number);
    if (!order)
        return QStringLiteral("failed no order");
    WaitForTheSignal();
    qint32 counter = 0;
    const PostingResult result =
        TruckPosting(query, QStringLiteral("peer")).post(*order, false, counter, now);
    return result.posted ? QStringLiteral("posted ") + result.trecode : QStringLiteral("refused");
}

QString Dispatch(Query& query, const QString& trecode, const QDateTime& now) {
    DispatchEntry entry = ValidEntry();
    entry.TRECODE = trecode;
    WaitForTheSignal();
    qint32 counter = 0;
    const DispatchResult result =
        DispatchStore(query).save(entry, {QString(), QStringLiteral("배차담당")}, counter, now);
    if (result.refused)
        return QStringLiteral("refused ") + result.refused->message;
    return QStringLiteral("dispatched ") + result.DPID;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5 ||
        (arguments[3] != QStringLiteral("post") && arguments[3] != QStringLiteral("dispatch"))) {
        std::fprintf(stderr, "usage: workstation_peer <program folder> <time> post <order> | "
                             "dispatch <truck>\n");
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
        const QDateTime now =
            QDateTime::fromString(arguments[2], QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QString answer = arguments[3] == QStringLiteral("post")
                                   ? Post(query, arguments[4].toLongLong(), now)
                                   : Dispatch(query, arguments[4], now);
        std::printf("%s\n", answer.toUtf8().constData());
        return answer.startsWith(QStringLiteral("failed")) ? 1 : 0;
    } catch (const Failure& failure) {
        std::printf("failed %s\n", failure.message().toUtf8().constData());
        return 1;
    }
}
