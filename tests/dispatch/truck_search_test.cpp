// The truck search on the embedded store: the filter lines of the three detailed forms and of the
// keyword, the state clause, the sorts, the fixed-only filter and the cells of the list.
#include "dispatch/truck_search.h"
#include "platform/failure.h"
#include "search_fixture.h"

namespace {

// Runs the truck search over ten trucks that are stored anew for each test. The tests pass a
// filter to the search and compare what its row callback received, in order, with the expected
// keys or cells. Many expectations rest on the charges and activity dates set here, so changing
// one value can reorder lists in several tests. Other tests cover failures, with the rows handed
// over before them, and the formatting helpers that need no store.
class TruckSearchTest : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        // The text holds column assignments, and a column left out keeps the value addTruck gives
        // it. T1's charge of 100,000, on which the sorts and ranges below depend, comes from
        // there.
        addTruck("T1", "START_X = '127.0', START_Y = '37.5', RESPON_YN = 1, "
                       "SUMARRY_01 = 'VIP 고객', SHCODE = '7'");
        addTruck("T2", "AMOUNT = 15000, ACTIVE_DATE = '2026-12-13 11:00:00', TR_METHOD = '006', "
                       "START_POI = '인천 남동구', START_X = '126.7'");
        // T3 combines status 40 with ACTIVE_YN 'N' and is expected among the waiting trucks, while
        // X5 with the status alone and X4 with the mark alone are not.
        addTruck("T3", "AMOUNT = 150000, ACTIVE_DATE = '2026-12-13 09:00:00', STATUS = '40', "
                       "ACTIVE_YN = 'N', TR_METHOD = '002', TRK_TYPE = '002', END_POI = '대구'");
        addTruck("T4", "AMOUNT = 2150, ACTIVE_DATE = '2026-12-13 12:00:00', TR_METHOD = '003'");
        addTruck("T8", "AMOUNT = 0, ACTIVE_DATE = '2026-12-13 08:00:00', TRK_TON = '011', "
                       "MIX_TYPE = '002', START_TYPE = '003', END_TYPE = '005', TR_METHOD = '003', "
                       "CLCODE = '0000114641'");
        // Never listed while waiting: deleted, registered, negotiating, inactive, closed.
        addTruck("X1", "DEL_YN = 'Y'");
        addTruck("X2", "STATUS = '10'");
        addTruck("X3", "STATUS = '30'");
        addTruck("X4", "ACTIVE_YN = 'N'");
        addTruck("X5", "STATUS = '40'");
    }

    // Collects the keys while run calls back, so their order is the search's own. A Failure from
    // run passes through to the caller, which the refusal test relies on.
    QStringList found(const TruckSearchFilter& filter) {
        QStringList keys;
        TruckSearch(dm->ZQuery1).run(filter, Columns({"TRECODE"}), [&](TruckRow&& row) {
            keys.append(row.value(TruckRow::TRECODE));
        });
        return keys;
    }
};

TruckSearchFilter Form(TruckSearchForm form) {
    TruckSearchFilter filter;
    filter.form = form;
    return filter;
}

