#include "core/db_backend.h"
#include "core/libpq_functions.h"
#include "platform/failure.h"
#include "platform/statement_wait.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// Type numbers of the server's catalog for the kinds the client reads.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

struct ResultFree {
    void operator()(PGresult* result) const { Pq().clear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A server that sends nothing for this long past the statement time-out has gone (a pulled
// cable, a stopped machine): its own time-out would have ended the statement.
constexpr int kAnswerGraceSeconds = 5;

// How a wait for a statement's answer ended, besides the answer itself.
struct WaitOutcome {
    bool cancelled = false; // the user asked the server to stop the statement
    bool gaveUp = false;    // nothing came for longer than a statement may run
};

bool IsConnectionState(const char* state) {
    // Class 08 (connection exception) and the server shutting down (57P01..57P03).
    return state && (qstrncmp(state, "08", 2) == 0 || qstrncmp(state, "57P0", 4) == 0);
}

// libpq's and the server's texts of a connection that could not be made or broke, in the
// user's words; libpq gives such failures no code, only its English text.
Failure ConnectionFailure(PGconn* connection) {
    const QString text = QString::fromUtf8(Pq().errorMessage(connection)).trimmed();
    const auto says = [&](const char* part) {
        return text.contains(QLatin1String(part), Qt::CaseInsensitive);
    };
    // PgBouncer's own texts for the same: its client limit, its SCRAM check.
    if (says("too many clients") || says("remaining connection slots are reserved") ||
        says("no more connections allowed (max_client_conn)"))
        return ExplainedFailure(StoreMessage::ServerFull(), text, Failure::Kind::ServerFull);
    QString why;
    static const QRegularExpression missing(QStringLiteral("database \"([^\"]*)\" does not exist"));
    if (const QRegularExpressionMatch match = missing.match(text); match.hasMatch())
        why = QStringLiteral(": 서버에 데이터베이스 \"%1\"이(가) 없습니다.").arg(match.captured(1));
    else if (says("Connection refused"))
        why = QStringLiteral(
            ": 서버가 연결을 받지 않습니다. 서버가 켜져 있는지 확인하고 잠시 후 다시 "
            "해 주세요.");
    else if (says("timeout expired") || says("timed out"))
        why = QStringLiteral(": 서버가 응답하지 않습니다. 잠시 후 다시 해 주세요.");
    else if (says("password authentication failed") || says("SASL authentication failed"))
        why = QStringLiteral(": 서버의 계정 또는 비밀번호가 맞지 않습니다.");
    else if (says("closed the connection") || says("terminating connection") ||
             says("no connection") || says("could not receive") || says("could not send"))
        why = QStringLiteral(": 서버와의 연결이 끊어졌습니다. 잠시 후 다시 해 주세요.");
    else
        why = QStringLiteral(".");
    return ExplainedFailure(StoreMessage::CannotConnect() + why, text,
                            Failure::Kind::ConnectionLost);
}

// The failure of a result, or of the connection when there is no result. The common failures
// read in Korean, the server's text after them; others keep the server's own message.
Failure ResultFailure(PGconn* connection, const PGresult* result, const WaitOutcome& wait) {
    if (wait.gaveUp)
        return ExplainedFailure(StoreMessage::CannotConnect() +
                                    QStringLiteral(": 서버가 응답하지 않습니다. 잠시 후 다시 "
                                                   "해 주세요."),
                                QString::fromUtf8(Pq().errorMessage(connection)).trimmed(),
                                Failure::Kind::ConnectionLost);
    if (Pq().status(connection) != CONNECTION_OK)
        return ConnectionFailure(connection);
    const char* state = result ? Pq().resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (IsConnectionState(state))
        return ConnectionFailure(connection);
    const char* primary = result ? Pq().resultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString message =
        QString::fromUtf8(primary ? primary : Pq().errorMessage(connection)).trimmed();
    const auto is = [state](const char* code) { return state && qstrcmp(state, code) == 0; };
    if (is("22001"))
        return ExplainedFailure(StoreMessage::TextTooLong(), message);
    if (is("22003"))
        return ExplainedFailure(StoreMessage::NumberOutOfRange(), message);
    // A lock not granted in time, a deadlock, a unit that lost a race of updates.
    if (is("55P03") || is("40P01") || is("40001"))
        return ExplainedFailure(StoreMessage::RowInUse(), message);
    // The statement time-out, or the user's cancel.
    if (is("57014"))
        return ExplainedFailure(
            wait.cancelled ? StoreMessage::Cancelled() : StoreMessage::NoAnswer(), message);
    if (is("53300"))
        return ExplainedFailure(StoreMessage::ServerFull(), message, Failure::Kind::ServerFull);
    return Failure(message, is("23505") ? Failure::Kind::KeyTaken : Failure::Kind::General);
}

// Reads what arrived on an idle connection: a server that ended the session sent its farewell
// and closed the socket, which makes libpq mark the connection broken.
void ReadWhatTheServerSaid(PGconn* connection) {
    pollfd socket{Pq().socket(connection), POLLIN, 0};
    while (Pq().status(connection) == CONNECTION_OK && poll(&socket, 1, 0) > 0) {
        if (!Pq().consumeInput(connection))
            return;
        // Parses the farewell (a message outside any statement) so that the end comes next.
        Pq().isBusy(connection);
    }
}

// The lock time-out the session runs under, in milliseconds; answered only by a server session,
// also behind a pooler. Null when unanswered.
std::optional<QByteArray> SessionLockTimeout(PGconn* connection) {
    const Result answer(
        Pq().exec(connection, "SELECT setting FROM pg_settings WHERE name = 'lock_timeout'"));
    if (!answer || Pq().resultStatus(answer.get()) != PGRES_TUPLES_OK ||
        Pq().ntuples(answer.get()) != 1)
        return std::nullopt;
    return QByteArray(Pq().getvalue(answer.get(), 0, 0));
}

// PgBouncer whose server was away refuses clients, at their login or first statement, until
// it has logged in to the server again (after its server_login_retry); nothing of the client
// ran, so the connection is tried again for a moment. Its refusal has no code of its own.
bool PoolerLogsInAgain(PGconn* connection) {
    return std::strstr(Pq().errorMessage(connection), "(server_login_retry)") != nullptr;
}

// PgBouncer before 1.20 refuses start options ("options=-c ..."); through it the time-outs go
// with every transaction instead (PostgresBackend::startOptionsLost_).
bool RefusesStartOptions(PGconn* connection) {
    return std::strstr(Pq().errorMessage(connection), "unsupported startup parameter") != nullptr;
}

// SqlHost may name several servers, "host1:port1,host2:port2" (one without a port is on
// SqlPort): libpq tries them in turn and, of several, keeps the first that takes writes, so a
// standby promoted after its primary was lost is found without a change of settings.
struct ServerList {
    QByteArray hosts;
    QByteArray ports;
    bool several = false;
};

ServerList ServersOf(const QString& named, int port) {
    QStringList hosts;
    QStringList ports;
    for (const QString& entry : named.split(u',', Qt::SkipEmptyParts)) {
        const QString server = entry.trimmed();
        const qsizetype colon = server.lastIndexOf(u':');
        bool numbered = false;
        if (colon > 0 && server.indexOf(u':') == colon)
            server.mid(colon + 1).toUShort(&numbered);
        hosts.append(numbered ? server.left(colon) : server);
        ports.append(numbered ? server.mid(colon + 1) : QString::number(port));
    }
    if (hosts.isEmpty())
        return {named.toUtf8(), QByteArray::number(port), false};
    return {hosts.join(u',').toUtf8(), ports.join(u',').toUtf8(), hosts.size() > 1};
}

// How long a new connection waits for a pooler that is logging in to its server again.
constexpr int kServerSessionAttempts = 8;
constexpr std::chrono::milliseconds kServerSessionPause(250);

// The server's notices (a session ended, a warning) would go to the standard error.
void IgnoreNotice(void*, const char*) {}

bool Failed(const PGresult* result) {
    const ExecStatusType status = Pq().resultStatus(result);
    return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE;
}

// "?" places as the server numbers them ("$1", "$2", ...); quoted texts are copied as they are.
QByteArray NumberedPlaces(const QString& sql) {
    QString numbered;
    numbered.reserve(sql.size() + 16);
    int place = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype last = end < 0 ? n - 1 : end;
            numbered += QStringView(sql).mid(i, last - i + 1);
            i = last;
        } else if (c == u'?') {
            numbered += u'$' + QString::number(++place);
        } else {
            numbered += c;
        }
    }
    return numbered.toUtf8();
}

// The values of a statement as the texts the server reads; NULL stays a null pointer. The
// server gives each place the type its use asks for.
class BoundValues {
public:
    explicit BoundValues(const QVariantList& values) {
        texts_.reserve(values.size());
        for (const QVariant& value : values) {
            if (value.isNull()) {
                texts_.emplace_back();
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool:
                texts_.emplace_back(value.toBool() ? "1" : "0");
                break;
            case QMetaType::Double:
                texts_.emplace_back(QByteArray::number(value.toDouble(), 'g', 17));
                break;
            case QMetaType::QByteArray:
                // bytea's hex input form.
                texts_.emplace_back("\\x" + value.toByteArray().toHex());
                break;
            default:
                texts_.emplace_back(value.toString().toUtf8());
            }
        }
        for (const QByteArray& text : texts_)
            pointers_.push_back(text.isNull() ? nullptr : text.constData());
    }
    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

private:
    std::vector<QByteArray> texts_;
    std::vector<const char*> pointers_;
};

QVariant ValueOf(const PGresult* row, int column, Oid type) {
    if (Pq().getisnull(row, 0, column))
        return {};
    const char* text = Pq().getvalue(row, 0, column);
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
        return QVariant(static_cast<qint64>(std::strtoll(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(std::strtod(text, nullptr));
    case kBool:
        return QVariant(text[0] == 't');
    case kBytea: {
        // The server's hex output form (bytea_output 'hex', its default): "\x" and two digits
        // a byte.
        const QByteArrayView hex(text, Pq().getlength(row, 0, column));
        if (!hex.startsWith("\\x"))
            throw Failure(QStringLiteral("서버가 이진 자료를 16진수 형식으로 보내지 않았습니다"));
        return QByteArray::fromHex(hex.sliced(2).toByteArray());
    }
    default:
        return QString::fromUtf8(text, Pq().getlength(row, 0, column));
    }
}

bool IsNumber(Oid type) {
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return true;
    default:
        return false;
    }
}

// Whether the server's text of a number is what ValueText writes for it: an integer of at most
// 15 digits (every double that whole prints as an integer) and not "-0".
bool IsPlainInteger(QByteArrayView text) {
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 15 || (digits != text && digits == "0"))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value's text as ValueText writes it, appended to `to`, straight from the server's text
// where that is the same: texts and integers always, other numbers when they are plain
// integers.
void AppendValueText(const PGresult* row, int column, Oid type, QString& to) {
    if (Pq().getisnull(row, 0, column))
        return;
    const QByteArrayView text(Pq().getvalue(row, 0, column), Pq().getlength(row, 0, column));
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
        to.append(QLatin1StringView(text.data(), text.size()));
        return;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        if (IsPlainInteger(text))
            to.append(QLatin1StringView(text.data(), text.size()));
        else
            to += ValueText(ValueOf(row, column, type));
        return;
    case kBool:
        to += ValueText(ValueOf(row, column, type));
        return;
    default:
        AppendUtf8(text, to);
    }
}

// A statement sent in a pipeline (PostgresBackend::sendUnderTimeouts) is followed by the
// pipeline's end, read here once the statement's results are; the connection then leaves
// pipeline mode. A broken connection answers nothing more.
void EndPipeline(PGconn* connection) {
    if (Pq().pipelineStatus(connection) == PQ_PIPELINE_OFF)
        return;
    for (int silent = 0; silent < 3;) {
        PGresult* result = Pq().getResult(connection);
        if (!result) {
            ++silent;
            continue;
        }
        const bool end = Pq().resultStatus(result) == PGRES_PIPELINE_SYNC;
        Pq().clear(result);
        if (end)
            break;
    }
    Pq().exitPipelineMode(connection);
}

// The time-outs for the current transaction only (as SET LOCAL), in milliseconds.
constexpr const char* kTimeoutsOfTheTransaction =
    "SELECT set_config('lock_timeout', $1, true), set_config('statement_timeout', $2, true)";

// A position in the write-ahead log as the server writes it ("16/B374D848"); 0 for none.
quint64 WalPosition(const QString& text) {
    const qsizetype slash = text.indexOf(u'/');
    bool high = false;
    bool low = false;
    const quint64 position =
        (text.left(slash).toULongLong(&high, 16) << 32) | text.mid(slash + 1).toULongLong(&low, 16);
    return slash > 0 && high && low ? position : 0;
}

class PostgresBackend;
class StandbyReads;

// The rows of one statement, arriving one at a time (single-row mode), so that a large result
// is never held whole. The connection serves one statement at a time: when another statement
// must run before these rows are read, the rest arrives into memory first (drain).
class PostgresCursor : public ResultCursor {
public:
    PostgresCursor(PostgresBackend& backend, PGconn* connection, Result first);
    ~PostgresCursor() override;
    PostgresCursor(const PostgresCursor&) = delete;
    PostgresCursor& operator=(const PostgresCursor&) = delete;

