#pragma once

#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"

#include <QObject>

class SingleInstance;

// The data module: every connection of the client and the query objects that several windows
// share, for the whole run. One exists at a time; windows reach it through instance().
class TFrmDM : public QObject {
    Q_OBJECT

public:
    explicit TFrmDM(const ServiceProfile& profile, QObject* parent = nullptr);
    ~TFrmDM() override;

    static TFrmDM& instance();

    // Prepares the central connection and applies the duplicate-run rule. False when this
    // copy must end because another one runs or the database server is full (the user has
    // been told).
    bool DataModuleCreate();
    void DataModuleDestroy();

    // Points KUVCRMDB at a database and opens it; on failure shows the failure box and
    // answers false (the connection stays closed with the new settings).
    bool ConnectCrm(const QString& database, const QString& host, const QString& user,
                    const QString& password, int port);
    // A connection of its own to the database KUVCRMDB works in, opened, for statements read on
    // another thread at the same time as others. Throws Failure.
    std::unique_ptr<DatabaseConnection> OpenCrmConnection() const;

    // True when another copy of the client runs in this program folder; that copy is asked to
    // bring forward its window of `title`.
    bool IsAlreadyRunning(const QString& title);

    const ServiceProfile& profile() const { return profile_; }

    DatabaseConnection KUVCRMDB;   // the shipper company's database
    DatabaseConnection KUVORDERDB; // the central database KUVORDER
    DatabaseConnection SQLITEDB;   // the local layout file DATA/KUVENV.db3

    Query QLOGIN;       // login: user checks (KUVCRMDB)
    Query ZQuery1;      // general (KUVCRMDB)
    Query ZQuery2;      // general (KUVCRMDB)
    Query ZQuery3;      // general (KUVCRMDB)
    Query QZEVPUB;      // table pick lists of layout grids (KUVCRMDB)
    Query R_QUERY3;     // text messages (KUVCRMDB)
    Query QKUVCUSTOMER; // company directory, remote site (KUVORDERDB)
    Query QKUVGONGJI;   // notices (KUVORDERDB)
    Query QVERSION;     // version table (KUVORDERDB)
    Query Q_SQLLITE;    // layout seeding (SQLITEDB)

signals:
    // Another copy asked this one to bring forward its window of `title`.
    void showRequested(const QString& title);

private:
    ServiceProfile profile_;
    SingleInstance* singleInstance_;
};
