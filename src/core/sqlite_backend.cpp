#include "core/db_backend.h"
#include "core/embedded_routines.h"
#include "core/embedded_schema_upgrade.h"
#include "platform/failure.h"
#include "platform/statement_wait.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The waits of one SQLite connection: for the file's lock another process holds, up to the
// lock time-out, and any statement, which the installed StatementWait may cancel (looked at
// about every 50 ms).
class StoreWait {
public:
    void setLockTimeout(int seconds) { lockMilliseconds_ = seconds * 1000; }
    void install(sqlite3* db) {
        sqlite3_busy_handler(db, Busy, this);
        sqlite3_progress_handler(db, 1000, Progress, this);
    }
    // A new step of a statement begins.
    void stepping() { cancelled_ = false; }
    bool cancelled() const { return cancelled_; }

private:
    // SQLite's busy handler: nonzero to try again.
    static int Busy(void* self, int count) {
        auto& wait = *static_cast<StoreWait*>(self);
        if (count == 0)
            wait.locked_.start();
        if (wait.locked_.elapsed() >= wait.lockMilliseconds_ || wait.cancelRequested())
            return 0;
        sqlite3_sleep(10);
        return 1;
    }
    // SQLite's progress handler: nonzero ends the statement (SQLITE_INTERRUPT).
    static int Progress(void* self) { return static_cast<StoreWait*>(self)->cancelRequested(); }

    bool cancelRequested() {
        StatementWait* wait = StatementWait::installed();
        if (!wait || cancelled_)
            return cancelled_;
        if (sinceLook_.isValid() && sinceLook_.elapsed() < 50)
            return false;
        sinceLook_.start();
        cancelled_ = wait->cancelRequested();
        return cancelled_;
    }

    int lockMilliseconds_ = 5000;
    QElapsedTimer locked_;
    QElapsedTimer sinceLook_;
    bool cancelled_ = false;
};

Failure StoreFailure(sqlite3* db, const StoreWait* wait = nullptr) {
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (wait && wait->cancelled())
        return ExplainedFailure(StoreMessage::Cancelled(), message);
    // Another process held the file's lock for longer than the busy time-out.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        return ExplainedFailure(StoreMessage::RowInUse(), message);
    const bool keyTaken = code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE;
    return Failure(message, keyTaken ? Failure::Kind::KeyTaken : Failure::Kind::General);
}

// The prepared statement of the last run of a connection, kept for the next run of the same
// text: preparing a long statement (a list's keys, a thousand places) costs more than running it.
struct SpareStatement {
    QByteArray sql;
    sqlite3_stmt* handle = nullptr;

    ~SpareStatement() { sqlite3_finalize(handle); }
    // The spare statement when it is of this text; null otherwise.
    sqlite3_stmt* take(const QByteArray& text) {
        return handle && text == sql ? std::exchange(handle, nullptr) : nullptr;
    }
    void keep(QByteArray text, sqlite3_stmt* statement) {
        sqlite3_finalize(std::exchange(handle, statement));
        sql = std::move(text);
    }
};