    bool next() override {
        if (buffered_.empty() && streaming_)
            receive();
        if (buffered_.empty()) {
            current_.reset();
            if (pending_)
                throw *pending_;
            return false;
        }
        current_ = std::move(buffered_.front());
        buffered_.pop_front();
        ++rowsSeen_;
        return true;
    }

    QVariant value(int column) const override {
        if (!current_)
            return {};
        return ValueOf(current_.get(), column, types_.value(column));
    }

    QString text(int column) const override {
        if (!current_)
            return {};
        const Oid type = types_.value(column);
        if (type != kBool && !IsNumber(type))
            return QString::fromUtf8(Pq().getvalue(current_.get(), 0, column),
                                     Pq().getlength(current_.get(), 0, column));
        QString text;
        appendText(column, text);
        return text;
    }

    void appendText(int column, QString& to) const override {
        if (current_)
            AppendValueText(current_.get(), column, types_.value(column), to);
    }

    QStringList fieldNames() const override { return names_; }

    int count() override {
        drain();
        return rowsSeen_ + static_cast<int>(buffered_.size());
    }

    // Receives every row still on the way, so that the connection is free for another
    // statement.
    void drain() {
        while (streaming_)
            receive();
    }

    // The connection goes away: the rows still on the way are dropped.
    void abandon() {
        if (streaming_)
            Discard(connection_);
        streaming_ = false;
    }

