// The grid builder on layout rows of the embedded company database, building a real grid.
#include "core/query.h"
#include "core/session_context.h"
#include "layout/gui/layout_grid.h"
#include "layout/gui/layout_list_model.h"
#include "layout/layout_store.h"
#include "layout/pick_lists.h"
#include "service_fixture.h"
#include "ui/clock.h"
#include "ui/grid.h"

#include <algorithm>
#include <functional>

namespace {

constexpr auto kGrid = "900";

// A list as one readable text for comparisons: each entry in angle brackets, so that an empty
// entry shows.
std::string Joined(const QStringList& entries) {
    QString text;
    for (const QString& entry : entries)
        text += u'<' + entry + u'>';
    return text.toStdString();
}

// A visible, read-only, centred text column of grid 900.
LayoutRow Row(const QString& field, qint64 position) {
    LayoutRow row;
    row.UserNO = "00";
    row.SubCode = kGrid;
    row.ZevFieldName = field;
    row.ZevCaption = field + " 제목";
    row.ZevPosition = position;
    row.ZevFormWidth = 70 + position;
    row.ZevReadOnly = "Y";
    row.ZevFormAlign = "C";
    row.ZevGridVisible = "Y";
    return row;
}

class LayoutGridTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        execute("Delete From ZevFormEnv");
        execute("Create Table PICK_SOURCE (PKCLASS TEXT, PKCODE TEXT, PKNAME TEXT)");
        execute("Insert Into PICK_SOURCE Values ('A', '01', '나중'), ('A', '02', '가운데'), "
                "('A', '03', ''), ('A', '04', NULL), ('B', '01', '다른반'), ('B', '02', '끝반')");
        Clock::Fix(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    }
    void TearDown() override {
        Clock::Release();
        ServiceFixture::TearDown();
    }

    void add(const LayoutRow& row) { LayoutStore(dm->ZQuery3).insert(row); }
    void build(const QString& subCode = kGrid) {
        BuildLayoutGrid(subCode, grid, dm->ZQuery1, dm->ZQuery2, dm->QZEVPUB);
    }
    // What the builder may not touch: the user table that a pasted name could reach.
    QString users() { return scalar("Select Count(*) From CUST"); }

    Grid grid;
    LayoutRegistry& registry = LayoutRegistry::instance();
};

TEST_F(LayoutGridTest, NoRowsLeaveNoColumnsButTheLineColours) {
    add(Row("OLD_A", 1));
    add(Row("OLD_B", 2));
    build();
    grid.appendRow();
    grid.setHeaderHeight(44);
    ASSERT_EQ(registry.LastIndex, 1);

    build("901");
    EXPECT_EQ(grid.columnCount(), 0);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(registry.LastIndex, -1);
    EXPECT_EQ(grid.headerHeight(), 44) << "set only with a column";
    EXPECT_EQ(grid.lineColor(), QColor(0x808080));
    EXPECT_EQ(grid.titleColor(), QColor(0xEEEEEE));
    EXPECT_EQ(grid.indicatorColor(), QColor(0xEEEEEE));
    EXPECT_EQ(registry.FieldNames[0], "OLD_A") << "entries above LastIndex are left alone";
}

