#pragma once

#include "core/sql_statement.h"

#include <QList>
#include <QString>

class Query;

// A customer of table CLIENT, as the billing field of the detailed dispatch tab picks it.
struct BillingClient {
    QString CLCODE;
    QString CLNAME;
    QString CLPHONE;

    bool operator==(const BillingClient&) const = default;
};

// The billing customers ("거래처명(청구)") in CLIENT, on the query it is given: searched by a
// part of the name, found by the whole name, and registered anew under the next free code of
// the customer codes ("C" and nine digits).
class BillingClients {
public:
    static const SqlStatement kSearch; // names that contain a text, at most 100, by name
    static const SqlStatement kNamed;  // the customers of exactly one name
    static const SqlStatement kLastCode;
    static const SqlStatement kInsert;
    static inline const QString CodePrefix = QStringLiteral("C");

    explicit BillingClients(Query& query) : query_(query) {}

    QList<BillingClient> search(const QString& part);
    QList<BillingClient> named(const QString& name);
    // Registers a customer of that name (trimmed) and answers it; a customer of exactly that
    // name is answered instead of a second one. Throws Failure for a failing statement.
    BillingClient add(const QString& name);

    // The next customer code after `last` ("C000000101" → "C000000102"; none yet → C000000001).
    static QString NextCode(const QString& last);

private:
    QList<BillingClient> read();

    Query& query_;
};
