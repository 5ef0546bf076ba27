#include "core/embedded_routines.h"

#include "platform/failure.h"
#include "platform/time_stamps.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

QString TextArgument(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// Whether the argument's text is exactly `expected` (NULL is not).
bool ArgumentIs(sqlite3_value* value, std::string_view expected) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text &&
           std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value))) == expected;
}

void ResultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void ResultEmpty(sqlite3_context* context) {
    sqlite3_result_text(context, "", 0, SQLITE_STATIC);
}

Failure StoreFailure(sqlite3* db) {
    return Failure(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Binds the argument's text; NULL binds as the empty text.
void BindText(sqlite3_stmt* statement, int index, sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text)
        sqlite3_bind_text(statement, index, text, sqlite3_value_bytes(value), SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(statement, index, "", 0, SQLITE_STATIC);
}

// A lookup prepared once for all rows of the statement that calls the routine. It is kept as the
// auxiliary data of the routine's first argument, which SQLite holds while that argument is a
// constant of the calling statement and drops (finalizing the lookup) when that statement ends,
// so no lookup is left open when the connection closes. With a first argument that is no
// constant the lookup lives for one call.
// The rows of a list name the same few codes again and again: the answers found are kept for
// the statement too (up to kMaxKeptAnswers), as its rows would read them all the same.
struct KeptLookup {
    const char* sql;
    sqlite3_stmt* statement;
    std::unordered_map<std::string, std::string> answers; // by the arguments' lengths and texts
};

constexpr size_t kMaxKeptAnswers = 4096;

void DropKeptLookup(void* data) {
    auto* kept = static_cast<KeptLookup*>(data);
    sqlite3_finalize(kept->statement);
    delete kept;
}

class Lookup {
public:
    Lookup(sqlite3_context* context, const char* sql) : db_(sqlite3_context_db_handle(context)) {
        if (auto* kept = static_cast<KeptLookup*>(sqlite3_get_auxdata(context, 0));
            kept && kept->sql == sql) {
            statement_ = kept->statement;
            kept_ = kept;
            return;
        }
        statement_ = Prepare(sql);
        auto* kept = new KeptLookup{sql, statement_, {}};
        sqlite3_set_auxdata(context, 0, kept, DropKeptLookup);
        // Out of memory SQLite drops the data at once; then this call prepares its own.
        if (sqlite3_get_auxdata(context, 0) != kept) {
            statement_ = Prepare(sql);
            owned_ = true;
        } else {
            kept_ = kept;
        }
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (owned_)
            sqlite3_finalize(statement_);
        else
            sqlite3_reset(statement_);
    }

    // Answers, for the `count` arguments bound in turn (NULL as the empty text), the first
    // column of the first row as the routine's result (up to a NUL, as the text reads); the
    // empty text when there is no row.
    void answer(sqlite3_context* context, sqlite3_value** arguments, int count) {
        std::string key;
        for (int i = 0; i < count; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[i]));
            const int size = text ? sqlite3_value_bytes(arguments[i]) : 0;
            key.append(reinterpret_cast<const char*>(&size), sizeof size);
            key.append(text ? text : "", static_cast<size_t>(size));
        }
        if (kept_) {
            if (const auto found = kept_->answers.find(key); found != kept_->answers.end()) {
                Result(context, found->second);
                return;
            }
        }
        for (int i = 0; i < count; ++i)
            BindText(statement_, i + 1, arguments[i]);
        std::string answer;
        const int step = sqlite3_step(statement_);
        if (step == SQLITE_ROW) {
            if (const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement_, 0)))
                answer = text;
        } else if (step != SQLITE_DONE) {
            throw StoreFailure(db_);
        }
        Result(context, answer);
        if (kept_ && kept_->answers.size() < kMaxKeptAnswers)
            kept_->answers.emplace(std::move(key), std::move(answer));
    }

private:
    static void Result(sqlite3_context* context, const std::string& answer) {
        sqlite3_result_text(context, answer.data(), static_cast<int>(answer.size()),
                            SQLITE_TRANSIENT);
    }

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr) != SQLITE_OK) {
            sqlite3_finalize(prepared);
            throw StoreFailure(db_);
        }
        return prepared;
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    KeptLookup* kept_ = nullptr;
    bool owned_ = false;
};

