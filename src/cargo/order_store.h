#pragma once

#include "cargo/cargo_order.h"
#include "cargo/order_list.h"
#include "core/record_fields.h"
#include "core/sql_statement.h"

#include <functional>
#include <optional>
#include <span>

// Which orders a list shows: one shipper's orders of a date range, optionally those whose
// search field contains a text, and optionally those whose narrowing field equals a value.
struct OrderSearch {
    QString shipperCode;
    QString dateFrom; // "YYYY-MM-DD", inclusive
    QString dateTo;
    QString searchField; // a column name; empty: no text search
    QString searchText;
    QString narrowField; // a column name; empty: no narrowing
    QString narrowValue;
};

// The shipper's orders in SH_KUVDSALE, on the query it is given.
class OrderStore {
public:
    using StateReceiver = std::function<void(qint64 number, const QString& state)>;
    using ListedOrderReceiver = std::function<void(ListedOrder&& order)>;

    static inline const SqlStatement kLoad{
        QStringLiteral("order_load"),
        {QStringLiteral("Select * From SH_KUVDSALE"), QStringLiteral("Where Zevnum = :ZEVNum")}};
    static inline const SqlStatement kInsert{
        QStringLiteral("order_insert"),
        {QStringLiteral("Insert into SH_KUVDSALE"),
         QStringLiteral(
             "(WSD_DATE, WSD_NUM, WSD_SEQ, WSD_STATE, CU_CODE, CU_NAME, WSD_LoadArea_Tel, "
             "WSD_LoadArea, WSD_QuitArea, WSD_LoadArea2, WSD_QuitArea2, WSD_BIGO, WSD_AMT, "
             "WSD_CarType, WSD_TonQty, WSD_CNT, WSD_AccType, WSD_Weight, WSD_Gubun, "
             "WSD_Width, WSD_Gubun2, WSD_Load_Method, WSD_Load_Gubun, WSD_Load_Time, "
             "WSD_Load_Min, WSD_Quit_Method, WSD_Quit_Gubun, WSD_Quit_Time, WSD_Quit_Min, "
             "WSD_Load_Date, WSD_Load_AMPM, WSD_Load_Hour, WSD_Quit_Date, WSD_Quit_AMPM, "
             "WSD_Quit_Hour, WS_NEWDATE, WS_NEWUSER, WS_EDTDATE, WS_EDTUSER, WSD_SAVEKEY)"),
         QStringLiteral("VALUES"),
         QStringLiteral("(:WSD_DATE, :WSD_NUM, :WSD_SEQ, :WSD_STATE, :CU_CODE, :CU_NAME, "
                        ":WSD_LoadArea_Tel, :WSD_LoadArea, :WSD_QuitArea, :WSD_LoadArea2, "
                        ":WSD_QuitArea2, :WSD_BIGO, :WSD_AMT, :WSD_CarType, :WSD_TonQty, :WSD_CNT, "
                        ":WSD_AccType, :WSD_Weight, :WSD_Gubun, :WSD_Width, :WSD_Gubun2, "
                        ":WSD_Load_Method, :WSD_Load_Gubun, :WSD_Load_Time, :WSD_Load_Min, "
                        ":WSD_Quit_Method, :WSD_Quit_Gubun, :WSD_Quit_Time, :WSD_Quit_Min, "
                        ":WSD_Load_Date, :WSD_Load_AMPM, :WSD_Load_Hour, :WSD_Quit_Date, "
                        ":WSD_Quit_AMPM, :WSD_Quit_Hour, :WS_NEWDATE, :WS_NEWUSER, :WS_EDTDATE, "
                        ":WS_EDTUSER, NULLIF(:WSD_SAVEKEY, ''))")}};
    // The order a save inserted, by the key of that save.
    static inline const SqlStatement kNumberOfSave{
        QStringLiteral("order_number_of_save"),
        {QStringLiteral("Select ZEVNUM From SH_KUVDSALE"),
         QStringLiteral("Where WSD_SAVEKEY = :WSD_SAVEKEY")}};
    static inline const SqlStatement kUpdate{
        QStringLiteral("order_update"),
        {QStringLiteral("update SH_KUVDSALE set"),
         QStringLiteral("WSD_LoadArea_Tel = :WSD_LoadArea_Tel,"),
         QStringLiteral("WSD_LoadArea = :WSD_LoadArea,"),
         QStringLiteral("WSD_QuitArea = :WSD_QuitArea,"),
         QStringLiteral("WSD_LoadArea2 = :WSD_LoadArea2,"),
         QStringLiteral("WSD_QuitArea2 = :WSD_QuitArea2,"),
         QStringLiteral("WSD_BIGO = :WSD_BIGO,"),
         QStringLiteral("WSD_AMT = :WSD_AMT,"),
         QStringLiteral("WSD_CarType = :WSD_CarType,"),
         QStringLiteral("WSD_TonQty = :WSD_TonQty,"),
         QStringLiteral("WSD_CNT = :WSD_CNT,"),
         QStringLiteral("WSD_AccType = :WSD_AccType,"),
         QStringLiteral("WSD_Weight = :WSD_Weight,"),
         QStringLiteral("WSD_Gubun = :WSD_Gubun,"),
         QStringLiteral("WSD_Width = :WSD_Width,"),
         QStringLiteral("WSD_Gubun2 = :WSD_Gubun2,"),
         QStringLiteral("WSD_Load_Method = :WSD_Load_Method,"),
         QStringLiteral("WSD_Load_Gubun = :WSD_Load_Gubun,"),
         QStringLiteral("WSD_Load_Time = :WSD_Load_Time,"),
         QStringLiteral("WSD_Load_Min = :WSD_Load_Min,"),
         QStringLiteral("WSD_Quit_Method = :WSD_Quit_Method,"),
         QStringLiteral("WSD_Quit_Gubun = :WSD_Quit_Gubun,"),
         QStringLiteral("WSD_Quit_Time = :WSD_Quit_Time,"),
         QStringLiteral("WSD_Quit_Min = :WSD_Quit_Min,"),
         QStringLiteral("WSD_Load_Date = :WSD_Load_Date,"),
         QStringLiteral("WSD_Load_AMPM = :WSD_Load_AMPM,"),
         QStringLiteral("WSD_Load_Hour = :WSD_Load_Hour,"),
         QStringLiteral("WSD_Quit_Date = :WSD_Quit_Date,"),
         QStringLiteral("WSD_Quit_AMPM = :WSD_Quit_AMPM,"),
         QStringLiteral("WSD_Quit_Hour = :WSD_Quit_Hour,"),
         QStringLiteral("WS_EDTDATE = :WS_EDTDATE,"),
         QStringLiteral("WS_EDTUSER = :WS_EDTUSER"),
         QStringLiteral("where ZEVNUM = :ZEVNUM")}};
    // Takes the order's row for a unit of work that changes it: what another unit wrote to it is
    // committed (or undone) before this one goes on.
    static inline const SqlStatement kLockForChange{
        QStringLiteral("order_lock"),
        {QStringLiteral("update SH_KUVDSALE set WS_EDTDATE = WS_EDTDATE"),
         QStringLiteral("where ZEVNUM = :ZEVNUM")}};
    static inline const SqlStatement kSearch{QStringLiteral("order_search"),
                                             {QStringLiteral("Select * From SH_KUVDSALE"),
                                              QStringLiteral("Where CU_CODE   = :CU_CODE"),
                                              QStringLiteral("and WSD_DATE >= :WSD_DATE1"),
                                              QStringLiteral("and WSD_DATE <= :WSD_DATE2")},
                                             SqlStatement::Search};
    // The stored states of listed orders, by number: "Select ZEVNUM, WSD_STATE From
    // SH_KUVDSALE" / "Where ZEVNUM in (:ZEVNUM_1, ..., :ZEVNUM_<kStateKeys>)". The numbers are
    // bound, never written into the text, and one text serves every run. Built at its first use,
    // not at every start of the program: the text of a thousand places is some 15 KB.
    static const SqlStatement& States();
    // Numbers bound in one run of States(): below the 2,100 values that SQL Server binds in one
    // statement, and far below PostgreSQL's 65,535 and the embedded store's 32,766.
    static constexpr int kStateKeys = 1000;
    // The stored states of one shipper's orders of a date range: a list longer than one run of
    // States() is read in one statement over its search's shipper and dates, which no order
    // changes, rather than key by key. The shipper index holds the state, so that this reads
    // the index alone.
    static inline const SqlStatement kRangeStates{
        QStringLiteral("order_range_states"),
        {QStringLiteral("Select ZEVNUM, WSD_STATE From SH_KUVDSALE"),
         QStringLiteral("Where CU_CODE   = :CU_CODE"), QStringLiteral("and WSD_DATE >= :WSD_DATE1"),
         QStringLiteral("and WSD_DATE <= :WSD_DATE2")},
        SqlStatement::Search};
    // Every column of the record; the insert and the update take the ones their text names.
    static std::span<const RecordField<CargoOrder>> Fields();

