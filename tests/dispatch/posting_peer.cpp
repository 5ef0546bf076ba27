// Posts one order from a process of its own, as a second workstation would: opens the company
// database of a program folder (its SERVICE.INI names the backend), reads the order, says "ready",
// waits for a line on its input, posts, and prints "posted <key>", "refused" or "failed <message>".
//
// Usage: posting_peer <program folder> <order number> <posting time "yyyy-MM-dd hh:mm:ss">
#include "cargo/order_store.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "dispatch/truck_posting.h"
#include "platform/failure.h"
#include "platform/program_location.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: posting_peer <program folder> <order> <time>\n");
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        ProgramLocation::Use(folder + QStringLiteral("/DELVARO"));
        const ServiceProfile profile = ServiceProfile::Load();
        DatabaseConnection connection(
            QStringLiteral("KUVCRMDB"),
            DbBackend::ForService(profile.Backend, folder + QStringLiteral("/DATA/service")));
        connection.setSettings({QStringLiteral("KESTRAN_DEV"), profile.SqlHost, profile.SqlUser,
                                profile.SqlPassword, profile.SqlPort});
        connection.open();
        Query query(connection);
        const std::optional<CargoOrder> order = OrderStore(query).load(std::atoll(argv[2]));
        if (!order) {
            std::printf("failed no order\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        std::getline(std::cin, go);
        qint32 counter = 0;
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(argv[3]),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const PostingResult result = TruckPosting(query).post(*order, false, counter, now);
        if (result.posted)
            std::printf("posted %s\n", result.trecode.toUtf8().constData());
        else
            std::printf("refused\n");
    } catch (const Failure& failure) {
        std::printf("failed %s\n", failure.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
