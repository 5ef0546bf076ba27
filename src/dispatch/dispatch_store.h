#pragma once

#include "core/sql_statement.h"
#include "dispatch/dispatch_entry.h"
#include "dispatch/dispatch_record.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

class DbTransaction;
class Query;

// Who writes: the session's company code and the id of the logged-in user.
struct DispatchUser {
    QString suCode;
    QString userName;
};

// A load a truck carries: one of its dispatches in "50" or "60".
struct CarriedLoad {
    QString DPID;
    QString STATUS;
    QString CUST_NAME;
    QString TRANS_INFO;

    // "[DPID] 배차확정 - 발주처 / 화물정보", as the messages name it.
    QString text() const;
};

// What a truck record takes: whether it is still there, whether it is a shared-load ("혼적")
// truck, which may carry several loads, or a whole one ("독차", or no kind), which takes one,
// and the loads it carries.
struct TruckLoads {
    bool found = false;
    bool shared = false;
    QString orderNumber; // SHCODE: the order the truck was posted from (empty: none)
    QList<CarriedLoad> loads;

    // The refusal of one more load on a whole truck that carries one; none otherwise.
    std::optional<DispatchCheck> refusal() const;
};

// The question before one more load goes onto a shared truck, and the loads it names.
struct SharedLoadQuestion {
    QString text;
    QStringList DPIDs;
};

// What "차주전송" did.
struct DispatchResult {
    bool written = false;
    std::optional<DispatchCheck> refused; // the failing check when nothing was written
    // A shared truck that carries loads the entry did not accept (DispatchEntry::
    // acceptedLoads): nothing was written; asked and accepted, the save is made again.
    std::optional<SharedLoadQuestion> ask;
    QString DPID; // of the stored row, read back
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
    // The truck's order and its load kind's name, MIX_NAME.
    static const SqlStatement kTruckOfDispatch;
    // The dispatches of a truck in "50" or "60", oldest first.
    static const SqlStatement kCarriedLoads;
    // Conditional updates that change nothing but lock the row until the unit ends: the order
    // while it is still in WSD_STATE, the truck while it is active.
    static const SqlStatement kHoldOrder;
    static const SqlStatement kHoldTruck;
    // The ten most recently changed dispatches' loading companies and cargo texts: of the
    // user's company, or (administrator, SuCode "99") of every company.
    static const SqlStatement kRecentCompanies;
    static const SqlStatement kRecentCompaniesAll;
    static const SqlStatement kRecentCargoTexts;
    static const SqlStatement kRecentCargoTextsAll;
    static inline const QString Administrator = QStringLiteral("99");

    explicit DispatchStore(Query& query) : query_(query) {}

    // SaveDispatch: the weight limit, the forbidden words (table ForbiddenCode), the checks of
    // ValidateDispatch, on the detailed tab the billing customer (the one picked, or the only
    // customer of the typed name, into CLCODE), then the key ("SDIS" + `now` + `counter`, the
    // counter increased once, and again for every key already taken), the owner's car number and
    // telephone, and in one unit: the truck's order held while it is still "배차중", the truck held
    // while it is active, the loads it carries checked (a whole truck takes one, a shared one
    // asks), and the row written and read back. Of two workstations dispatching one truck, the
    // second waits for the first unit and then finds its load. A refusal or a question writes
    // nothing. A connection lost during the commit is found out by the key. Throws Failure
    // for a tonnage that is not a number and for a failing statement (nothing is written).
    DispatchResult save(const DispatchEntry& entry, const DispatchUser& user, qint32& counter,
                        const QDateTime& now);

    // The row a save writes for the entry with this key, time and owner data.
    static DispatchRecord RecordFor(const DispatchEntry& entry, const DispatchUser& user,
                                    const QString& dpid, const QString& stamp,
                                    const QString& carNumber, const QString& telephone);
    // "SDIS" + "YYYYMMDDhhmmss" + the counter with at least two digits.
    static QString DispatchKey(const QDateTime& now, qint32 counter);

    std::optional<DispatchRecord> load(const QString& dpid);
    // The truck record's kind and the loads it carries.
    TruckLoads truckLoads(const QString& trecode);
    // GET_CODEINFO(info, client code, ''): "CAR_NUM", "CLPHONE", "DRIVER_NM", "CLSAUPNO".
    QString clientInfo(const QString& info, const QString& clientCode);
    QList<RecentCompany> recentCompanies(const QString& suCode);
    QStringList recentCargoTexts(const QString& suCode);

private:
    bool keyInUse(const QString& dpid);
    // The refusal of the detailed tab's billing customer; else none, and `code` is its CLCODE.
    std::optional<DispatchCheck> billingOf(const DispatchEntry& entry, QString& code);
    // Inside the save's unit: holds the truck and its order, or answers why the entry may not
    // be written now (a refusal, a question, or the user's own earlier save found).
    std::optional<DispatchResult> holdTruck(const DispatchEntry& entry, DbTransaction& unit);

    Query& query_;
};
