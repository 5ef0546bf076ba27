// Every statement of the truck and forwarder stores, as the service's SQL Server receives it,
// run on the embedded store with its parameters bound: the schema and the dialect must take
// them and give the rows the stores read.
#include "core/code_tables.h"
#include "core/query.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/truck_posting.h"
#include "dispatch/truck_store.h"
#include "platform/failure.h"
#include "service_fixture.h"

namespace {

class StatementsTest : public ServiceFixture {
protected:
    Query& query() { return dm->ZQuery1; }
};

TEST_F(StatementsTest, TruckStatementsRun) {
    // The insert names every column but ZEVNUM, once each, in the record's order.
    QStringList named;
    for (const RecordField<TruckRecord>& field : TruckRecord::InsertFields())
        named.append(QString::fromLatin1(field.column));
    const QString insert = TruckStore::kInsert.lines.join(u'\n');
    for (const QString& column : named)
        EXPECT_EQ(insert.count(QStringLiteral(":") + column + u')') +
                      insert.count(QStringLiteral(":") + column + u','),
                  1)
            << column.toStdString();
    // Every column of the table but ZEVNUM: none left out of the insert.
    Query columns(dm->KUVCRMDB);
    columns.AddLine("Select * From SH_TREINFO Where 1 = 0");
    columns.Open();
    QStringList table;
    for (const QString& column : columns.FieldNames())
        if (column.compare("ZEVNUM", Qt::CaseInsensitive) != 0)
            table.append(column.toUpper());
    QStringList inserted;
    for (const QString& column : named)
        inserted.append(column.toUpper());
    table.sort();
    inserted.sort();
    EXPECT_EQ(inserted, table);

    TruckRecord record;
    record.TRECODE = "STRE2026121308000001";
    record.SHCODE = "77";
    record.STATUS = "20";
    record.DEL_YN = "N";
    record.ACTIVE_YN = "Y";
    record.AMOUNT = 150000;
    record.DISP_TRANS_AMT = 1500.5;
    record.RESPON_YN = true;
    record.SUMARRY_05 = "요약";
    TruckStore store(query());
    const int before = scalar("Select count(*) From SH_TREINFO").toInt();
    store.insert(record);
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO").toInt(), before + 1);

    const std::optional<TruckRecord> loaded = store.load(record.TRECODE);
    ASSERT_TRUE(loaded.has_value());
    record.ZEVNUM = loaded->ZEVNUM;
    EXPECT_EQ(*loaded, record);
    EXPECT_FALSE(store.load("STRE-없음").has_value());
    EXPECT_EQ(store.ofOrder(77).size(), 1);
    EXPECT_TRUE(store.keyInUse(record.TRECODE));
    EXPECT_FALSE(store.keyInUse("STRE2026121308000002"));
    // The key is unique in the store.
    EXPECT_THROW(store.insert(record), Failure);
}

TEST_F(StatementsTest, OrderStateStatementChangesOnlyWaitingOrders) {
    execute("Delete From SH_KUVDSALE");
    execute("Insert into SH_KUVDSALE (WSD_DATE, WSD_STATE) Values ('2026-12-01', '대기중')");
    execute("Insert into SH_KUVDSALE (WSD_DATE, WSD_STATE) Values ('2026-12-01', '완료')");
    for (const QString& state : {QStringLiteral("대기중"), QStringLiteral("완료")}) {
        query().SetSQL(TruckPosting::kOrderDispatching);
        query().SetString("WSD_STATE", "배차중");
        query().SetInteger(
            "Zevnum", scalar("Select ZEVNUM From SH_KUVDSALE Where WSD_STATE = '" + state + "'")
                          .toLongLong());
        query().SetString("WAITING_STATE", "대기중");
        query().ExecSQL();
    }
    EXPECT_EQ(joined("Select WSD_STATE From SH_KUVDSALE Order by ZEVNUM"), "배차중|완료");
}

TEST_F(StatementsTest, SearchAndLookupRun) {
    // The search with both optional lines.
    query().SetSQL(ForwarderCargoSearch::kSearchForwarderCargo);
    query().AddLine(" and WSD_LOADAREA like :WSD_LOADAREA ");
    query().AddLine(" and WSD_STATE = :WSD_STATE ");
    query().SetString("WSD_DATE1", "2000-01-01");
    query().SetString("WSD_DATE2", "2999-12-31");
    query().SetString("WSD_LOADAREA", "%%");
    query().SetString("WSD_STATE", "대기중");
    query().Open();
    for (const char* field : ListedOrder::TextFields)
        EXPECT_GE(query().FieldIndex(QString::fromLatin1(field)), 0) << field;
    EXPECT_GT(query().RecordCount(), 0);
    query().Close();

    query().SetSQL(kDayClassCode);
    query().SetString("DACLASS", "004");
    query().SetString("DANAME", "혼적");
    query().Open();
    EXPECT_EQ(query().FieldByName("DACODE").AsString(), "002");
    query().Close();
}

} // namespace
