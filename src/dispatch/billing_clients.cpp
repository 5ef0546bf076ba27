#include "dispatch/billing_clients.h"

#include "core/db_transaction.h"
#include "core/key_series.h"
#include "core/query.h"
#include "platform/failure.h"

namespace {

constexpr int kCodeDigits = 9;
// How often a registration moves on to the next code when another workstation took it first.
constexpr int kCodeAttempts = 100;

} // namespace

const SqlStatement BillingClients::kSearch{
    QStringLiteral("billing_clients_search"),
    {QStringLiteral(" Select top 100 CLCODE, CLNAME, CLPHONE From CLIENT "),
     QStringLiteral("  Where CLNAME like :CLNAME "), QStringLiteral("  Order by CLNAME, CLCODE ")}};

const SqlStatement BillingClients::kNamed{
    QStringLiteral("billing_clients_named"),
    {QStringLiteral(" Select CLCODE, CLNAME, CLPHONE From CLIENT "),
     QStringLiteral("  Where CLNAME = :CLNAME "), QStringLiteral("  Order by CLCODE ")}};

const SqlStatement BillingClients::kLastCode{
    QStringLiteral("billing_clients_last_code"),
    {QStringLiteral(" Select max(CLCODE) as LAST_CODE From CLIENT "),
     QStringLiteral("  Where CLCODE like :PREFIX ")}};

const SqlStatement BillingClients::kInsert{QStringLiteral("billing_client_insert"),
                                           {QStringLiteral(" Insert into CLIENT (CLCODE, CLNAME) "),
                                            QStringLiteral(" Values (:CLCODE, :CLNAME) ")}};

QString BillingClients::NextCode(const QString& last) {
    const qint64 number = last.mid(CodePrefix.size()).toLongLong();
    return CodePrefix + QStringLiteral("%1").arg(number + 1, kCodeDigits, 10, QLatin1Char('0'));
}

QList<BillingClient> BillingClients::read() {
    query_.Open();
    QList<BillingClient> clients;
    query_.ForEachRow([&] {
        clients.append({query_.FieldByName(QStringLiteral("CLCODE")).AsString(),
                        query_.FieldByName(QStringLiteral("CLNAME")).AsString(),
                        query_.FieldByName(QStringLiteral("CLPHONE")).AsString()});
    });
    query_.Close();
    return clients;
}

QList<BillingClient> BillingClients::search(const QString& part) {
    return During(QStringLiteral("거래처 찾기"), [&] {
        query_.SetSQL(kSearch);
        query_.SetString(QStringLiteral("CLNAME"),
                         QLatin1Char('%') + part.trimmed() + QLatin1Char('%'));
        return read();
    });
}

QList<BillingClient> BillingClients::named(const QString& name) {
    return During(QStringLiteral("거래처 %1 찾기").arg(name), [&] {
        query_.SetSQL(kNamed);
        query_.SetString(QStringLiteral("CLNAME"), name.trimmed());
        return read();
    });
}

BillingClient BillingClients::add(const QString& typed) {
    const QString name = typed.trimmed();
    return During(QStringLiteral("거래처 %1 등록").arg(name), [&] {
        DbTransaction unit(query_.connection());
        if (const QList<BillingClient> existing = named(name); !existing.isEmpty())
            return existing.first();
        query_.SetSQL(kLastCode);
        query_.SetString(QStringLiteral("PREFIX"), CodePrefix + QLatin1Char('%'));
        query_.Open();
        QString code = query_.FieldByName(QStringLiteral("LAST_CODE")).AsString();
        query_.Close();
        // A code taken meanwhile by another workstation's registration moves on to the next.
        BillingClient client{
            WriteUnderFreeKey(
                unit, kCodeAttempts, QStringLiteral("거래처 코드가 모두 쓰였습니다"),
                [&] { return code = NextCode(code); }, [](const QString&) { return false; },
                [&](const QString& candidate) {
                    query_.SetSQL(kInsert);
                    query_.SetString(QStringLiteral("CLCODE"), candidate);
                    query_.SetString(QStringLiteral("CLNAME"), name);
                    query_.ExecSQL();
                }),
            name, QString()};
        unit.commit();
        return client;
    });
}