template <typename Body> void Guarded(sqlite3_context* context, Body body) {
    try {
        body();
    } catch (const Failure& error) {
        const QByteArray message = error.message().toUtf8();
        sqlite3_result_error(context, message.constData(), static_cast<int>(message.size()));
    }
}

struct CodeInfoKind {
    std::string_view name;
    const char* sql;
    int parameters;
};

constexpr CodeInfoKind kCodeInfoKinds[] = {
    {"NAME", "SELECT DANAME FROM DAYCLASS WHERE DACLASS = ?1 AND DACODE = ?2", 2},
    {"CLSAUPNO", "SELECT CLSAUPNO FROM CLIENT WHERE CLCODE = ?1", 1},
    {"DRIVER_NM", "SELECT DRIVER_NM FROM CLIENT WHERE CLCODE = ?1", 1},
    {"CAR_NUM", "SELECT CLCAR_NUMBER FROM CLIENT WHERE CLCODE = ?1", 1},
    {"CLPHONE", "SELECT CLPHONE FROM CLIENT WHERE CLCODE = ?1", 1},
};

// The kind named by GET_CODEINFO's first argument (blanks around and case do not matter);
// nullptr for an unknown kind.
const CodeInfoKind* FindCodeInfoKind(sqlite3_value* argument) {
    for (const CodeInfoKind& kind : kCodeInfoKinds) {
        if (ArgumentIs(argument, kind.name))
            return &kind;
    }
    const QString name = TextArgument(argument).trimmed().toUpper();
    for (const CodeInfoKind& kind : kCodeInfoKinds) {
        if (name == QLatin1String(kind.name.data(), static_cast<qsizetype>(kind.name.size())))
            return &kind;
    }
    return nullptr;
}

// GET_CODEINFO('NAME', class, code): the code's display name.
// GET_CODEINFO('CLSAUPNO' | 'DRIVER_NM' | 'CAR_NUM' | 'CLPHONE', client code, ''): the client's
// registration number, driver's name, car number or phone.
void GetCodeInfo(sqlite3_context* context, int, sqlite3_value** argv) {
    Guarded(context, [&] {
        const CodeInfoKind* kind = FindCodeInfoKind(argv[0]);
        if (!kind) {
            ResultEmpty(context);
            return;
        }
        Lookup(context, kind->sql).answer(context, argv + 1, kind->parameters);
    });
}

// The clients whose vehicles a user keeps as fixed vehicles, read once for all rows of the
// statement that asks. Kept as the auxiliary data of GET_RELATIONINFO's company argument, which
// SQLite holds while that argument is a constant of the calling statement and drops when the
// statement ends or is run again, so a later statement sees the relations as they are then.
struct FixedVehicles {
    std::string company;
    std::string user;
    std::unordered_set<std::string> clients;
};

std::string_view ArgumentText(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)))
                : std::string_view();
}

// The fixed vehicles kept for the statement, when they are those of this company and user.
const FixedVehicles* KeptFixedVehicles(sqlite3_context* context, sqlite3_value* company,
                                       sqlite3_value* user) {
    const auto* kept = static_cast<const FixedVehicles*>(sqlite3_get_auxdata(context, 1));
    return kept && kept->company == ArgumentText(company) && kept->user == ArgumentText(user)
               ? kept
               : nullptr;
}

std::unique_ptr<FixedVehicles> ReadFixedVehicles(sqlite3_context* context, sqlite3_value* company,
                                                 sqlite3_value* user) {
    static const char* const sql =
        "SELECT REF_CODE FROM USER_RELATION WHERE IFNULL(SUCODE, '') = ?1 AND "
        "IFNULL(USERNO, '') = ?2 AND RELATION = '001'";
    auto fixed = std::make_unique<FixedVehicles>();
    fixed->company = ArgumentText(company);
    fixed->user = ArgumentText(user);
    sqlite3* db = sqlite3_context_db_handle(context);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw StoreFailure(db);
    }
    BindText(statement, 1, company);
    BindText(statement, 2, user);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        if (const auto* client = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
            fixed->clients.emplace(client);
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        throw StoreFailure(db);
    return fixed;
}

void ResultFixed(sqlite3_context* context, const FixedVehicles& fixed, sqlite3_value* client) {
    if (fixed.clients.contains(std::string(ArgumentText(client))))
        sqlite3_result_text(context, "고정", -1, SQLITE_STATIC);
    else
        ResultEmpty(context);
}

