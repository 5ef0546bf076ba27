#pragma once

#include "core/sql_statement.h"
#include "dispatch/dispatch_entry.h"
#include "dispatch/dispatch_record.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

class Query;

// Who writes: the session's company code and the id of the logged-in user.
struct DispatchUser {
    QString suCode;
    QString userName;
};

// What "차주전송" did.
struct DispatchResult {
    bool written = false;
    std::optional<DispatchCheck> refused; // the failing check when nothing was written
    QString DPID;                         // of the stored row, read back
    QString DISPATCH_DATE;
};

// A company of the recent-company lists (TRANS_ADDR_INFO2, TRANS_ADDR_INFO).
struct RecentCompany {
    QString title;
    QString name;
    QString tel;
    QString address;
};

// Dispatch records in SH_DISPATCH, on the query it is given (the data module's ZQuery1).
class DispatchStore {
public:
    static const SqlStatement kInsert;
    static const SqlStatement kReadBack;   // DPID, DISPATCH_DATE of one key
    static const SqlStatement kKeyInUse;   // count of rows with a DPID
    static const SqlStatement kLoad;       // every column of one key
    static const SqlStatement kClientInfo; // GET_CODEINFO of a client, as TResult
    // The ten most recently changed dispatches' loading companies and cargo texts: of the
    // user's company, or (administrator, SuCode "99") of every company.
    static const SqlStatement kRecentCompanies;
    static const SqlStatement kRecentCompaniesAll;
    static const SqlStatement kRecentCargoTexts;
    static const SqlStatement kRecentCargoTextsAll;
    static inline const QString Administrator = QStringLiteral("99");

    explicit DispatchStore(Query& query) : query_(query) {}

    // SaveDispatch: the weight limit, the forbidden words (table ForbiddenCode), the checks of
    // ValidateDispatch, then the key ("SDIS" + `now` + `counter`, the counter increased once,
    // and again for every key already taken), the owner's car number and telephone, and the
    // row written and read back in one unit. A refusal writes nothing. Throws Failure for a
    // tonnage that is not a number and for a failing statement (nothing is written).
    DispatchResult save(const DispatchEntry& entry, const DispatchUser& user, qint32& counter,
                        const QDateTime& now);

    // The row a save writes for the entry with this key, time and owner data.
    static DispatchRecord RecordFor(const DispatchEntry& entry, const DispatchUser& user,
                                    const QString& dpid, const QString& stamp,
                                    const QString& carNumber, const QString& telephone);
    // "SDIS" + "YYYYMMDDhhmmss" + the counter with at least two digits.
    static QString DispatchKey(const QDateTime& now, qint32 counter);

    std::optional<DispatchRecord> load(const QString& dpid);
    // GET_CODEINFO(info, client code, ''): "CAR_NUM", "CLPHONE", "DRIVER_NM", "CLSAUPNO".
    QString clientInfo(const QString& info, const QString& clientCode);
    QList<RecentCompany> recentCompanies(const QString& suCode);
    QStringList recentCargoTexts(const QString& suCode);

private:
    bool keyInUse(const QString& dpid);

    Query& query_;
};
