// The layout store with its own statements, on the company database and the local layout file.
#include "core/query.h"
#include "layout/layout_store.h"
#include "service_fixture.h"

namespace {

// A layout row with a different value in every column; the number columns that the record
// keeps as text get numbers, as a server's integer column takes no other text.
LayoutRow DistinctRow(const QString& subCode, const QString& field, qint64 position,
                      qint64 saleClass) {
    LayoutRow row;
    int n = 0;
    for (const RecordField<LayoutRow>& column : LayoutStore::Fields()) {
        ++n;
        std::visit(
            [&](auto member) {
                using Value = std::decay_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    row.*member = qstrcmp(column.column, "ZEVGROUPNUM") == 0 ||
                                          qstrcmp(column.column, "ZEVTABNUM") == 0
                                      ? QString::number(1000 + n)
                                      : QStringLiteral("값%1").arg(n);
                else if constexpr (std::is_same_v<Value, qint64>)
                    row.*member = 100 + n;
                else if constexpr (std::is_same_v<Value, bool>)
                    row.*member = n % 2 == 0;
            },
            column.member);
    }
    row.SubCode = subCode;
    row.ZevFieldName = field;
    row.ZevPosition = position;
    row.ZevSale_Class = saleClass;
    return row;
}

using LayoutStoreTest = ServiceFixture;

TEST_F(LayoutStoreTest, RowsOfAGridReadBackEqualInDisplayOrderUpToTheClass) {
    execute("Delete From ZevFormEnv");
    LayoutStore store(dm->ZQuery1);
    const LayoutRow third = DistinctRow("900", "C", 3, 0);
    const LayoutRow first = DistinctRow("900", "A", 1, -1);
    const LayoutRow hidden = DistinctRow("900", "B", 2, 1);
    const LayoutRow otherGrid = DistinctRow("901", "A", 1, 0);
    for (const LayoutRow& row : {third, first, hidden, otherGrid})
        store.insert(row);
    EXPECT_EQ(store.rowsOfGrid("900", 0), (std::vector<LayoutRow>{first, third}));
    EXPECT_EQ(store.rowsOfGrid("900", 1), (std::vector<LayoutRow>{first, hidden, third}));
    EXPECT_TRUE(store.rowsOfGrid("902", 5).empty());
}

TEST_F(LayoutStoreTest, SharedRowsAndTheirNextNumbers) {
    dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
    dm->SQLITEDB.open();
    LayoutStore store(dm->Q_SQLLITE);
    EXPECT_FALSE(store.hasSharedRow("127", "WSD_INET"));
    EXPECT_EQ(store.nextSharedNumbers("127").fieldCode, 1);
    EXPECT_EQ(store.nextSharedNumbers("127").position, 1);

    LayoutRow own = DistinctRow("127", "WSD_INET", 40, 0);
    own.UserNO = "07";
    own.ZevFCode = 70;
    store.insert(own);
    EXPECT_FALSE(store.hasSharedRow("127", "WSD_INET")) << "another user's row is not shared";

    LayoutRow shared = DistinctRow("127", "OTHER", 9, 0);
    shared.UserNO = "00";
    shared.ZevFCode = 4;
    store.insert(shared);
    EXPECT_TRUE(store.hasSharedRow("127", "OTHER"));
    const LayoutStore::Numbers next = store.nextSharedNumbers("127");
    EXPECT_EQ(next.fieldCode, 5);
    EXPECT_EQ(next.position, 10);
}

} // namespace