// GET_RELATIONINFO('차량구분', company code, user number, client code): "고정" when the user
// keeps the client's vehicle as a fixed vehicle, else the empty text.
void GetRelationInfo(sqlite3_context* context, int, sqlite3_value** argv) {
    Guarded(context, [&] {
        if (!ArgumentIs(argv[0], "차량구분")) {
            ResultEmpty(context);
            return;
        }
        if (const FixedVehicles* kept = KeptFixedVehicles(context, argv[1], argv[2])) {
            ResultFixed(context, *kept, argv[3]);
            return;
        }
        std::unique_ptr<FixedVehicles> read = ReadFixedVehicles(context, argv[1], argv[2]);
        ResultFixed(context, *read, argv[3]);
        // Kept for the statement's next rows; SQLite may drop it at once (out of memory), so it
        // is not used after this.
        sqlite3_set_auxdata(context, 1, read.release(),
                            [](void* data) { delete static_cast<FixedVehicles*>(data); });
    });
}

// A date and time as GET_DATEFORMAT reads it, with no time zone.
struct Moment {
    QDate date;
    QTime time;
};

// Reads `count` ASCII digits at `text`; -1 when one of them is no digit.
int Digits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The forms the routine takes: yyyy-MM-dd HH:mm:ss, yyyy-MM-dd HH:mm, yyyy-MM-dd, yyyyMMdd and
// yyyyMMddHHmmss, each with exactly its digits, blanks around allowed. Nullopt for anything else,
// including dates and times that do not exist.
std::optional<Moment> ReadPlainMoment(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const char* p = text.data();
    const size_t size = text.size();
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    if (size == 8 || size == 14) {
        year = Digits(p, 4);
        month = Digits(p + 4, 2);
        day = Digits(p + 6, 2);
        if (size == 14) {
            hour = Digits(p + 8, 2);
            minute = Digits(p + 10, 2);
            second = Digits(p + 12, 2);
        }
    } else if (size == 10 || size == 16 || size == 19) {
        if (p[4] != '-' || p[7] != '-')
            return std::nullopt;
        year = Digits(p, 4);
        month = Digits(p + 5, 2);
        day = Digits(p + 8, 2);
        if (size >= 16) {
            if (p[10] != ' ' || p[13] != ':')
                return std::nullopt;
            hour = Digits(p + 11, 2);
            minute = Digits(p + 14, 2);
        }
        if (size == 19) {
            if (p[16] != ':')
                return std::nullopt;
            second = Digits(p + 17, 2);
        }
    } else {
        return std::nullopt;
    }
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
        !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return Moment{QDate(year, month, day), QTime(hour, minute, second)};
}

// Texts in none of the plain forms (one-digit months or days and the like) take Qt's lenient
// reading of the same patterns. It is slow, as it goes through the local time zone, but such
// texts are rare.
std::optional<Moment> ReadLenientMoment(const QString& text) {
    for (const char* format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyyMMdd", "yyyyMMddHHmmss"}) {
        const QDateTime moment = QDateTime::fromString(text, QLatin1String(format));
        if (moment.isValid())
            return Moment{moment.date(), moment.time()};
    }
    return std::nullopt;
}

QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// The pattern written with the moment's fields in one pass, for an ASCII pattern and a year
// from 1 on (what lists ask for on every row); false for another, which the general form
// writes. At each place the first of YYYY, YY, MM, DD, HH, MI and SS that matches is written,
// the pattern's other letters in capitals: what replacing each of them in turn gives.
bool WritePlainPattern(const Moment& moment, std::string_view pattern, std::string& out) {
    const int year = moment.date.year();
    if (year <= 0 || year > 9999)
        return false;
    const auto two = [&out](int value) {
        out += static_cast<char>('0' + value / 10);
        out += static_cast<char>('0' + value % 10);
    };
    out.clear();
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        const auto at = [&](std::string_view token) {
            if (pattern.size() - i < token.size())
                return false;
            for (size_t k = 0; k < token.size(); ++k)
                if ((pattern[i + k] & ~0x20) != token[k])
                    return false;
            return true;
        };
        if (at("YYYY")) {
            two(year / 100);
            two(year % 100);
            i += 4;
            continue;
        }
        const std::pair<std::string_view, int> fields[] = {
            {"YY", year % 100},         {"MM", moment.date.month()},  {"DD", moment.date.day()},
            {"HH", moment.time.hour()}, {"MI", moment.time.minute()}, {"SS", moment.time.second()}};
        bool written = false;
        for (const auto& [token, value] : fields)
            if (at(token)) {
                two(value);
                i += 2;
                written = true;
                break;
            }
        if (!written) {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            ++i;
        }
    }
    return true;
}