    // Reads and drops every result still on the way, and ends the pipeline they came in.
    static void Discard(PGconn* connection) {
        while (PGresult* result = Pq().getResult(connection))
            Pq().clear(result);
        EndPipeline(connection);
    }

private:
    void take(Result result);

    void receive();
    void describe(const PGresult* result) {
        const int columns = Pq().nfields(result);
        for (int i = 0; i < columns; ++i) {
            names_.append(QString::fromUtf8(Pq().fname(result, i)));
            types_.append(Pq().ftype(result, i));
        }
    }

    PostgresBackend& backend_;
    PGconn* connection_;
    QStringList names_;
    QList<Oid> types_;
    std::deque<Result> buffered_;
    Result current_;
    std::optional<Failure> pending_;
    int rowsSeen_ = 0;
    bool streaming_ = true;
};

// An office's own PostgreSQL server through libpq: one database per service database name,
// the service's routines as functions of a schema "dbo".
class PostgresBackend : public DbBackend {
public:
    // `severalServers`: libpq's target_session_attrs when the host names several servers.
    explicit PostgresBackend(const char* severalServers = "read-write")
        : dialect_(SqlDialect::Postgres()), severalServers_(severalServers) {}
    ~PostgresBackend() override;

    const SqlDialect& dialect() const override { return *dialect_; }

