#pragma once

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

// The service backend the database tests run on: the embedded store, or PostgreSQL when the
// test program runs with DELVARO_TEST_BACKEND=postgres, or PostgreSQL behind PgBouncer in
// transaction pooling with DELVARO_TEST_BACKEND=pooler (CTest registers such runs).
bool TestsRunOnPostgres();
bool TestsRunThroughPooler();

// SERVICE.INI values for a test's program folder: nothing for the embedded store (its files
// come with the folder's demo data); for PostgreSQL the server's (or its pooler's) address,
// after its service databases were made fresh copies of the demo service.
QMap<QString, QString> FreshServiceBackend();

class ProgramFolder;
// Takes one of the service's databases away, as a missing file of the embedded store or a
// database dropped from the server.
void RemoveServiceDatabase(const ProgramFolder& folder, const QString& name);

class PostgresSession;
// Sessions of the programs' account until the service's server, or its pooler, takes no more:
// it is full while they live.
std::vector<std::unique_ptr<PostgresSession>> FillServiceBackend();

// Where the tests run through the pooler, lets each of its server sessions end once its
// transaction is over, so that what was set on the server for new sessions holds for all.
void RenewPooledSessions();
