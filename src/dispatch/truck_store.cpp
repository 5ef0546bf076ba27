/*
 * Reads and writes truck records in SH_TREINFO through four fixed statements. Each method follows
 * the same path: set the statement, bind its values by name, run it, and for a read copy the
 * values out before closing. The field tables of TruckRecord carry values between columns and
 * members, so the loading methods and the insert do not name the members one by one. The methods
 * share one query and each replaces its statement, so none may be called while another is still
 * walking its rows.
 */
#include "dispatch/truck_store.h"

#include "core/query.h"

// SQL pairs the two lists by position, so a column and its parameter must stand at the same place
// in both. A new column needs a line in each list and an entry in TruckRecord::InsertFields, or
// its parameter stays without a value. RESPON_YN closes both lists with a bracket where the other
// lines have a comma; a column added after it must take the bracket over. ZEVNUM is left out
// because the database assigns it.
const SqlStatement TruckStore::kInsert{QStringLiteral("truck_insert"),
                                       {
                                           QStringLiteral(" INSERT INTO SH_TREINFO            "),
                                           QStringLiteral("  (TRECODE,"),
                                           QStringLiteral("   SHCODE,"),
                                           QStringLiteral("   CLCODE,"),
                                           QStringLiteral("   STATUS,"),
                                           QStringLiteral("   DEL_YN,"),
                                           QStringLiteral("   ACTIVE_YN,"),
                                           QStringLiteral("   ACTIVE_CNT,"),
                                           QStringLiteral("   ACTIVE_DATE,"),
                                           QStringLiteral("   START_POI,"),
                                           QStringLiteral("   END_POI,"),
                                           QStringLiteral("   START_DTTM,"),
                                           QStringLiteral("   END_DTTM,"),
                                           QStringLiteral("   START_TYPE,"),
                                           QStringLiteral("   END_TYPE,"),
                                           QStringLiteral("   TRK_TYPE,"),
                                           QStringLiteral("   TRK_TON,"),
                                           QStringLiteral("   EXP_LOAD_TIME,"),
                                           QStringLiteral("   TRK_LENGTH,"),
                                           QStringLiteral("   TRK_HEIGHT,"),
                                           QStringLiteral("   TRK_AREA,"),
                                           QStringLiteral("   TR_METHOD,"),
                                           QStringLiteral("   TR_TYPE,"),
                                           QStringLiteral("   MIX_TYPE,"),
                                           QStringLiteral("   START_X,"),
                                           QStringLiteral("   START_Y,"),
                                           QStringLiteral("   END_X,"),
                                           QStringLiteral("   END_Y,"),
                                           QStringLiteral("   TRY_CLIENT,"),
                                           QStringLiteral("   TRY_DATE,"),
                                           QStringLiteral("   DISP_CNT,"),
                                           QStringLiteral("   DISP_CLCODE,"),
                                           QStringLiteral("   DISP_START_DATE,"),
                                           QStringLiteral("   DISP_END_DATE,"),
                                           QStringLiteral("   DISP_ACC_TYPE,"),
                                           QStringLiteral("   CONFIRM_DATE,"),
                                           QStringLiteral("   SUMARRY_01,"),
                                           QStringLiteral("   SUMARRY_02,"),
                                           QStringLiteral("   SUMARRY_03,"),
                                           QStringLiteral("   SUMARRY_04,"),
                                           QStringLiteral("   SUMARRY_05,"),
                                           QStringLiteral("   SUMARRY_DATE,"),
                                           QStringLiteral("   DRIVER_MOBILE_NO,"),
                                           QStringLiteral("   WS_NEWDATE,"),
                                           QStringLiteral("   WS_EDTDATE,"),
                                           QStringLiteral("   WS_NEWUSER,"),
                                           QStringLiteral("   WS_EDTUSER,"),
                                           QStringLiteral("   AMOUNT,"),
                                           QStringLiteral("   TRY_CNT,"),
                                           QStringLiteral("   CONFIRM_CNT,"),
                                           QStringLiteral("   CANCEL_CNT,"),
                                           QStringLiteral("   DISP_TRANS_AMT,"),
                                           QStringLiteral("   DISP_COMM_AMT,"),
                                           QStringLiteral("   RESPON_YN)"),
                                           QStringLiteral(" VALUES"),
                                           QStringLiteral("  (:TRECODE,"),
                                           QStringLiteral("   :SHCODE,"),
                                           QStringLiteral("   :CLCODE,"),
                                           QStringLiteral("   :STATUS,"),
                                           QStringLiteral("   :DEL_YN,"),
                                           QStringLiteral("   :ACTIVE_YN,"),
                                           QStringLiteral("   :ACTIVE_CNT,"),
                                           QStringLiteral("   :ACTIVE_DATE,"),
                                           QStringLiteral("   :START_POI,"),
                                           QStringLiteral("   :END_POI,"),
                                           QStringLiteral("   :START_DTTM,"),
                                           QStringLiteral("   :END_DTTM,"),
                                           QStringLiteral("   :START_TYPE,"),
                                           QStringLiteral("   :END_TYPE,"),
                                           QStringLiteral("   :TRK_TYPE,"),
                                           QStringLiteral("   :TRK_TON,"),
                                           QStringLiteral("   :EXP_LOAD_TIME,"),
                                           QStringLiteral("   :TRK_LENGTH,"),
                                           QStringLiteral("   :TRK_HEIGHT,"),
                                           QStringLiteral("   :TRK_AREA,"),
                                           QStringLiteral("   :TR_METHOD,"),
                                           QStringLiteral("   :TR_TYPE,"),
                                           QStringLiteral("   :MIX_TYPE,"),
                                           QStringLiteral("   :START_X,"),
                                           QStringLiteral("   :START_Y,"),
                                           QStringLiteral("   :END_X,"),
                                           QStringLiteral("   :END_Y,"),
                                           QStringLiteral("   :TRY_CLIENT,"),
                                           QStringLiteral("   :TRY_DATE,"),
                                           QStringLiteral("   :DISP_CNT,"),
                                           QStringLiteral("   :DISP_CLCODE,"),
                                           QStringLiteral("   :DISP_START_DATE,"),
                                           QStringLiteral("   :DISP_END_DATE,"),
                                           QStringLiteral("   :DISP_ACC_TYPE,"),
                                           QStringLiteral("   :CONFIRM_DATE,"),
                                           QStringLiteral("   :SUMARRY_01,"),
                                           QStringLiteral("   :SUMARRY_02,"),
                                           QStringLiteral("   :SUMARRY_03,"),
                                           QStringLiteral("   :SUMARRY_04,"),
                                           QStringLiteral("   :SUMARRY_05,"),
                                           QStringLiteral("   :SUMARRY_DATE,"),
                                           QStringLiteral("   :DRIVER_MOBILE_NO,"),
                                           QStringLiteral("   :WS_NEWDATE,"),
                                           QStringLiteral("   :WS_EDTDATE,"),
                                           QStringLiteral("   :WS_NEWUSER,"),
                                           QStringLiteral("   :WS_EDTUSER,"),
                                           QStringLiteral("   :AMOUNT,"),
                                           QStringLiteral("   :TRY_CNT,"),
                                           QStringLiteral("   :CONFIRM_CNT,"),
                                           QStringLiteral("   :CANCEL_CNT,"),
                                           QStringLiteral("   :DISP_TRANS_AMT,"),
                                           QStringLiteral("   :DISP_COMM_AMT,"),
                                           QStringLiteral("   :RESPON_YN)"),
                                       }};