    void open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) override;

    void close() override {
        standby_.reset();
        disconnect();
    }

    // Ends the connection to the primary; the standby's stays.
    void disconnect() {
        if (streaming_) {
            streaming_->abandon();
            streaming_ = nullptr;
        }
        if (connection_)
            Pq().finish(connection_);
        connection_ = nullptr;
    }

    // A server that ended the session (a restart, an administrator, an idle limit) has said so
    // on the socket, but libpq notices only when it next reads: without a look here the next
    // statement would be sent into the closed session and fail. Rows still arriving are left
    // alone.
    // A libpq connection serves any thread, one at a time.
    bool runsOnAnyThread() const override { return true; }
    bool isOpen() const override {
        if (!connection_)
            return false;
        if (!streaming_)
            ReadWhatTheServerSaid(connection_);
        return Pq().status(connection_) == CONNECTION_OK;
    }

    void useDatabase(const QString& name) override {
        if (name == database_ && isOpen())
            return;
        // Rows still arriving for another query arrive first, so that its list is not cut
        // short by the new connection.
        if (streaming_) {
            streaming_->drain();
            streaming_ = nullptr;
        }
        disconnect();
        connect(name);
    }

    std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                          bool expectRows) override {
        if (standby_ && !unitOpen_) {
            if (statement.search && expectRows) {
                if (std::unique_ptr<ResultCursor> rows = searchOnStandby(statement))
                    return rows;
            } else if (!expectRows) {
                // It may write and commit by itself; its position is asked for when needed.
                positionOwed_ = true;
            }
        }
        PGconn* connection = ready();
        const QByteArray sql = NumberedPlaces(statement.sql);
        const BoundValues values(statement.values);
        wait_ = {};
        if (startOptionsLost_ && !unitOpen_)
            sendUnderTimeouts(connection, sql, values);
        else if (!Pq().sendQueryParams(connection, sql.constData(), values.count(), nullptr,
                                       values.values(), nullptr, nullptr, 0))
            throw ResultFailure(connection, nullptr, wait_);
        if (!expectRows) {
            const Result result = answer(connection);
            EndPipeline(connection);
            if (!result || Failed(result.get()))
                throw ResultFailure(connection, result.get(), wait_);
            changedRows_ = std::atoi(Pq().cmdTuples(result.get()));
            return nullptr;
        }
        if (!Pq().setSingleRowMode(connection))
            throw ResultFailure(connection, nullptr, wait_);
        await(connection);
        Result first(Pq().getResult(connection));
        const ExecStatusType status = first ? Pq().resultStatus(first.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            const Failure failure =
                status == PGRES_COMMAND_OK
                    ? Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."))
                    : ResultFailure(connection, first.get(), wait_);
            PostgresCursor::Discard(connection);
            throw failure;
        }
        auto cursor = std::make_unique<PostgresCursor>(*this, connection, std::move(first));
        return cursor;
    }

    int changedRows() const override { return changedRows_; }

    // The time-outs once more for the unit: a transaction pooler may hand it a server session
    // that never saw this connection's start options.
    void begin() override {
        run(QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1; SET LOCAL statement_timeout = %2")
                .arg(timeouts_.LockSeconds * 1000)
                .arg(timeouts_.StatementSeconds * 1000)
                .toUtf8());
        unitOpen_ = true;
    }
    void commit() override {
        unitOpen_ = false;
        if (!standby_) {
            run("COMMIT");
            return;
        }
        // The log position right after the commit, in the same round trip and on the same
        // server session also behind a transaction pooler: at or past the commit's record.
        positionOwed_ = true;
        rememberPosition(answerOf("COMMIT; SELECT pg_current_wal_lsn()"));
    }
    void rollback() noexcept override {
        unitOpen_ = false;
        quiet("ROLLBACK");
    }
    void savepoint(const QString& name) override { run("SAVEPOINT " + name.toUtf8()); }
    void releaseSavepoint(const QString& name) override {
        run("RELEASE SAVEPOINT " + name.toUtf8());
    }
    void rollbackToSavepoint(const QString& name) noexcept override {
        quiet("ROLLBACK TO SAVEPOINT " + name.toUtf8());
    }

    // Waits until the statement's next answer can be read without blocking. Meanwhile the
    // installed StatementWait runs about every 50 ms and may have the server cancel the
    // statement; a server silent for longer than a statement may run is given up, its
    // connection ended, so that a lost network is known in seconds, not minutes.
    void await(PGconn* connection) {
        StatementWait* wait = StatementWait::installed();
        QElapsedTimer silent;
        silent.start();
        const qint64 patience = (timeouts_.StatementSeconds + kAnswerGraceSeconds) * qint64(1000);
        while (Pq().isBusy(connection)) {
            pollfd socket{Pq().socket(connection), POLLIN, 0};
            if (poll(&socket, 1, 50) != 0) {
                // A broken connection: the next result says so.
                if (!Pq().consumeInput(connection))
                    return;
                silent.restart();
            }
            if (wait && !wait_.cancelled && wait->cancelRequested()) {
                wait_.cancelled = true;
                cancel(connection);
            }
            if (silent.elapsed() > patience) {
                wait_.gaveUp = true;
                // libpq then reads the end of the connection and fails what it waits for.
                shutdown(Pq().socket(connection), SHUT_RDWR);
                Pq().consumeInput(connection);
                return;
            }
        }
    }
    const WaitOutcome& waitOutcome() const { return wait_; }

    // The cursor whose rows are still arriving, if any.
    void streaming(PostgresCursor* cursor) { streaming_ = cursor; }
    void finished(PostgresCursor* cursor) {
        if (streaming_ == cursor)
            streaming_ = nullptr;
    }

