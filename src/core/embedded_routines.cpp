#include "core/embedded_routines.h"

#include "platform/failure.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace {

QString TextArgument(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void ResultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Runs a one-value lookup on the connection that called the routine; empty text when no row.
QString LookupText(sqlite3* db, const char* sql, const QStringList& arguments) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray utf8 = arguments[i].toUtf8();
        sqlite3_bind_text(statement, i + 1, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    }
    QString result;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        result = text ? QString::fromUtf8(text) : QString();
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    return result;
}

template <typename Body> void Guarded(sqlite3_context* context, Body body) {
    try {
        body();
    } catch (const Failure& error) {
        const QByteArray message = error.message().toUtf8();
        sqlite3_result_error(context, message.constData(), static_cast<int>(message.size()));
    }
}

// GET_CODEINFO('NAME', class, code): the code's display name.
// GET_CODEINFO('CLSAUPNO' | 'DRIVER_NM' | 'CAR_NUM' | 'CLPHONE', client code, ''): the client's
// registration number, driver's name, car number or phone.
void GetCodeInfo(sqlite3_context* context, int, sqlite3_value** argv) {
    Guarded(context, [&] {
        sqlite3* db = sqlite3_context_db_handle(context);
        const QString kind = TextArgument(argv[0]).trimmed().toUpper();
        const QString first = TextArgument(argv[1]);
        const QString second = TextArgument(argv[2]);
        const char* sql = nullptr;
        QStringList arguments{first};
        if (kind == QLatin1String("NAME")) {
            sql = "SELECT DANAME FROM DAYCLASS WHERE DACLASS = ?1 AND DACODE = ?2";
            arguments.append(second);
        } else if (kind == QLatin1String("CLSAUPNO")) {
            sql = "SELECT CLSAUPNO FROM CLIENT WHERE CLCODE = ?1";
        } else if (kind == QLatin1String("DRIVER_NM")) {
            sql = "SELECT DRIVER_NM FROM CLIENT WHERE CLCODE = ?1";
        } else if (kind == QLatin1String("CAR_NUM")) {
            sql = "SELECT CLCAR_NUMBER FROM CLIENT WHERE CLCODE = ?1";
        } else if (kind == QLatin1String("CLPHONE")) {
            sql = "SELECT CLPHONE FROM CLIENT WHERE CLCODE = ?1";
        }
        ResultText(context, sql ? LookupText(db, sql, arguments) : QString());
    });
}

// GET_RELATIONINFO('차량구분', company code, user number, client code): "고정" when the user
// keeps the client's vehicle as a fixed vehicle, else the empty text.
void GetRelationInfo(sqlite3_context* context, int, sqlite3_value** argv) {
    Guarded(context, [&] {
        sqlite3* db = sqlite3_context_db_handle(context);
        if (TextArgument(argv[0]) != QStringLiteral("차량구분")) {
            ResultText(context, QString());
            return;
        }
        const QString found =
            LookupText(db,
                       "SELECT '고정' FROM USER_RELATION WHERE IFNULL(SUCODE, '') = ?1 AND "
                       "IFNULL(USERNO, '') = ?2 AND RELATION = '001' AND REF_CODE = ?3 LIMIT 1",
                       {TextArgument(argv[1]), TextArgument(argv[2]), TextArgument(argv[3])});
        ResultText(context, found);
    });
}

// GET_DATEFORMAT(date, pattern): the date in the pattern's form (YYYY, YY, MM, DD, HH, MI,
// SS); NULL for NULL or a text that is no date.
void GetDateFormat(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = TextArgument(argv[0]).trimmed();
    QDateTime moment;
    for (const char* format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyyMMdd", "yyyyMMddHHmmss"}) {
        moment = QDateTime::fromString(text, QLatin1String(format));
        if (moment.isValid())
            break;
    }
    if (!moment.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    QString pattern = TextArgument(argv[1]).toUpper();
    pattern.replace(QLatin1String("YYYY"), moment.toString(QStringLiteral("yyyy")))
        .replace(QLatin1String("YY"), moment.toString(QStringLiteral("yy")))
        .replace(QLatin1String("MM"), moment.toString(QStringLiteral("MM")))
        .replace(QLatin1String("DD"), moment.toString(QStringLiteral("dd")))
        .replace(QLatin1String("HH"), moment.toString(QStringLiteral("HH")))
        .replace(QLatin1String("MI"), moment.toString(QStringLiteral("mm")))
        .replace(QLatin1String("SS"), moment.toString(QStringLiteral("ss")));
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
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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

void RegisterEmbeddedRoutines(const QSqlDatabase& database) {
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(QStringLiteral("내장 저장소의 루틴을 등록할 수 없습니다."));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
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