// Selects every column because load fills the record from TruckRecord::Fields, which covers the
// whole table. A narrower list would leave ReadFields asking for columns the result lacks.
const SqlStatement TruckStore::kLoad{
    QStringLiteral("truck_load"),
    {QStringLiteral(" Select * From SH_TREINFO "), QStringLiteral("  Where TRECODE = :TRECODE ")}};

// ZEVNUM is assigned by the database as rows are inserted, so sorting by it gives the order of
// posting without relying on the time stamps in the record.
const SqlStatement TruckStore::kOfOrder{QStringLiteral("trucks_of_order"),
                                        {QStringLiteral(" Select * From SH_TREINFO "),
                                         QStringLiteral("  Where SHCODE = :SHCODE "),
                                         QStringLiteral("  Order by ZEVNUM ")}};

// A count without grouping returns exactly one row, with 0 when nothing matches. The alias gives
// that value the name keyInUse reads it by.
const SqlStatement TruckStore::kKeyInUse{
    QStringLiteral("truck_key_in_use"),
    {QStringLiteral(" Select count(*) as KEY_COUNT From SH_TREINFO "),
     QStringLiteral("  Where TRECODE = :TRECODE ")}};

// A missing record is a normal answer here, not a failure: the optional stays empty. The key is
// put into the text given to During, so that text tells which record was being read.
std::optional<TruckRecord> TruckStore::load(const QString& trecode) {
    return During(QStringLiteral("공차 %1 읽기").arg(trecode), [&]() -> std::optional<TruckRecord> {
        query_.SetSQL(kLoad);
        query_.SetString(QStringLiteral("TRECODE"), trecode);
        query_.Open();
        std::optional<TruckRecord> record;
        // Being at the end straight after Open means that no row matched. Only the first row is
        // read, which is enough because TRECODE is the key.
        if (!query_.Eof()) {
            // ReadFields writes into an existing object, so the optional must hold a default
            // record before it is dereferenced.
            record.emplace();
            ReadFields(query_, *record, TruckRecord::Fields());
        }
        // Closing comes after ReadFields, which needs the current row. The record holds its own
        // values by then and does not depend on the open result.
        query_.Close();
        return record;
    });
}