private:
    void connect(const QString& database) {
        if (database.isEmpty())
            throw Failure(QStringLiteral("연결할 데이터베이스 이름이 없습니다."));
        const ServerList servers = ServersOf(settings_.Host, settings_.Port);
        const QByteArray name = database.toUtf8();
        const QByteArray user = settings_.User.toUtf8();
        const QByteArray password = settings_.Password.toUtf8();
        const QByteArray connectTimeout = QByteArray::number(timeouts_.ConnectSeconds);
        // The time-outs go with the connection's start, not a SET of the session, so that they
        // hold on every server connection a transaction pooler hands this one.
        const QByteArray options = QStringLiteral("-c lock_timeout=%1 -c statement_timeout=%2")
                                       .arg(timeouts_.LockSeconds * 1000)
                                       .arg(timeouts_.StatementSeconds * 1000)
                                       .toUtf8();
        // A server gone without a word (a pulled cable, a stopped machine) is known within
        // seconds: probes after 5 idle seconds, 2 apart, 3 unanswered; data unacknowledged
        // for 10 s.
        const char* keys[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "password",
                              "connect_timeout",
                              "client_encoding",
                              "application_name",
                              "options",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "target_session_attrs",
                              nullptr};
        const char* values[] = {servers.hosts.constData(),
                                servers.ports.constData(),
                                name.constData(),
                                user.constData(),
                                password.constData(),
                                connectTimeout.constData(),
                                "UTF8",
                                "DELVARO",
                                options.constData(),
                                "1",
                                "5",
                                "2",
                                "3",
                                "10000",
                                servers.several ? severalServers_ : "any",
                                nullptr};
        constexpr int kOptionsPlace = 8;
        Q_ASSERT(qstrcmp(keys[kOptionsPlace], "options") == 0);
        if (startOptionsLost_)
            values[kOptionsPlace] = "";
        // A pooler (PgBouncer) takes the login before a server session serves it: only an
        // answered statement shows that the database exists and a server takes its work.
        PGconn* connection = nullptr;
        std::optional<QByteArray> lockTimeout;
        std::optional<Failure> refusal;
        for (int attempt = 1;; ++attempt) {
            connection = Pq().connectdbParams(keys, values, 0);
            if (Pq().status(connection) == CONNECTION_OK)
                lockTimeout = SessionLockTimeout(connection);
            if (lockTimeout)
                break;
            if (!startOptionsLost_ && RefusesStartOptions(connection)) {
                // libpq leaves out a parameter whose value is empty.
                startOptionsLost_ = true;
                values[kOptionsPlace] = "";
                Pq().finish(connection);
                continue;
            }
            if (!refusal)
                refusal = ConnectionFailure(connection);
            const bool retry = PoolerLogsInAgain(connection);
            Pq().finish(connection);
            if (!retry || attempt == kServerSessionAttempts)
                throw *refusal;
            std::this_thread::sleep_for(kServerSessionPause);
        }
        // A pooler told to ignore start options (PgBouncer's ignore_startup_parameters) loses
        // them without a word: the server session shows it.
        if (*lockTimeout != QByteArray::number(timeouts_.LockSeconds * 1000))
            startOptionsLost_ = true;
        // A database made in another encoding cannot hold every text (CP949-only syllables,
        // "₩", emoji) and would refuse them only when they are saved.
        const QString encoding =
            QString::fromUtf8(Pq().parameterStatus(connection, "server_encoding"));
        if (encoding != QLatin1String("UTF8")) {
            Pq().finish(connection);
            throw Failure(QStringLiteral("데이터베이스 \"%1\"의 문자 인코딩이 %2입니다. 이 "
                                         "프로그램은 UTF8로 만든 데이터베이스만 씁니다: "
                                         "데이터베이스를 UTF8로 만들어 주세요.")
                              .arg(database, encoding));
        }
        Pq().setNoticeProcessor(connection, IgnoreNotice, nullptr);
        connection_ = connection;
        database_ = database;
    }

    // The connection, free for a new statement; a connection the server dropped is made anew
    // (outside a unit of work, which the server has ended with the connection).
    PGconn* ready() {
        if (!connection_)
            throw Failure(QStringLiteral("데이터베이스 연결이 열려 있지 않습니다."));
        if (streaming_) {
            streaming_->drain();
            streaming_ = nullptr;
        }
        return connection_;
    }

    void run(const QByteArray& statement) { answerOf(statement); }

    // The last result of the statements, which all succeeded.
    Result answerOf(const QByteArray& statements) {
        PGconn* connection = ready();
        wait_ = {};
        if (!Pq().sendQuery(connection, statements.constData()))
            throw ResultFailure(connection, nullptr, wait_);
        Result result = answer(connection);
        if (!result || Failed(result.get()))
            throw ResultFailure(connection, result.get(), wait_);
        return result;
    }

    // Keeps the log position a result of "SELECT pg_current_wal_lsn()" holds.
    void rememberPosition(const Result& position) {
        if (Pq().resultStatus(position.get()) != PGRES_TUPLES_OK ||
            Pq().ntuples(position.get()) != 1)
            return;
        committedAt_ = std::max(
            committedAt_, WalPosition(QString::fromLatin1(Pq().getvalue(position.get(), 0, 0))));
        positionOwed_ = false;
    }

    // The log position up to which a standby must have replayed for a search to see every
    // commit of this connection.
    quint64 ownPosition() {
        if (positionOwed_)
            rememberPosition(answerOf("SELECT pg_current_wal_lsn()"));
        return committedAt_;
    }

    std::unique_ptr<ResultCursor> searchOnStandby(const BoundStatement& statement);

    // Through a pooler that refused the start options, a statement outside a unit of work gets
    // the time-outs for its own transaction: they and the statement go in one pipeline, which
    // is one transaction up to its single Sync and so also one server session of a transaction
    // pooler.
    void sendUnderTimeouts(PGconn* connection, const QByteArray& sql, const BoundValues& values) {
        const QByteArray lock = QByteArray::number(timeouts_.LockSeconds * 1000);
        const QByteArray statement = QByteArray::number(timeouts_.StatementSeconds * 1000);
        const char* limits[] = {lock.constData(), statement.constData()};
        if (!Pq().enterPipelineMode(connection) ||
            !Pq().sendQueryParams(connection, kTimeoutsOfTheTransaction, 2, nullptr, limits,
                                  nullptr, nullptr, 0) ||
            !Pq().sendQueryParams(connection, sql.constData(), values.count(), nullptr,
                                  values.values(), nullptr, nullptr, 0) ||
            !Pq().pipelineSync(connection))
            throw ResultFailure(connection, nullptr, wait_);
        const Result set = answer(connection);
        if (!set || Failed(set.get())) {
            const Failure failure = ResultFailure(connection, set.get(), wait_);
            EndPipeline(connection);
            throw failure;
        }
    }

    // Every result of the statement sent: the first failed one, or else the last one.
    Result answer(PGconn* connection) {
        Result kept;
        for (;;) {
            await(connection);
            Result next(Pq().getResult(connection));
            if (!next)
                return kept;
            if (!kept || !Failed(kept.get()))
                kept = std::move(next);
        }
    }

    // Asks the server to stop the statement running on `connection`; it answers the
    // statement with a failure (or its result, when it ended first).
    static void cancel(PGconn* connection) {
        PGcancel* request = Pq().getCancel(connection);
        if (!request)
            return;
        char error[256];
        Pq().cancel(request, error, sizeof error);
        Pq().freeCancel(request);
    }

    void quiet(const QByteArray& statement) noexcept {
        if (!isOpen())
            return;
        if (streaming_) {
            streaming_->abandon();
            streaming_ = nullptr;
        }
        Pq().clear(Pq().exec(connection_, statement.constData()));
    }

    std::unique_ptr<SqlDialect> dialect_;
    const char* severalServers_;
    ConnectionSettings settings_;
    StoreTimeouts timeouts_;
    // The connection's start options did not reach the server session (a pooler refused or
    // ignored them): statements outside a unit of work carry the time-outs themselves.
    bool startOptionsLost_ = false;
    bool unitOpen_ = false;
    QString database_;
    PGconn* connection_ = nullptr;
    PostgresCursor* streaming_ = nullptr;
    int changedRows_ = 0;
    WaitOutcome wait_;
    // The standbys of SqlReadHost, when named, and how far this connection's own commits
    // reach in the log: a commit's position, or owed once a statement may have committed
    // by itself.
    std::unique_ptr<StandbyReads> standby_;
    quint64 committedAt_ = 0;
    bool positionOwed_ = false;
};

