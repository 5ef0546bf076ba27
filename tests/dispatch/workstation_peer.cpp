// One command of a second workstation, from a process of its own: opens the company database of
// a program folder (its SERVICE.INI names the backend), prepares, says "ready", waits for a line
// on its input, then runs the command and prints what came of it; with a count, it waits for
// another line after each answer and runs the command again as its user would (the same
// listed order, the same window's counter), as often as counted.
//
// Usage: workstation_peer <program folder> <time "yyyy-MM-dd hh:mm:ss"> post <order number>
//          [count]: posts the order as a free truck: "posted <truck key>" or "refused"
//        workstation_peer <program folder> <time> dispatch <truck key> [count]
//          dispatches the truck with the passing entry of the tests: "dispatched <key>",
//          "asked <question>" (a shared truck that carries loads) or "refused <message>"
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

QString Post(Query& query, const CargoOrder& order, qint32& counter, const QDateTime& now) {
    const PostingResult result =
        TruckPosting(query, QStringLiteral("peer")).post(order, false, counter, now);
    return result.posted ? QStringLiteral("posted ") + result.trecode : QStringLiteral("refused");
}

QString Dispatch(Query& query, const QString& trecode, qint32& counter, const QDateTime& now) {
    DispatchEntry entry = ValidEntry();
    entry.TRECODE = trecode;
    const DispatchResult result =
        DispatchStore(query).save(entry, {QString(), QStringLiteral("배차담당")}, counter, now);
    if (result.refused)
        return QStringLiteral("refused ") + result.refused->message;
    if (result.ask)
        return QStringLiteral("asked ") + result.ask->text;
    return QStringLiteral("dispatched ") + result.DPID;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5 || arguments.size() > 6 ||
        (arguments[3] != QStringLiteral("post") && arguments[3] != QStringLiteral("dispatch"))) {
        std::fprintf(stderr, "usage: workstation_peer <program folder> <time> post <order> | "
                             "dispatch <truck> [count]\n");
        return 2;
    }
    const int runs = arguments.size() == 6 ? arguments[5].toInt() : 1;
    QString answer;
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
        const bool posting = arguments[3] == QStringLiteral("post");
        // The order as the list read it, before the command.
        std::optional<CargoOrder> order;
        if (posting && !(order = OrderStore(query).load(arguments[4].toLongLong()))) {
            std::printf("failed no order\n");
            return 1;
        }
        qint32 counter = 0;
        for (int run = 0; run < runs; ++run) {
            WaitForTheSignal();
            try {
                answer = posting ? Post(query, *order, counter, now)
                                 : Dispatch(query, arguments[4], counter, now);
            } catch (const Failure& failure) {
                answer = QStringLiteral("failed ") + failure.message();
            }
            std::printf("%s\n", answer.toUtf8().constData());
            std::fflush(stdout);
        }
    } catch (const Failure& failure) {
        std::printf("failed %s\n", failure.message().toUtf8().constData());
        return 1;
    }
    return answer.startsWith(QStringLiteral("failed")) ? 1 : 0;
}