class SqliteStatement {
public:
    // Prepares the statement, or takes the spare one of the same text, and binds its values.
    SqliteStatement(sqlite3* db, const BoundStatement& statement,
                    std::weak_ptr<SpareStatement> spare = {}, StoreWait* wait = nullptr)
        : db_(db), sql_(statement.sql.toUtf8()), spare_(std::move(spare)), wait_(wait) {
        if (const auto kept = spare_.lock())
            handle_ = kept->take(sql_);
        if (!handle_ && sqlite3_prepare_v2(db, sql_.constData(), static_cast<int>(sql_.size()),
                                           &handle_, nullptr) != SQLITE_OK)
            throw StoreFailure(db_);
        try {
            for (int i = 0; i < statement.values.size(); ++i)
                bind(i + 1, statement.values[i]);
        } catch (...) {
            sqlite3_finalize(handle_);
            throw;
        }
    }
    // Leaves the statement to the next run of its text when the connection still has it.
    ~SqliteStatement() {
        if (const auto kept = spare_.lock()) {
            sqlite3_reset(handle_);
            sqlite3_clear_bindings(handle_);
            kept->keep(std::move(sql_), handle_);
        } else {
            sqlite3_finalize(handle_);
        }
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // True on a row, false at the end.
    bool step() {
        if (wait_)
            wait_->stepping();
        const int result = sqlite3_step(handle_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw StoreFailure(db_, wait_);
        return false;
    }
    sqlite3_stmt* handle() const { return handle_; }

private:
    void bind(int place, const QVariant& value) {
        int result = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(handle_, place);
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            result = sqlite3_bind_int64(handle_, place, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(handle_, place, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result =
                sqlite3_bind_blob64(handle_, place, bytes.constData(),
                                    static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text(handle_, place, text.constData(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        }
        if (result != SQLITE_OK)
            throw StoreFailure(db_);
    }

    sqlite3* db_;
    QByteArray sql_;
    std::weak_ptr<SpareStatement> spare_;
    StoreWait* wait_;
    sqlite3_stmt* handle_ = nullptr;
};

QString TextOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// The texts of a column kept from one row to the next: a list's rows repeat most of their
// short values (dates, states, codes, names), and a repeated one is answered as the same
// shared text instead of decoding and allocating it again.
class RepeatedTexts {
public:
    QString text(int column, sqlite3_value* value) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        if (size > kMaxKeptBytes)
            return QString::fromUtf8(bytes, size);
        if (static_cast<size_t>(column) >= kept_.size())
            kept_.resize(column + 1);
        Kept& kept = kept_[column];
        if (!kept.valid || QByteArrayView(kept.utf8) != QByteArrayView(bytes, size)) {
            kept.utf8.assign(bytes, static_cast<size_t>(size));
            kept.text = QString::fromUtf8(bytes, size);
            kept.valid = true;
        }
        return kept.text;
    }

private:
    static constexpr int kMaxKeptBytes = 64;
    struct Kept {
        bool valid = false;
        std::string utf8;
        QString text;
    };
    std::vector<Kept> kept_;
};

class SqliteCursor : public ResultCursor {
public:
    SqliteCursor(sqlite3* db, BoundStatement statement, std::weak_ptr<SpareStatement> spare,
                 StoreWait& wait)
        : db_(db), bound_(std::move(statement)), statement_(db, bound_, std::move(spare), &wait) {}

    bool next() override { return statement_.step(); }

    QVariant value(int column) const override {
        sqlite3_value* value = cell(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(value));
        case SQLITE_NULL:
            return {};
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)),
                              sqlite3_value_bytes(value));
        default:
            return TextOf(value);
        }
    }

    QString text(int column) const override {
        sqlite3_value* value = cell(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return ValueText(QVariant(sqlite3_value_double(value)));
        case SQLITE_NULL:
            return {};
        default:
            return repeated_.text(column, value);
        }
    }

    void appendText(int column, QString& to) const override {
        sqlite3_value* value = cell(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            AppendInteger(sqlite3_value_int64(value), to);
            break;
        case SQLITE_FLOAT: {
            // Amounts are floats holding whole numbers; they print as integers (ValueText).
            const double number = sqlite3_value_double(value);
            if (IsWholeNumber(number))
                AppendInteger(static_cast<qint64>(number), to);
            else
                to += ValueText(QVariant(number));
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
            AppendUtf8(QByteArrayView(bytes, sqlite3_value_bytes(value)), to);
        }
        }
    }

    QStringList fieldNames() const override {
        QStringList names;
        const int columns = sqlite3_column_count(statement_.handle());
        for (int i = 0; i < columns; ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(statement_.handle(), i)));
        return names;
    }

    int count() override {
        // A second statement counts, so that this one keeps streaming its rows.
        BoundStatement counting = bound_;
        counting.sql = QStringLiteral("SELECT COUNT(*) FROM (") + bound_.sql + u')';
        SqliteStatement counter(db_, counting);
        return counter.step() ? sqlite3_column_int(counter.handle(), 0) : 0;
    }

private:
    // The value of the current row as the statement holds it: one call for the type, the text
    // and its length, where each of sqlite3_column_type, _text and _bytes would look the
    // column up again. The connection serves one thread (SQLITE_OPEN_NOMUTEX), so the
    // statement's own value may be read directly.
    sqlite3_value* cell(int column) const {
        return sqlite3_column_value(statement_.handle(), column);
    }

    sqlite3* db_;
    BoundStatement bound_;
    SqliteStatement statement_;
    mutable RepeatedTexts repeated_;
};

// A SQLite file: the embedded service store (one file per database name, the service's
// routines registered, T-SQL translated) or a file of the client's own (statements as written).
class SqliteBackend : public DbBackend {
public:
    // Without a service folder, the backend of a file of the client's own.
    explicit SqliteBackend(std::optional<QString> serviceFolder)
        : serviceFolder_(std::move(serviceFolder)),
          dialect_(serviceFolder_ ? SqlDialect::Embedded() : SqlDialect::NativeSqlite()) {}
    ~SqliteBackend() override { close(); }

