#pragma once

#include "core/result_cursor.h"
#include "core/sql_dialect.h"
#include "platform/failure.h"

#include <QString>
#include <memory>

// How long a statement may wait, so that a window never freezes on a row another workstation
// holds or on a server that does not answer (SERVICE.INI's LockTimeout, StatementTimeout and
// ConnectTimeout, in seconds). They take effect at the next open.
struct StoreTimeouts {
    int LockSeconds = 5;       // for a row, table or file another session holds
    int StatementSeconds = 30; // for a whole statement on a server
    int ConnectSeconds = 5;    // for a server to take a connection
};

struct ConnectionSettings {
    QString Database; // database name, or the file of a local SQLite connection
    QString Host;
    QString User;
    QString Password;
    int Port = 0;
    // Standbys that may serve the list searches ("host[:port][,...]", a server without a port
    // on Port); empty: every statement goes to Host.
    QString ReadHost = {};
};

// What the user reads when a store fails for one of the common reasons, the same on every
// backend. The store's own text follows as the failure's details.
namespace StoreMessage {
inline QString RowInUse() {
    return QStringLiteral("다른 작업장에서 이 자료를 사용하고 있어 처리하지 못했습니다. 잠시 후 "
                          "다시 해 주세요.");
}
inline QString ServerFull() {
    return QStringLiteral("데이터베이스 서버에 접속한 사용자가 너무 많아 연결할 수 없습니다. "
                          "잠시 후 다시 해 주세요.");
}
inline QString TextTooLong() {
    return QStringLiteral("입력한 글자가 저장할 수 있는 길이보다 깁니다. 줄여서 다시 해 주세요.");
}
inline QString NoAnswer() {
    return QStringLiteral("데이터베이스 서버가 제때 응답하지 않아 처리하지 못했습니다. 잠시 후 "
                          "다시 해 주세요.");
}
inline QString Cancelled() {
    return QStringLiteral("작업을 취소했습니다.");
}
inline QString NumberOutOfRange() {
    return QStringLiteral(
        "입력한 숫자가 저장할 수 있는 범위를 벗어났습니다. 고쳐서 다시 해 주세요.");
}
// The connection failures start alike, so that a caller tells them apart from other failures.
inline QString CannotConnect() {
    return QStringLiteral("데이터베이스 서버와 연결할 수 없습니다");
}
} // namespace StoreMessage

// A failure in the user's words, with the store's own text as its innermost detail.
Failure ExplainedFailure(QString message, const QString& storeText,
                         Failure::Kind kind = Failure::Kind::General);

// Where a connection's data lives and how statements reach it: the embedded service store,
// a SQLite file of the client's own, SQL Server or PostgreSQL. One implementation per backend;
// nothing above DatabaseConnection knows which one it talks to.
//
// Failures throw Failure with the store's own message; a statement refused because a unique
// key is taken is marked Failure::KeyTaken, a connection that broke Failure::ConnectionLost.
class DbBackend {
public:
    virtual ~DbBackend() = default;

    virtual const SqlDialect& dialect() const = 0;

    // Connects to `settings.Database`; throws Failure with the driver's message.
    virtual void open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) = 0;
    virtual void close() = 0;
    // False once closed or once the server dropped the connection.
    virtual bool isOpen() const = 0;
    // Whether the connection may run its statements on a thread other than the one that opened
    // it (one thread at a time). Qt's SQL connections (SQL Server over ODBC) belong to the
    // thread that made them.
    virtual bool runsOnAnyThread() const { return false; }
    // Makes `name` the working database ("Use <name>").
    virtual void useDatabase(const QString& name) = 0;

    // Runs a statement with "?" places. With `expectRows` the answer is a cursor before the
    // first row; otherwise the statement runs to its end and the answer is null.
    virtual std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                                  bool expectRows) = 0;
    // Rows changed by the last insert, update or delete.
    virtual int changedRows() const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    // Ends the unit without its changes; quiet, since it runs while unwinding.
    virtual void rollback() noexcept = 0;
    // Marks a point inside the unit that a failed statement can go back to, so that the unit
    // goes on after it (PostgreSQL ends a unit at its first failed statement otherwise).
    virtual void savepoint(const QString& name) = 0;
    virtual void releaseSavepoint(const QString& name) = 0;
    virtual void rollbackToSavepoint(const QString& name) noexcept = 0;

    // The backend of the service's databases named by SERVICE.INI's Backend value: empty or
    // "embedded", "mssql" or "postgres". `serviceFolder` holds the embedded store's files.
    static std::unique_ptr<DbBackend> ForService(const QString& kind, const QString& serviceFolder);
    // The embedded service store: one SQLite file <database>.db3 per database name.
    static std::unique_ptr<DbBackend> Embedded(const QString& serviceFolder);
    // A SQLite file of the client's own, named by the settings' Database (the layout file).
    static std::unique_ptr<DbBackend> SqliteFile();
    static std::unique_ptr<DbBackend> SqlServer();
    static std::unique_ptr<DbBackend> Postgres();
};