// An order without postings gives an empty list. The list keeps the sequence of the statement, so
// its last entry is the newest posting.
QList<TruckRecord> TruckStore::ofOrder(qint64 orderNumber) {
    return During(QStringLiteral("화물 %1의 공차 읽기").arg(orderNumber), [&] {
        query_.SetSQL(kOfOrder);
        // SHCODE is a text column holding the order's ZEVNUM, so the number is bound as plain
        // digits: order 1234 looks for "1234", with no padding or grouping. A posting must store
        // it in the same form to be found here.
        query_.SetString(QStringLiteral("SHCODE"), QString::number(orderNumber));
        query_.Open();
        QList<TruckRecord> records;
        query_.ForEachRow([&] {
            // A fresh record for each row keeps values of the previous row from carrying over, and
            // makes it possible to move the record into the list instead of copying it.
            TruckRecord record;
            ReadFields(query_, record, TruckRecord::Fields());
            records.append(std::move(record));
        });
        query_.Close();
        return records;
    });
}

// Writes the record as given, without filling in or checking any member. It does not ask keyInUse
// itself, so a caller that wants to know whether the key is free has to ask first. A ZEVNUM set in
// the record is ignored, and the one the database assigns is not written back; load with the same
// TRECODE returns it.
void TruckStore::insert(const TruckRecord& record) {
    During(QStringLiteral("공차 %1 저장").arg(record.TRECODE), [&] {
        query_.SetSQL(kInsert);
        // The statement must be set first, since the parameters being bound are the ones it names.
        // InsertFields is used instead of Fields because the statement has no parameter for
        // ZEVNUM.
        BindFields(query_, record, TruckRecord::InsertFields());
        // An insert returns no rows, so it is executed rather than opened and there is no result
        // to close.
        query_.ExecSQL();
    });
}

// Asks the server for a count instead of loading the record, so no columns of the truck are
// transferred. Unlike the other methods it does not run inside During, so a failure here carries
// no description of the work from this class.
bool TruckStore::keyInUse(const QString& trecode) {
    query_.SetSQL(kKeyInUse);
    query_.SetString(QStringLiteral("TRECODE"), trecode);
    query_.Open();
    // No end-of-rows test is needed because the count statement gives a row even for an unknown
    // key. The comparison must be made before Close, while the row can still be read; counts of 1
    // and above mean the key is taken.
    const bool inUse = query_.FieldByName(QStringLiteral("KEY_COUNT")).AsInteger() > 0;
    query_.Close();
    return inUse;
}