    explicit OrderStore(Query& query) : query_(query) {}

    // The order with this number; none when no row has it.
    std::optional<CargoOrder> load(qint64 number);
    // Inserts the order as a new row (ZEVNUM is the database's). Throws Failure, marked
    // KeyTaken when its WSD_SAVEKEY is stored already.
    void insert(const CargoOrder& order);
    // The number of the order inserted by the save with this key; none when no row has it.
    std::optional<qint64> numberOfSave(const QString& saveKey);
    // Rewrites the editable columns of the order's row; WSD_DATE, the shipper, the state and the
    // creation stamp stay.
    void update(const CargoOrder& order);
    // Takes the order's row until the unit of work ends (kLockForChange).
    void lockForChange(qint64 number);
    // Runs the search and hands each order found to `row` as the lists keep it, in the order
    // returned; answers the number of rows. Closes the query.
    int search(const OrderSearch& search, const ListedOrderReceiver& row);
    // Adds the search's text and narrowing lines to a statement that filters on the shipper and
    // dates as kSearch does (:CU_CODE, :WSD_DATE1, :WSD_DATE2), and binds them all.
    static void AddFilters(Query& query, const OrderSearch& search);
    // Hands the stored state of each order of `numbers` to `state`, in no particular order; an
    // order no longer stored is left out. Runs States() once per kStateKeys numbers. Closes the
    // query.
    void states(std::span<const qint64> numbers, const StateReceiver& state);
    // Hands the stored state of every order of the search's shipper and date range to `state`,
    // in no particular order, whatever its text search and narrowing. Closes the query.
    void rangeStates(const OrderSearch& search, const StateReceiver& state);

private:
    // Runs the statement set on the query and hands each row's number and state to `state`.
    void readStates(const StateReceiver& state);

    Query& query_;
};

// Hands each row of the open query to `row` as a listed order; answers the number of rows.
// Closes the query.
int ReadListedOrders(Query& query, const OrderStore::ListedOrderReceiver& row);