TEST_F(TruckSearchTest, FiltersOfThePanelsAndTheKeyword) {
    // T8 is the one truck given this owner code, so "relation" and "fixed only" below expect T8
    // alone.
    keepFixed("0000114641");
    // The expected keys are compared as a list, so a case checks the order as well as the
    // selection. The filter is held by value: changing f after an append leaves the earlier case
    // as it was.
    struct Case {
        const char* name;
        TruckSearchFilter filter;
        QStringList expected;
    };
    QList<Case> cases;
    // No keyword: the state clause and the deletion mark; newest activity first.
    cases.append({"plain", TruckSearchFilter(), {"T4", "T2", "T1", "T3", "T8"}});
    {
        // A keyword of spaces counts as none, even with a field chosen: same trucks, same order as
        // "plain".
        TruckSearchFilter blank;
        blank.keyword = "   ";
        blank.keywordField = "START_POI";
        cases.append({"blank keyword", blank, {"T4", "T2", "T1", "T3", "T8"}});
    }
    // A detailed form sorts by the charge.
    cases.append(
        {"full without filters", Form(TruckSearchForm::Full), {"T8", "T4", "T2", "T1", "T3"}});
    {
        TruckSearchFilter f = Form(TruckSearchForm::Full);
        f.method = "001"; // also the records that take any method ("006")
        cases.append({"full method", f, {"T2", "T1"}});
        f.form = TruckSearchForm::Vehicle; // no "006" alternative
        cases.append({"vehicle method", f, {"T1"}});
    }
    {
        TruckSearchFilter f = Form(TruckSearchForm::Full);
        f.startPoi = "인천";
        cases.append({"full start", f, {"T2"}});
        // A start of spaces sets no condition, so the end text alone decides: "대" is found in T3's
        // "대구".
        f.startPoi = "  ";
        f.endPoi = "대";
        cases.append({"full blank start, end", f, {"T3"}});
    }
    {
        TruckSearchFilter f = Form(TruckSearchForm::Tonnage);
        f.amountFrom = 0;
        f.amountTo = 20000; // ignored with lower bound 0
        cases.append({"lower bound 0", f, {"T8", "T4", "T2", "T1", "T3"}});
        f.amountFrom = 10000;
        f.amountTo = 0; // used as it stands
        cases.append({"upper bound 0", f, {}});
        f.form = TruckSearchForm::Vehicle;
        f.amountTo = 120000;
        // From 10000 to 120000 keeps T2 (15000) and T1 (100000); T4 (2150) lies below the range
        // and T3 (150000) above it.
        cases.append({"vehicle range", f, {"T2", "T1"}});
    }
    {
        TruckSearchFilter f = Form(TruckSearchForm::Full);
        f.truckType = "002";
        cases.append({"full type", f, {"T3"}});
        f.form = TruckSearchForm::Tonnage; // no vehicle type in this form
        cases.append({"tonnage ignores type", f, {"T8", "T4", "T2", "T1", "T3"}});
    }
    {
        TruckSearchFilter f = Form(TruckSearchForm::Full);
        f.truckTon = "011";
        f.startType = "003";
        f.endType = "005";
        f.mixType = "002";
        cases.append({"full codes", f, {"T8"}});
        f.truckTon = "전체";
        // The start and end codes from the previous case still apply. T8 has them, but its mixing
        // code is 002, not 001, so nothing is left.
        f.mixType = "001";
        cases.append({"full codes without match", f, {}});
    }
    // Leaves the form at its default, so keyword results come by newest activity: "charge prefix"
    // expects T2 (11:00) before T3 (09:00).
    auto keyword = [](const char* field, const char* text) {
        TruckSearchFilter f;
        f.keywordField = field;
        f.keyword = text;
        return f;
    };
    // The charge is matched from its start: 15000 and 150000, not 2150.
    cases.append({"charge prefix", keyword("AMOUNT", "15"), {"T2", "T3"}});
    cases.append({"owner name", keyword("CLNAME", "이차"), {"T8"}});
    // Unlike the charge, the date is matched inside its text: "05-10" is the tail of the owner's
    // date, shown as 26-05-10 in the cell test.
    cases.append({"owner's insurance start", keyword("CLCAR_SDATE", "05-10"), {"T8"}});
    cases.append({"owner's insurance sum", keyword("CLCAR_PRICE", "7000"), {"T8"}});
    // The record stores a code, 011 for T8, yet the keyword is part of a name, so the match has to
    // go through the name belonging to the code. The cases for method, days, vehicle type and
    // mixing work the same way.
    cases.append({"tonnage by name", keyword("TRK_TON", "추레"), {"T8"}});
    cases.append({"method by name", keyword("TR_METHOD", "수작"), {"T3"}});
    cases.append({"start day by name", keyword("START_TYPE_STR", "내일"), {"T8"}});
    cases.append({"arrival day by name", keyword("END_TYPE_STR", "월착"), {"T8"}});
    cases.append({"vehicle type by name", keyword("TRK_TYPE", "윙바디"), {"T3"}});
    cases.append({"mixing by name", keyword("MIX_TYPE", "혼적"), {"T8"}});
    cases.append({"other field", keyword("START_POI", "인천"), {"T2"}});
    cases.append({"keyword 1", keyword("키워드1", "VIP"), {"T1"}});
    cases.append({"relation", keyword("CAR_GUBUN", "고정"), {"T8"}});
    {
        TruckSearchFilter f;
        f.fixedOnly = true;
        cases.append({"fixed only", f, {"T8"}});
    }
    {
        TruckSearchFilter f;
        // A given state replaces the waiting clause: X2 and X3, left out of all the lists above,
        // are now the sole results.
        f.state = "10";
        cases.append({"registered", f, {"X2"}});
        f.state = "30";
        cases.append({"negotiating", f, {"X3"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.filter), c.expected);
    }
}

TEST_F(TruckSearchTest, KeywordFieldThatIsNotAPlainNameIsRefused) {
    for (const char* hostile :
         {"AMOUNT; DROP TABLE SH_TREINFO", "START_POI = START_POI or 1", "a.STATUS--", ""}) {
        SCOPED_TRACE(hostile);
        TruckSearchFilter filter;
        filter.keywordField = hostile;
        // The keyword must not be blank, since a blank one sets no condition.
        filter.keyword = "1";
        EXPECT_THROW(found(filter), Failure);
    }
    // Five T and five X trucks: the table still exists and has lost no row.
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "10");
    // The query is usable afterwards.
    EXPECT_EQ(found(TruckSearchFilter()).size(), 5);
}