    const SqlDialect& dialect() const override { return *dialect_; }

    void open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) override {
        close();
        wait_.setLockTimeout(timeouts.LockSeconds);
        if (!serviceFolder_) {
            openFile(settings.Database);
            return;
        }
        openService(settings.Database);
    }

    void close() override {
        // Statements still running finalize themselves; none is left to the next connection.
        spare_ = std::make_shared<SpareStatement>();
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    bool isOpen() const override { return db_ != nullptr; }
    // Opened without SQLite's mutex: any thread, one at a time.
    bool runsOnAnyThread() const override { return true; }

    void useDatabase(const QString& name) override {
        if (serviceFolder_ && name.compare(database_, Qt::CaseInsensitive) != 0) {
            close();
            openService(name);
        }
    }

    std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                          bool expectRows) override {
        sqlite3* db = handle();
        if (!expectRows) {
            SqliteStatement running(db, statement, spare_, &wait_);
            while (running.step()) {
            }
            return nullptr;
        }
        auto cursor = std::make_unique<SqliteCursor>(db, statement, spare_, wait_);
        if (cursor->fieldNames().isEmpty())
            throw Failure(QStringLiteral("이 문장은 행을 돌려주지 않습니다."));
        return cursor;
    }

    int changedRows() const override { return sqlite3_changes(handle()); }

    // The write lock now, not at the first write: a second process waits here (the busy
    // timeout) instead of failing in the middle of its unit.
    void begin() override { run("BEGIN IMMEDIATE"); }
    void commit() override { run("COMMIT"); }
    void rollback() noexcept override {
        // A unit that SQLite undid already has no transaction left to end.
        if (db_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void savepoint(const QString& name) override { run("SAVEPOINT " + name.toUtf8()); }
    void releaseSavepoint(const QString& name) override { run("RELEASE " + name.toUtf8()); }
    void rollbackToSavepoint(const QString& name) noexcept override {
        if (db_)
            sqlite3_exec(db_, ("ROLLBACK TO " + name.toUtf8()).constData(), nullptr, nullptr,
                         nullptr);
    }

private:
    sqlite3* handle() const {
        if (!db_)
            throw Failure(QStringLiteral("데이터베이스 연결이 열려 있지 않습니다."));
        return db_;
    }

    void run(const QByteArray& statement) {
        sqlite3* db = handle();
        wait_.stepping();
        if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw StoreFailure(db, &wait_);
    }

    void openService(const QString& databaseName) {
        if (databaseName.isEmpty())
            throw Failure(QStringLiteral("연결할 데이터베이스 이름이 없습니다."));
        openFile(*serviceFolder_ + u'/' + databaseName + QStringLiteral(".db3"));
        database_ = databaseName;
        RegisterEmbeddedRoutines(db_);
        try {
            UpgradeEmbeddedSchema(db_);
        } catch (...) {
            close();
            throw;
        }
    }

    void openFile(const QString& path) {
        // An absent file is an error, never a new empty database.
        if (!QFileInfo(path).isFile())
            throw Failure(
                QStringLiteral("데이터베이스 \"%1\"을(를) 열 수 없습니다: 파일 %2이(가) 없습니다.")
                    .arg(QFileInfo(path).completeBaseName(), path));
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened != SQLITE_OK) {
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                                       : QString::fromUtf8(sqlite3_errstr(opened));
            sqlite3_close_v2(db);
            throw Failure(message);
        }
        wait_.install(db);
        sqlite3_extended_result_codes(db, 1);
        // Grouped statements over a large store read hundreds of megabytes of pages: mapped,
        // they are read in place instead of through the connection's small page cache.
        sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
        db_ = db;
    }

    std::optional<QString> serviceFolder_;
    std::unique_ptr<SqlDialect> dialect_;
    QString database_;
    sqlite3* db_ = nullptr;
    StoreWait wait_;
    std::shared_ptr<SpareStatement> spare_ = std::make_shared<SpareStatement>();
};

} // namespace

std::unique_ptr<DbBackend> DbBackend::Embedded(const QString& serviceFolder) {
    return std::make_unique<SqliteBackend>(serviceFolder);
}

std::unique_ptr<DbBackend> DbBackend::SqliteFile() {
    return std::make_unique<SqliteBackend>(std::nullopt);
}