// The list searches of a connection on a hot standby (SqlReadHost), so that the server that
// takes the writes does not also read every list. A standby serves a search only once it has
// replayed every commit of the connection, which it is given a moment for; a standby that is
// down, paused, far behind or promoted (no longer replaying) is left for a while and the
// search reads the primary, with nothing said to the user.
class StandbyReads {
public:
    StandbyReads(const ConnectionSettings& settings, const StoreTimeouts& timeouts)
        : settings_(settings), timeouts_(timeouts),
          server_(std::make_unique<PostgresBackend>("prefer-standby")) {
        settings_.Host = settings.ReadHost;
        settings_.ReadHost.clear();
        // A standby that does not answer is not waited for as long as the primary.
        timeouts_.ConnectSeconds = std::min(timeouts.ConnectSeconds, kConnectSeconds);
    }

    // The search's rows from a standby in `database` that has replayed up to `position`; null
    // when none can serve it now.
    std::unique_ptr<ResultCursor> search(const BoundStatement& statement, const QString& database,
                                         quint64 position) {
        if (leftAt_.isValid() && leftAt_.elapsed() < kLeftMs)
            return nullptr;
        leftAt_.invalidate();
        try {
            if (server_->isOpen()) {
                server_->useDatabase(database);
            } else {
                settings_.Database = database;
                server_->open(settings_, timeouts_);
            }
            if (!replayed(position))
                return nullptr;
            return server_->execute(statement, true);
        } catch (const Failure& failure) {
            // Down, full or refusing this account: the primary serves. A statement the standby
            // refused for itself (the user's cancel, a time-out, an error in it) fails as it would
            // on the primary.
            if (failure.kind() != Failure::Kind::ConnectionLost &&
                failure.kind() != Failure::Kind::ServerFull)
                throw;
            leave();
            return nullptr;
        }
    }

private:
    // A standby is left for the primary so long before it is tried again.
    static constexpr qint64 kLeftMs = 10000;
    // How long a search waits for the standby to replay this connection's last commit.
    static constexpr qint64 kReplayWaitMs = 500;
    static constexpr std::chrono::milliseconds kReplayPause{5};
    // The standby's state is asked again after this long even without a commit of ours.
    static constexpr qint64 kStateAgeMs = 1000;
    // Received but not yet replayed beyond this, a standby is far behind everyone's writes.
    static constexpr double kFarBehindBytes = 16.0 * 1024 * 1024;
    static constexpr int kConnectSeconds = 2;