TEST_F(TruckSearchTest, CellsFollowTheLayout) {
    // The second list gives the kinds by position, so both lists must stay equally long and in
    // step. The cell indexes below follow the same order, for example 3 for AMOUNT and 6 for
    // CAR_GUBUN.
    const LayoutColumns columns =
        Columns({"TRECODE", "TR_GPS", "ACTIVE_DATE", "AMOUNT", "CLCAR_PRICE", "", "CAR_GUBUN",
                 "START_TYPE_STR", "CLCAR_SDATE", "CLNAME"},
                {"", "", "", "wdtFloat", "wdtFloat", "wdtFloat", "", "", "", ""});
    // Here the other owner is the fixed one, so T2 shows "고정" and T8's cell stays empty, the
    // reverse of the filter test.
    keepFixed("0000114640");
    QList<TruckRow> rows;
    // Starts at -1 so that a count callback that was never made differs from a count of 0.
    int counted = -1;
    const int count =
        TruckSearch(dm->ZQuery1)
            .run(
                Form(TruckSearchForm::Full), columns, [&](TruckRow&& row) { rows.append(row); },
                [&](int total) { counted = total; });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(counted, 5);
    // Stops the test on a wrong size, because the rows are indexed from here on.
    ASSERT_EQ(rows.size(), 5);

    // The detailed form sorts by charge, which fixes the indexes: T8 (0), T4 (2150), T2 (15000),
    // T1 (100000), T3 (150000). T8's charge of 0 gives an empty cell.
    const TruckRow& t8 = rows[0];
    EXPECT_EQ(t8.cells.toList(), QStringList({"T8", "", "26-12-13 08:00", "", "70,000,000", "", "",
                                              "내일", "26-05-10", "이차주"}));
    EXPECT_FALSE(t8.responsible());
    // CLCODE is not among the layout's columns: value() reads the record's fields independently of
    // the cells.
    EXPECT_EQ(t8.value(TruckRow::CLCODE), "0000114641");
    EXPECT_EQ(t8.value(TruckRow::CLCAR_NUMBER), "부산85아4321");

    const TruckRow& t2 = rows[2]; // one coordinate only
    EXPECT_EQ(t2.cells.at(0), "T2");
    EXPECT_EQ(t2.cells.at(1), "");
    EXPECT_EQ(t2.cells.at(3), "15,000");
    EXPECT_EQ(t2.cells.at(6), "고정");

    const TruckRow& t1 = rows[3];
    EXPECT_EQ(t1.cells.at(0), "T1");
    // T1 has both START_X and START_Y, which the position text requires.
    EXPECT_EQ(t1.cells.at(1), "위치확인");
    EXPECT_EQ(t1.cells.at(3), "100,000");
    EXPECT_TRUE(t1.responsible());
    EXPECT_EQ(t1.value(TruckRow::TRK_TON), "005");
    EXPECT_EQ(t1.value(TruckRow::SHCODE), "7");
    EXPECT_EQ(t1.value(TruckRow::CLNAME), "박기사");
}