// One build of one row per case; column i belongs to case i.
TEST_F(LayoutGridTest, EachRowGivesOneColumnDescribedByIt) {
    struct Case {
        const char* name;
        std::function<void(LayoutRow&)> change;
        std::function<void(const GridColumn&)> check;
    };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const std::vector<Case> cases{
        {"plain", [](LayoutRow&) {},
         [](const GridColumn& c) {
             EXPECT_EQ(c.caption, "PLAIN 제목");
             EXPECT_EQ(c.titleColor, QColor(0xEEEEEE));
             EXPECT_EQ(c.titleAlignment, Qt::AlignCenter);
             EXPECT_TRUE(c.titleClickable);
             EXPECT_TRUE(c.hangulInput);
             EXPECT_EQ(c.width, 71);
             EXPECT_EQ(c.dataWidth, 71);
             EXPECT_TRUE(c.readOnly);
             EXPECT_EQ(c.color, QColor(0xC0C0C0));
             EXPECT_TRUE(c.visible);
             EXPECT_EQ(c.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
             EXPECT_EQ(c.dataType, "wdtString");
             EXPECT_EQ(c.editStyle, "wesDefault");
             EXPECT_EQ(c.listItemCount, 30);
             EXPECT_FALSE(c.editButton);
             EXPECT_TRUE(c.pickItems.isEmpty());
             EXPECT_TRUE(c.defaultValue.isEmpty());
         }},
        {"align L", [](LayoutRow& r) { r.ZevFormAlign = "L"; },
         [](const GridColumn& c) { EXPECT_EQ(c.alignment, Qt::AlignLeft | Qt::AlignVCenter); }},
        {"align R", [](LayoutRow& r) { r.ZevFormAlign = "R"; },
         [&](const GridColumn& c) { EXPECT_EQ(c.alignment, right); }},
        {"align empty", [](LayoutRow& r) { r.ZevFormAlign = ""; },
         [&](const GridColumn& c) { EXPECT_EQ(c.alignment, right); }},
        {"align l", [](LayoutRow& r) { r.ZevFormAlign = "l"; },
         [&](const GridColumn& c) { EXPECT_EQ(c.alignment, right); }},
        {"align c", [](LayoutRow& r) { r.ZevFormAlign = "c"; },
         [&](const GridColumn& c) { EXPECT_EQ(c.alignment, right); }},
        {"visible y", [](LayoutRow& r) { r.ZevGridVisible = "y"; },
         [](const GridColumn& c) { EXPECT_FALSE(c.visible); }},
        {"visible N", [](LayoutRow& r) { r.ZevGridVisible = "N"; },
         [](const GridColumn& c) { EXPECT_FALSE(c.visible); }},
        {"band", [](LayoutRow& r) { r.cxBandUse = true; },
         [](const GridColumn& c) { EXPECT_FALSE(c.visible); }},
        {"read-only y", [](LayoutRow& r) { r.ZevReadOnly = "y"; },
         [](const GridColumn& c) {
             EXPECT_FALSE(c.readOnly);
             EXPECT_EQ(c.color, QColor(0xFFFFFF));
         }},
        {"read-only empty", [](LayoutRow& r) { r.ZevReadOnly = ""; },
         [](const GridColumn& c) { EXPECT_FALSE(c.readOnly); }},
        {"button", [](LayoutRow& r) { r.ZevFButton = true; },
         [](const GridColumn& c) { EXPECT_TRUE(c.editButton); }},
        {"float", [](LayoutRow& r) { r.ZevDataType = "wdtFloat"; },
         [](const GridColumn& c) { EXPECT_EQ(c.dataType, "wdtString"); }},
        {"bool", [](LayoutRow& r) { r.ZevDataType = "wdtBool"; },
         [](const GridColumn& c) {
             EXPECT_EQ(c.dataType, "wdtBool");
             EXPECT_FALSE(c.ctl3D);
         }},
        {"date", [](LayoutRow& r) { r.ZevDataType = "wdtDate"; },
         [](const GridColumn& c) {
             EXPECT_EQ(c.dataType, "wdtDate");
             EXPECT_EQ(c.editFormat, "YYYY-MM-DD");
         }},
        {"long", [](LayoutRow& r) { r.ZevDataType = "wdtLong"; },
         [](const GridColumn& c) { EXPECT_EQ(c.dataType, "wdtLong"); }},
        {"type in lower case", [](LayoutRow& r) { r.ZevDataType = "wdtdate"; },
         [](const GridColumn& c) { EXPECT_EQ(c.dataType, "wdtString"); }},
        {"unknown type", [](LayoutRow& r) { r.ZevDataType = "wdtInteger"; },
         [](const GridColumn& c) { EXPECT_EQ(c.dataType, "wdtString"); }},
        {"memo", [](LayoutRow& r) { r.ZevEditStyle = "wesMemo"; },
         [](const GridColumn& c) {
             EXPECT_EQ(c.editStyle, "wesMemo");
             EXPECT_EQ(c.marginTop, 4);
             EXPECT_EQ(c.marginBottom, 3);
             EXPECT_EQ(c.alignment, Qt::AlignHCenter | Qt::AlignTop);
         }},
        {"pick list editor", [](LayoutRow& r) { r.ZevEditStyle = "wesPickList"; },
         [](const GridColumn& c) { EXPECT_EQ(c.editStyle, "wesPickList"); }},
        {"unknown editor", [](LayoutRow& r) { r.ZevEditStyle = "wesCombo"; },
         [](const GridColumn& c) { EXPECT_EQ(c.editStyle, "wesDefault"); }},
        {"DCMEMO", [](LayoutRow& r) { r.ZevFieldName = "DCMEMO"; },
         [](const GridColumn& c) {
             EXPECT_EQ(c.dataWidth, 3000);
             EXPECT_EQ(c.width, 92);
         }},
        {"same field once",
         [](LayoutRow& r) {
             r.ZevFieldName = "twice";
             r.ZevCaption = "처음";
         },
         [](const GridColumn& c) { EXPECT_EQ(c.caption, "처음"); }},
        {"same field again",
         [](LayoutRow& r) {
             r.ZevFieldName = "twice";
             r.ZevCaption = "다시";
         },
         [](const GridColumn& c) { EXPECT_EQ(c.caption, "다시"); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        LayoutRow row = Row(QString::fromUtf8(cases[i].name).toUpper().replace(' ', '_'),
                            static_cast<qint64>(i) + 1);
        cases[i].change(row);
        add(row);
    }
    LayoutRow otherClass = Row("CLASS_ONE", 2);
    otherClass.ZevSale_Class = 1;
    add(otherClass);
    build();

    ASSERT_EQ(grid.columnCount(), static_cast<int>(cases.size()))
        << "rows above the session's sale class are left out";
    EXPECT_EQ(registry.LastIndex, static_cast<int>(cases.size()) - 1);
    EXPECT_EQ(grid.headerHeight(), 30);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].check(grid.column(static_cast<int>(i)));
        EXPECT_EQ(grid.isColumnHidden(static_cast<int>(i)),
                  !grid.column(static_cast<int>(i)).visible);
    }
    const int memo = 21;
    const int first = 22;
    EXPECT_EQ(registry.FieldNames[memo], "DCMEMO");
    EXPECT_EQ(registry.FieldNames[first], "TWICE") << "upper-cased";
    EXPECT_EQ(registry.FieldNames[first + 1], "TWICE");
    EXPECT_EQ(registry.Captions[first], "처음");
    EXPECT_EQ(registry.Captions[first + 1], "다시");
    EXPECT_EQ(registry.DataTypes[12], "wdtFloat") << "as stored";
    EXPECT_EQ(registry.GridVisible[6], "y") << "as stored";
    EXPECT_EQ(registry.GridVisible[8], "Y");
}

TEST_F(LayoutGridTest, PickListsAndDefaults) {
    struct Case {
        const char* select;
        const char* combo;
        const char* values;
        QStringList items;
        QStringList stored;
        const char* defaultValue;
        const char* defaults = "";
        const char* formCompo = "";
    };
    const QString date = "2026-12-31";
    const QStringList allNames{"가운데", "끝반", "나중", "다른반"};
    const QStringList allCodes{"02", "02", "01", "01"};
    const std::vector<Case> cases{
        {"정한문구표시(컴보박스)",
         "카고, \"윙 바디\",탑차",
         "1,2,3,4",
         {"카고", "윙 바디", "탑차"},
         {"1", "2", "3"},
         ""},
        {"정한문구표시(컴보박스)", "가 나", "\"x\" y", {"가", "나"}, {"x", "y"}, ""},
        {"정한문구표시(컴보박스)", "", "1,2", {}, {}, ""},
        {"테이블값표시(컴보박스)", "PICK_SOURCE,PKNAME,PKCODE", "", allNames, allCodes, ""},
        {"테이블값표시(컴보박스)", "PICK_SOURCE,PKNAME,PKCODE,PKCLASS", "", allNames, allCodes, ""},
        {"테이블값표시(컴보박스)",
         "PICK_SOURCE,PKNAME,PKCODE,PKCLASS,A",
         "",
         {"가운데", "나중"},
         {"02", "01"},
         ""},
        {"테이블값표시(컴보박스)", "PICK_SOURCE,PKNAME,PKCODE,PKCLASS,A,PKCODE", "", allNames,
         allCodes, ""},
        {"테이블값표시(컴보박스)",
         "PICK_SOURCE,PKNAME,PKCODE,PKCLASS,B,PKCODE,02",
         "",
         {"끝반"},
         {"02"},
         ""},
        {"고정기본값", "(DATE)", "", {}, {}, "2026-12-31"},
        {"고정기본값", "(TIME)", "", {}, {}, "23:59:59"},
        {"고정기본값", "(DATETIME)", "", {}, {}, "2026-12-31 23:59:59"},
        {"고정기본값", "미정", "", {}, {}, "미정"},
        {"고정기본값", "(TIME)", "", {}, {}, "2026-12-31", "등록일자"},
        {"", "", "", {}, {}, "2026-12-31", "등록일자"},
        {"기본코드생성(TEXT)", "X", "Y", {}, {}, ""},
        {"정한문구표시(컴보박스)", "가,나", "1,2", allNames, allCodes, "", "", "TRealGrid"},
        {"", "", "", allNames, allCodes, "", "", "trealgrid"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        LayoutRow row = Row(QStringLiteral("PKCODE"), static_cast<qint64>(i) + 1);
        row.ZEVGRIDSELECT = cases[i].select;
        row.ZEVGRIDCOMBO = cases[i].combo;
        row.ZEVGRIDVALUE = cases[i].values;
        row.ZevDefaults = cases[i].defaults;
        row.ZevFormCompo = cases[i].formCompo;
        row.ZevBaseTable = "PICK_SOURCE";
        row.ZEVBASEJOIN = "PKNAME";
        add(row);
    }
    build();
    ASSERT_EQ(grid.columnCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 %4").arg(i).arg(c.select, c.combo, c.formCompo).toStdString());
        const GridColumn& column = grid.column(static_cast<int>(i));
        if (QString(c.formCompo).isEmpty()) {
            EXPECT_EQ(Joined(column.pickItems), Joined(c.items));
        } else {
            // A table pick list keeps rows with empty or missing texts, in the table's order.
            EXPECT_EQ(Joined(column.pickItems), Joined(QStringList{"", ""} + c.items));
        }
        if (QString(c.formCompo).isEmpty())
            EXPECT_EQ(Joined(column.pickValues), Joined(c.stored));
        else
            EXPECT_EQ(Joined(column.pickValues.mid(2)), Joined(c.stored));
        EXPECT_EQ(column.defaultValue, c.defaultValue);
        const bool listed =
            (QString(c.select).startsWith("정한") || QString(c.select).startsWith("테이블")) &&
            !QString(c.combo).isEmpty();
        EXPECT_EQ(column.listWidth, listed ? 300 : 0);
    }
    EXPECT_EQ(registry.FieldNames[0], "PKCODE");
    // A new row takes the defaults; a pick-list cell shows the text of its stored value.
    const int row = grid.appendRow();
    EXPECT_EQ(grid.cell(row, 8), date);
    grid.setCell(row, 5, "02");
    EXPECT_EQ(grid.displayText(row, 5), "가운데");
    EXPECT_EQ(grid.cell(row, 5), "02");
}

// The builder takes no query of the data module by itself: a window walking the rows of its
// own query meanwhile keeps its walk, and every pick list comes from the queries handed over.
TEST_F(LayoutGridTest, PickListsAreReadOnTheQueriesTheWindowHands) {
    LayoutRow table = Row("PKCODE", 1);
    table.ZEVGRIDSELECT = "테이블값표시(컴보박스)";
    table.ZEVGRIDCOMBO = "PICK_SOURCE,PKNAME,PKCODE,PKCLASS,B";
    add(table);
    LayoutRow joined = Row("PKNAME", 2);
    joined.ZevFormCompo = "TRealGrid";
    joined.ZevBaseTable = "PICK_SOURCE";
    joined.ZEVBASEJOIN = "PKNAME";
    add(joined);

    Query layoutQuery(dm->KUVCRMDB);
    Query pickListQuery(dm->KUVCRMDB);
    Query tableValuesQuery(dm->KUVCRMDB);
    int walked = 0;
    for (Query* shared : {&dm->ZQuery1, &dm->ZQuery2, &dm->ZQuery3, &dm->QZEVPUB}) {
        shared->SetSQL({"walked", {"Select PKCODE From PICK_SOURCE Where PKCLASS = 'B'"}});
        shared->Open();
    }
    dm->QZEVPUB.ForEachRow([&] {
        if (walked++ == 0)
            BuildLayoutGrid(kGrid, grid, layoutQuery, pickListQuery, tableValuesQuery);
    });
    EXPECT_EQ(walked, 2);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(Joined(grid.column(0).pickItems), Joined({"끝반", "다른반"}));
    EXPECT_EQ(grid.column(1).pickItems.size(), 6);
    for (Query* shared : {&dm->ZQuery1, &dm->ZQuery2, &dm->ZQuery3})
        EXPECT_EQ(shared->FieldByName("PKCODE").AsString(), "01");
}

// Each case has a sound first row, then a row that cannot be built, then another sound row.
// Table and column names of layout rows go into statement texts: any that is not a plain name is
// refused before a statement runs.
TEST_F(LayoutGridTest, AFailureOrAnUnsafeNameStopsTheBuildKeepingTheColumnsBuiltSoFar) {
    struct Case {
        const char* name;
        std::function<void(LayoutRow&)> change;
        const char* inMessage;
    };
    const auto table = [](const char* combo) {
        return [combo](LayoutRow& r) {
            r.ZEVGRIDSELECT = "테이블값표시(컴보박스)";
            r.ZEVGRIDCOMBO = combo;
        };
    };
    const auto fromTable = [](const char* base, const char* join, const char* field) {
        return [=](LayoutRow& r) {
            r.ZevFormCompo = "TREALGRID";
            r.ZevBaseTable = base;
            r.ZEVBASEJOIN = join;
            r.ZevFieldName = field;
        };
    };
    const std::vector<Case> cases{
        {"table", table("\"CUST; Delete From CUST --\",PKNAME,PKCODE"),
         "CUST; Delete From CUST --"},
        {"display column", table("PICK_SOURCE,\"PKNAME From CUST --\",PKCODE"),
         "PKNAME From CUST --"},
        {"value column", table("PICK_SOURCE,PKNAME,\"(Select CUPASS From CUST)\""),
         "(Select CUPASS From CUST)"},
        {"filter column", table("PICK_SOURCE,PKNAME,PKCODE,\"1=1 or PKCLASS\",A"),
         "1=1 or PKCLASS"},
        {"second filter column", table("PICK_SOURCE,PKNAME,PKCODE,PKCLASS,A,\"x;y\",B"), "x;y"},
        {"base table", fromTable("CUST;", "PKNAME", "PKCODE"), "CUST;"},
        {"base join", fromTable("PICK_SOURCE", "PKNAME--", "PKCODE"), "PKNAME--"},
        {"field name", fromTable("PICK_SOURCE", "PKNAME", "PKCODE, CUPASS"), "PKCODE, CUPASS"},
        {"empty base table", fromTable("", "PKNAME", "PKCODE"), "\"\""},
        {"two entries", table("PICK_SOURCE,PKNAME"), "PICK_SOURCE,PKNAME"},
        {"missing table", table("NO_SUCH_TABLE,PKNAME,PKCODE"), "NO_SUCH_TABLE"},
        {"values short",
         [](LayoutRow& r) {
             r.ZEVGRIDSELECT = "정한문구표시(컴보박스)";
             r.ZEVGRIDCOMBO = "가,나,다";
             r.ZEVGRIDVALUE = "1,2";
         },
         "저장값은 2개"},
    };
    const QString usersBefore = users();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute("Delete From ZevFormEnv");
        add(Row("FIRST", 1));
        LayoutRow bad = Row("BAD", 2);
        c.change(bad);
        add(bad);
        add(Row("LAST", 3));
        try {
            build();
            ADD_FAILURE() << "the build went through";
        } catch (const Failure& failure) {
            EXPECT_TRUE(
                failure.message().contains(QString::fromUtf8(c.inMessage), Qt::CaseInsensitive))
                << failure.message().toStdString();
        }
        ASSERT_EQ(grid.columnCount(), 2);
        EXPECT_EQ(grid.column(0).caption, "FIRST 제목");
        EXPECT_EQ(grid.column(0).width, 71);
        EXPECT_EQ(grid.column(1).caption, "BAD 제목") << "the failing column stays";
        EXPECT_EQ(registry.LastIndex, 0);
        EXPECT_EQ(registry.FieldNames[0], "FIRST");
    }
    EXPECT_EQ(users(), usersBefore);
}

// A layout row naming CUST_PW listed every user's password, and on PostgreSQL pg_authid the
// service account's hash: pick lists read only the company database's own tables, and no
// password column.
TEST_F(LayoutGridTest, PickListsOfPasswordsOrSystemCatalogsAreRefused) {
    struct Case {
        const char* name;
        std::function<void(LayoutRow&)> change;
        const char* inMessage;
    };
    const auto table = [](const char* combo) {
        return [combo](LayoutRow& r) {
            r.ZEVGRIDSELECT = "테이블값표시(컴보박스)";
            r.ZEVGRIDCOMBO = combo;
        };
    };
    const auto fromTable = [](const char* base, const char* join, const char* field) {
        return [=](LayoutRow& r) {
            r.ZevFormCompo = "TREALGRID";
            r.ZevBaseTable = base;
            r.ZEVBASEJOIN = join;
            r.ZevFieldName = field;
        };
    };
    const std::vector<Case> cases{
        {"password as value", table("CUST,CUST_ID,CUST_PW"), "CUST_PW"},
        {"password as display", table("CUST,CUST_PW,CUST_ID"), "CUST_PW"},
        {"password as filter", table("CUST,CUST_ID,CUST_ID,CUST_PW,x"), "CUST_PW"},
        {"password of the version table", table("Version,P_PW,version"), "P_PW"},
        {"password from a base table", fromTable("CUST", "CUST_ID", "[CUST_PW]"), "CUST_PW"},
        {"password by another name", table("PICK_SOURCE,PKNAME,USER_PASSWORD"), "USER_PASSWORD"},
        {"server's roles", table("pg_authid,rolname,rolname"), "pg_authid"},
        {"server's catalog", table("pg_catalog.pg_roles,rolname,rolname"), "pg_roles"},
        {"embedded catalog", table("sqlite_master,name,sql"), "sqlite_master"},
        {"embedded catalog as base table", fromTable("sqlite_master", "name", "sql"),
         "sqlite_master"},
        {"standard catalog", table("information_schema.tables,table_name,table_schema"),
         "information_schema.tables"},
        {"SQL Server's logins", table("sys.sql_logins,name,name"), "sys.sql_logins"},
        {"another database", table("KUVORDER.dbo.KUVCUSTOMER,WCSNAME,WCSCODE"), "KUVORDER"},
        {"another schema", table("main.PICK_SOURCE,PKNAME,PKCODE"), "main.PICK_SOURCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute("Delete From ZevFormEnv");
        LayoutRow row = Row("PKCODE", 1);
        c.change(row);
        add(row);
        try {
            build();
            ADD_FAILURE() << "the build went through";
        } catch (const Failure& failure) {
            EXPECT_TRUE(
                failure.message().contains(QString::fromUtf8(c.inMessage), Qt::CaseInsensitive))
                << failure.message().toStdString();
        }
        ASSERT_EQ(grid.columnCount(), 1);
        EXPECT_TRUE(grid.column(0).pickItems.isEmpty());
        EXPECT_TRUE(grid.column(0).pickValues.isEmpty());
    }
    // The company's own tables stay readable, also under "dbo".
    execute("Delete From ZevFormEnv");
    LayoutRow clients = Row("CUST_ID", 1);
    fromTable("dbo.CUST", "CUST_NAME", "CUST_ID")(clients);
    add(clients);
    ASSERT_NO_THROW(build());
    EXPECT_FALSE(grid.column(0).pickValues.isEmpty());
}

// A service whose layout rows qualify or bracket their names, or name Hangul tables and
// columns, used to stop the truck window's start: such names are read as the server reads them.
TEST_F(LayoutGridTest, QualifiedBracketedAndHangulNamesReadTheirPickLists) {
    execute("Create Table 차량구분표 (코드 TEXT, \"구분 이름\" TEXT)");
    execute("Insert Into 차량구분표 Values ('1', '카고'), ('2', '윙바디')");
    struct Case {
        const char* name;
        std::function<void(LayoutRow&)> change;
        QStringList items;
    };
    const auto table = [](const char* combo) {
        return [combo](LayoutRow& r) {
            r.ZEVGRIDSELECT = "테이블값표시(컴보박스)";
            r.ZEVGRIDCOMBO = combo;
        };
    };
    const auto fromTable = [](const char* base, const char* join, const char* field) {
        return [=](LayoutRow& r) {
            r.ZevFormCompo = "TREALGRID";
            r.ZevBaseTable = base;
            r.ZEVBASEJOIN = join;
            r.ZevFieldName = field;
        };
    };
    const QStringList names{"가운데", "끝반", "나중", "다른반"};
    const std::vector<Case> cases{
        {"schema-qualified table", table("dbo.PICK_SOURCE,PKNAME,PKCODE"), names},
        {"bracketed names",
         table("[PICK_SOURCE],[PKNAME],[PKCODE],[PKCLASS],B"),
         {"끝반", "다른반"}},
        {"Hangul names with a blank in brackets",
         table("차량구분표,\"[구분 이름]\",코드"),
         {"윙바디", "카고"}},
        {"pick list from a qualified table", fromTable("dbo.PICK_SOURCE", "[PKNAME]", "PKCODE"),
         QStringList{"", ""} + names},
        {"pick list from a Hangul table",
         fromTable("차량구분표", "[구분 이름]", "코드"),
         {"윙바디", "카고"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute("Delete From ZevFormEnv");
        LayoutRow row = Row("PKCODE", 1);
        c.change(row);
        add(row);
        ASSERT_NO_THROW(build());
        ASSERT_EQ(grid.columnCount(), 1);
        EXPECT_EQ(Joined(grid.column(0).pickItems), Joined(c.items));
        EXPECT_EQ(registry.LastIndex, 0);
    }
}

// Widths are 64-bit in the layout table; a grid column takes a pixel width an int holds.
TEST_F(LayoutGridTest, WidthsBeyondAnIntOrBelowZeroAreHeldToASaneRange) {
    if (TestsRunOnPostgres())
        GTEST_SKIP() << "a server's integer column cannot hold such widths";
    struct Case {
        qint64 stored;
        int width;
    };
    const Case cases[] = {{120, 120},
                          {0, 0},
                          {-5, 0},
                          {4096, 4096},
                          {5'000'000'000LL, 4096},
                          {-5'000'000'000LL, 0},
                          {4'294'967'416LL, 4096}};
    execute("Delete From ZevFormEnv");
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        LayoutRow row = Row(QStringLiteral("F%1").arg(i), i + 1);
        row.ZevFormWidth = cases[i].stored;
        add(row);
    }
    build();
    ASSERT_EQ(grid.columnCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(grid.column(i).width, cases[i].width);
        EXPECT_EQ(grid.column(i).dataWidth, cases[i].width);
    }
}

TEST_F(LayoutGridTest, AHundredAndFiftyRowsGiveAHundredAndFiftyColumns) {
    QStringList values;
    for (int i = 1; i <= 150; ++i)
        values.append(QStringLiteral("('00', '%1', 'F%2', '열 %2', %2, 40, 'Y', 'Y')")
                          .arg(kGrid)
                          .arg(i, 3, 10, QChar('0')));
    execute("Insert Into ZevFormEnv (UserNO, SubCode, ZevFieldName, ZevCaption, ZevPosition, "
            "ZevFormWidth, ZevReadOnly, ZevGridVisible) Values " +
            values.join(", "));
    build();
    ASSERT_EQ(grid.columnCount(), 150);
    EXPECT_EQ(registry.LastIndex, 149);
    ASSERT_GE(registry.FieldNames.size(), 150);
    for (const QStringList* entries :
         {&registry.FieldNames, &registry.DataTypes, &registry.Captions, &registry.GridVisible})
        EXPECT_EQ(entries->size(), registry.FieldNames.size());
    for (int i : {0, 100, 101, 149}) {
        const QString name = QStringLiteral("F%1").arg(i + 1, 3, 10, QChar('0'));
        EXPECT_EQ(registry.FieldNames[i], name);
        EXPECT_EQ(registry.Captions[i], QStringLiteral("열 %1").arg(i + 1, 3, 10, QChar('0')));
        EXPECT_EQ(grid.column(i).caption, registry.Captions[i]);
    }

    // A smaller build after it leaves the entries above its last index.
    execute("Delete From ZevFormEnv Where ZevPosition > 2");
    build();
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(registry.LastIndex, 1);
    EXPECT_EQ(registry.FieldNames[149], "F150");
}

TEST(CommaText, ReadsEntriesAsAStringListDoes) {
    struct Case {
        const char* text;
        QStringList entries;
    };
    for (const Case& c : {
             Case{"", {}},
             Case{"   ", {}},
             Case{"a,b,c", {"a", "b", "c"}},
             Case{"  a , b ,c  ", {"a", "b", "c"}},
             Case{"a b", {"a", "b"}},
             Case{"a,,b", {"a", "", "b"}},
             Case{"a ,  , b", {"a", "", "b"}},
             Case{"a,", {"a", ""}},
             Case{",a", {"", "a"}},
             Case{"\"a b\",c", {"a b", "c"}},
             Case{"\"a,b\"", {"a,b"}},
             Case{"\"say \"\"hi\"\"\"", {"say \"hi\""}},
             Case{"\"open", {"open"}},
             Case{"\"a\"b", {"a", "b"}},
             Case{"x\"y", {"x\"y"}},
             Case{"\"\",x", {"", "x"}},
             Case{"카고, 윙바디\t탑차", {"카고", "윙바디", "탑차"}},
         }) {
        EXPECT_EQ(Joined(CommaTextEntries(QString::fromUtf8(c.text))), Joined(c.entries)) << c.text;
    }
}

// A layout list sorts its cells on what they read as: amounts with their separators and counts
// with their unit as numbers (before the texts), dates and stamps as their text, empties first.
TEST(LayoutSortKey, CellsSortAsTheNumbersOrTextsTheyReadAs) {
    const QStringList sorted{
        "",       "-3",         "2",           "12일",       "100",          "1,250.5",
        "15,000", "0000114641", "12-13 09:00", "2026-12-13", "경기91사5678", "배차확정"};
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[7]);
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const QString& a, const QString& b) {
        return LayoutSortKey::Compare(LayoutSortKey::Of(a), LayoutSortKey::Of(b)) < 0;
    });
    EXPECT_EQ(Joined(shuffled), Joined(sorted));
    // A number followed by more than a unit is a text.
    EXPECT_EQ(LayoutSortKey::Of(u"10-20-30").kind, LayoutSortKey::Text);
    EXPECT_EQ(LayoutSortKey::Of(u"3.5m").number, 3.5);
}

} // namespace