    // Leaves the standby for a while: it is down, promoted, or slow to replay. Its connection
    // is closed, never destroyed, so that the rows of an earlier search end as on any closed
    // connection.
    void leave(bool disconnect = true) {
        leftAt_.start();
        if (disconnect)
            server_->close();
    }

    // Whether the standby has replayed up to `position` and is not far behind; waits for it a
    // moment. One whose replay is paused or far behind answers false and is asked again at the
    // next search; one that is not replaying at all, or does not replay in time, is left.
    bool replayed(quint64 position) {
        if (stateRead_.isValid() && stateRead_.elapsed() < kStateAgeMs && position <= replayed_)
            return true;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const std::unique_ptr<ResultCursor> state = server_->execute(
                {QStringLiteral(
                     "SELECT pg_is_in_recovery(), pg_last_wal_replay_lsn()::text, CASE WHEN "
                     "pg_is_in_recovery() THEN pg_is_wal_replay_paused() END, "
                     "pg_wal_lsn_diff(pg_last_wal_receive_lsn(), pg_last_wal_replay_lsn())"),
                 {}},
                true);
            if (!state->next())
                return false;
            const bool recovering = state->value(0).toBool();
            const bool paused = state->value(2).toBool();
            const double behind = state->value(3).toDouble();
            if (!recovering) {
                leave();
                return false;
            }
            if (paused || behind > kFarBehindBytes)
                return false;
            replayed_ = WalPosition(state->value(1).toString());
            stateRead_.start();
            if (position <= replayed_)
                return true;
            if (waited.elapsed() >= kReplayWaitMs) {
                leave(false);
                return false;
            }
            std::this_thread::sleep_for(kReplayPause);
        }
    }

    ConnectionSettings settings_;
    StoreTimeouts timeouts_;
    std::unique_ptr<PostgresBackend> server_;
    quint64 replayed_ = 0;
    QElapsedTimer stateRead_;
    QElapsedTimer leftAt_; // since the standby was left; invalid while it serves
};