// GET_DATEFORMAT(date, pattern): the date in the pattern's form (YYYY, YY, MM, DD, HH, MI,
// SS); NULL for NULL or a text that is no date.
void GetDateFormat(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::optional<Moment> moment;
    if (text) {
        moment = ReadPlainMoment(
            std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
        if (!moment)
            moment = ReadLenientMoment(TextArgument(argv[0]).trimmed());
    }
    if (!moment) {
        sqlite3_result_null(context);
        return;
    }
    if (std::string plain; sqlite3_value_type(argv[1]) != SQLITE_NULL &&
                           WritePlainPattern(*moment, ArgumentText(argv[1]), plain)) {
        sqlite3_result_text(context, plain.data(), static_cast<int>(plain.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    // Years before 1 come only from the lenient reading; Qt writes them with their sign.
    const int year = moment->date.year();
    const bool plainYear = year > 0;
    QString pattern = TextArgument(argv[1]).toUpper();
    pattern
        .replace(QLatin1String("YYYY"), plainYear ? QString::number(year).rightJustified(4, u'0')
                                                  : moment->date.toString(QStringLiteral("yyyy")))
        .replace(QLatin1String("YY"),
                 plainYear ? TwoDigits(year % 100) : moment->date.toString(QStringLiteral("yy")))
        .replace(QLatin1String("MM"), TwoDigits(moment->date.month()))
        .replace(QLatin1String("DD"), TwoDigits(moment->date.day()))
        .replace(QLatin1String("HH"), TwoDigits(moment->time.hour()))
        .replace(QLatin1String("MI"), TwoDigits(moment->time.minute()))
        .replace(QLatin1String("SS"), TwoDigits(moment->time.second()));
    ResultText(context, pattern);
}

// SMS_SEND_MULTI(sender, receivers, text, input user): one outbox row per receiver number of
// the comma-separated list; answers the number of rows booked.
void SmsSendMulti(sqlite3_context* context, int, sqlite3_value** argv) {
    Guarded(context, [&] {
        sqlite3* db = sqlite3_context_db_handle(context);
        const QString sender = TextArgument(argv[0]);
        const QString message = TextArgument(argv[2]);
        const QString user = TextArgument(argv[3]);
        const QString now = StampText(QDateTime::currentDateTime());
        int booked = 0;
        for (const QString& part : TextArgument(argv[1]).split(u',')) {
            const QString receiver = part.trimmed();
            if (receiver.isEmpty())
                continue;
            sqlite3_stmt* insert = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "INSERT INTO SMS_OUTBOX (SENDER_NO, RECEIVER_NO, MESSAGE, "
                                   "INPUT_USER, INPUT_DATE) VALUES (?1, ?2, ?3, ?4, ?5)",
                                   -1, &insert, nullptr) != SQLITE_OK)
                throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
            int i = 1;
            for (const QString& value : {sender, receiver, message, user, now}) {
                const QByteArray utf8 = value.toUtf8();
                sqlite3_bind_text(insert, i++, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            }
            const int step = sqlite3_step(insert);
            sqlite3_finalize(insert);
            if (step != SQLITE_DONE)
                throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
            ++booked;
        }
        sqlite3_result_int(context, booked);
    });
}

} // namespace

void RegisterEmbeddedRoutines(sqlite3* db) {
    const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "GET_CODEINFO", 3, SQLITE_UTF8, nullptr, GetCodeInfo, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "GET_RELATIONINFO", 4, SQLITE_UTF8, nullptr, GetRelationInfo,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "GET_DATEFORMAT", 2, deterministic, nullptr, GetDateFormat,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "SMS_SEND_MULTI", 4, SQLITE_UTF8, nullptr, SmsSendMulti, nullptr,
                               nullptr, nullptr);
}