TEST_F(TruckSearchTest, LayoutFieldTheSearchDoesNotReturnFails) {
    QStringList handed;
    EXPECT_THROW(TruckSearch(dm->ZQuery1)
                     .run(TruckSearchFilter(), Columns({"TRECODE", "NO_SUCH_FIELD"}),
                          [&](TruckRow&& row) { handed.append(row.value(TruckRow::TRECODE)); }),
                 Failure);
    // The unknown field is reported before any row is handed over, unlike the faulty number below,
    // which is met row by row. The list must be empty here because the second search appends to
    // it.
    EXPECT_TRUE(handed.isEmpty());

    // A "wdtFloat" column whose text is no number.
    execute("Update SH_TREINFO set SUMARRY_02 = '12000' Where TRECODE <> 'T1'");
    // By charge T1 comes fourth, so T8, T4 and T2 are handed over first and T3 is never reached.
    execute("Update SH_TREINFO set SUMARRY_02 = '만원' Where TRECODE = 'T1'");
    int counted = -1;
    EXPECT_THROW(TruckSearch(dm->ZQuery1)
                     .run(
                         Form(TruckSearchForm::Full),
                         Columns({"TRECODE", "SUMARRY_02"}, {"", "wdtFloat"}),
                         [&](TruckRow&& row) { handed.append(row.value(TruckRow::TRECODE)); },
                         [&](int rows) { counted = rows; }),
                 Failure);
    // The rows before the faulty one were handed over.
    EXPECT_EQ(handed, QStringList({"T8", "T4", "T2"}));
    // The count callback is made even though the search fails, with the number of rows already
    // handed over.
    EXPECT_EQ(counted, 3);
}

TEST_F(TruckSearchTest, SortFollowsThePanelOfEachSearch) {
    EXPECT_EQ(found(Form(TruckSearchForm::Vehicle)), QStringList({"T8", "T4", "T2", "T1", "T3"}));
    EXPECT_EQ(found(TruckSearchFilter()), QStringList({"T4", "T2", "T1", "T3", "T8"}));
}

TEST(TruckSearchTexts, LabelsAndFloats) {
    EXPECT_EQ(TruckSearch::CountLabel(12), "건수(12)건");
    // The cell drops the century and the seconds.
    EXPECT_EQ(TruckSearch::ActiveDateCell("2024-05-01 13:45:10"), "24-05-01 13:45");
    EXPECT_EQ(TruckSearch::ActiveDateCell(""), "");
    // Values are rounded to two decimals before the zero check and the grouping: -0.001 becomes
    // zero and so an empty text, and 999.999 becomes 1,000. Trailing zeros and the zero before the
    // point are left out, as in ".5".
    const std::pair<double, const char*> floats[] = {
        {0, ""},        {1234.5, "1,234.5"},    {-1234.567, "-1,234.57"},
        {0.5, ".5"},    {1000000, "1,000,000"}, {999.999, "1,000"},
        {12.3, "12.3"}, {-0.001, ""},           {100, "100"}};
    for (const auto& [value, text] : floats)
        EXPECT_EQ(FormatGridFloat(value), QString::fromUtf8(text)) << value;
}

} // namespace