PostgresBackend::~PostgresBackend() {
    close();
}

void PostgresBackend::open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) {
    close();
    settings_ = settings;
    timeouts_ = timeouts;
    connect(settings.Database);
    if (!settings.ReadHost.isEmpty())
        standby_ = std::make_unique<StandbyReads>(settings, timeouts);
}

std::unique_ptr<ResultCursor> PostgresBackend::searchOnStandby(const BoundStatement& statement) {
    return standby_->search(statement, database_, ownPosition());
}

PostgresCursor::PostgresCursor(PostgresBackend& backend, PGconn* connection, Result first)
    : backend_(backend), connection_(connection) {
    describe(first.get());
    take(std::move(first));
    if (streaming_)
        backend_.streaming(this);
}

PostgresCursor::~PostgresCursor() {
    abandon();
    backend_.finished(this);
}

void PostgresCursor::take(Result result) {
    if (Pq().resultStatus(result.get()) == PGRES_SINGLE_TUPLE) {
        buffered_.push_back(std::move(result));
        return;
    }
    // The end of the rows (or a failure): the connection has one more empty answer.
    streaming_ = false;
    if (Failed(result.get()))
        pending_ = ResultFailure(connection_, result.get(), backend_.waitOutcome());
    Discard(connection_);
}

void PostgresCursor::receive() {
    backend_.await(connection_);
    Result result(Pq().getResult(connection_));
    if (!result) {
        streaming_ = false;
        pending_ = ResultFailure(connection_, nullptr, backend_.waitOutcome());
        return;
    }
    take(std::move(result));
    if (!streaming_)
        backend_.finished(this);
}

} // namespace

std::unique_ptr<DbBackend> DbBackend::Postgres() {
    return std::make_unique<PostgresBackend>();
}
