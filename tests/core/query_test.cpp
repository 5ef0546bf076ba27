#include "core/query.h"
#include "platform/busy_indicator.h"
#include "platform/failure.h"
#include "platform/packed_texts.h"
#include "service_fixture.h"

namespace {

using QueryTest = ServiceFixture;

TEST_F(QueryTest, BindsNamedParametersWithoutRegardToCaseAndRepeated) {
    Query& query = dm->ZQuery1;
    query.ClearSQL();
    query.AddLine("Select DANAME From DAYCLASS");
    query.AddLine(" Where DACLASS = :DaClass and (DACODE = :code or DACODE = :CODE)");
    query.AddLine("   and DACLASS = :DACLASS");
    query.SetString("DACLASS", "002");
    query.SetString("Code", "005");
    query.Open();
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("daname").AsString(), "5톤");
    query.Next();
    EXPECT_TRUE(query.Eof());
}

// The service's SQL Server forms (TOP, table hints, LEN, ISNULL) run on the store and give the
// rows they give there.
TEST_F(QueryTest, ServerFormsRunAndGiveTheServersRows) {
    Query& query = dm->ZQuery1;
    query.SetSQL({"translated",
                  {"   Select top 2 DANAME From DAYCLASS WITH (NOLOCK)", " Where LEN(DANAME) > 1",
                   "  ORDER BY ISNULL(NULL, DASEQ) DESC"}});
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName("DANAME").AsString(), "추레라");
}

// A query keeps the statement it ran last as its connection runs it, and the embedded store
// keeps it prepared: a statement run again, with other values, with a line added, or another of
// the same name, runs as its lines and values now say.
TEST_F(QueryTest, EachRunRunsTheLinesAndValuesAsTheyAreNow) {
    Query& query = dm->ZQuery1;
    const SqlStatement equal{"codes", {"Select count(*) From DAYCLASS Where DACLASS = :DACLASS"}};
    const SqlStatement below{"codes", {"Select count(*) From DAYCLASS Where DACLASS < :DACLASS"}};
    const QString named = " and DANAME = '5톤'";
    const auto count = [this](const QString& condition) {
        return scalar("Select count(*) From DAYCLASS Where DACLASS " + condition);
    };
    struct Case {
        const SqlStatement& statement;
        QString added;
        QString value;
        QString count;
    };
    const Case cases[] = {
        {equal, "", "002", count("= '002'")},
        {equal, "", "001", count("= '001'")},
        {equal, named, "002", count("= '002'" + named)},
        {below, "", "002", count("< '002'")},
        {equal, "", "002", count("= '002'")},
    };
    ASSERT_NE(cases[0].count, cases[1].count);
    ASSERT_NE(cases[0].count, cases[2].count);
    ASSERT_NE(cases[0].count, cases[3].count);
    for (const Case& c : cases) {
        query.SetSQL(c.statement);
        if (!c.added.isEmpty())
            query.AddLine(c.added);
        query.SetString("DACLASS", c.value);
        query.Open();
        EXPECT_EQ(query.Field(0).AsString(), c.count)
            << c.statement.lines[0].toStdString() << c.added.toStdString() << " "
            << c.value.toStdString();
    }
}

TEST_F(QueryTest, ColonsInsideLiteralsAreNoParameters) {
    Query query(dm->KUVCRMDB);
    query.AddLine("Select 'a:b' as T, :P as P");
    query.SetString("P", "x");
    query.Open();
    EXPECT_EQ(query.FieldByName("T").AsString(), "a:b");
    EXPECT_EQ(query.FieldByName("P").AsString(), "x");
}

TEST_F(QueryTest, TheFourKindsRoundTrip) {
    execute("CREATE TABLE KINDS (N INTEGER, T TEXT, I BIGINT, F DOUBLE PRECISION, B INTEGER)");
    Query insert(dm->KUVCRMDB);
    insert.AddLine("Insert into KINDS (N, T, I, F, B) Values (:N, :T, :I, :F, :B)");
    struct Row {
        QString text;
        qint64 integer;
        double number;
        bool flag;
    };
    const QList<Row> rows = {{"한글 텍스트", 42, -1.5, true},
                             {"", -7, 0.125, false},
                             {" blank ", 9000000000LL, 1234567.891, true}};
    for (const Row& row : rows) {
        insert.SetInteger("N", &row - rows.data());
        insert.SetString("T", row.text);
        insert.SetInteger("I", row.integer);
        insert.SetFloat("F", row.number);
        insert.SetBoolean("B", row.flag);
        insert.ExecSQL();
    }
    Query read(dm->KUVCRMDB);
    read.AddLine("Select * From KINDS Where T IS NOT NULL Order by N");
    read.Open();
    EXPECT_EQ(read.RecordCount(), rows.size());
    for (const Row& row : rows) {
        ASSERT_FALSE(read.Eof());
        EXPECT_EQ(read.FieldByName("t").AsString(), row.text);
        EXPECT_FALSE(read.FieldByName("T").IsNull()) << "an empty text is stored as text";
        EXPECT_EQ(read.FieldByName("I").AsInteger(), row.integer);
        EXPECT_DOUBLE_EQ(read.FieldByName("F").AsFloat(), row.number);
        EXPECT_EQ(read.FieldByName("B").AsBoolean(), row.flag);
        read.Next();
    }
}

TEST_F(QueryTest, NullsReadAsEmptyZeroAndFalse) {
    Query query(dm->KUVCRMDB);
    query.AddLine("Select NULL as N, 'Y' as FlagText, '0' as Zero, 2.5 as Real, 7.0 as Whole");
    query.Open();
    const QueryField null = query.FieldByName("N");
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.AsString(), "");
    EXPECT_EQ(null.AsInteger(), 0);
    EXPECT_EQ(null.AsFloat(), 0.0);
    EXPECT_FALSE(null.AsBoolean());
    EXPECT_TRUE(query.FieldByName("FlagText").AsBoolean());
    EXPECT_FALSE(query.FieldByName("Zero").AsBoolean());
    EXPECT_EQ(query.FieldByName("Real").AsString(), "2.5");
    EXPECT_EQ(query.FieldByName("Whole").AsInteger(), 7);
    EXPECT_EQ(query.FieldByName("Whole").AsString(), "7");
}

// Lists pack a row's values into one buffer (AppendTo) instead of taking a text of each
// (AsString): both read the same text, and the packed row holds each value after the others.
TEST_F(QueryTest, AValueAppendedToARowReadsAsItsText) {
    struct Case {
        QString expression;
        QString text;
        bool embeddedOnly = false;
    };
    const QList<Case> cases = {
        {"'한글 텍스트 경기도 화성시'", "한글 텍스트 경기도 화성시"},
        {"''", ""},
        {"NULL", ""},
        {"'a'", "a"},
        {"0", "0"},
        {"-9000000000", "-9000000000"},
        {"9223372036854775807", "9223372036854775807"},
        {"7.0", "7"},
        {"-12000.0", "-12000"},
        {"-2.5", "-2.5"},
        {"1234567.891", "1234567.891"},
        // Floating-point values as the server writes them and as the store holds them: whole
        // ones of up to 15 digits as integers, the rest with 15 digits.
        {"CAST(150000 AS FLOAT)", "150000"},
        {"CAST(-0.0 AS FLOAT)", "0"},
        {"CAST(123456789012345 AS FLOAT)", "123456789012345"},
        {"CAST(1234567890123456 AS FLOAT)", "1.23456789012346e+15"},
        {"CAST(-2.5 AS FLOAT)", "-2.5"},
        {"CAST(-7 AS SMALLINT)", "-7"},
        // Bytes that are no UTF-8 are replaced; a byte order mark at the start is dropped.
        {"CAST(X'41FF42' AS TEXT)", QStringLiteral("A\uFFFDB"), true},
        {"CAST(X'EFBBBF41' AS TEXT)", "A", true},
    };
    QStringList columns;
    QStringList texts;
    for (const Case& c : cases) {
        if (c.embeddedOnly && TestsRunOnPostgres())
            continue;
        columns.append(c.expression + " as V" + QString::number(columns.size()));
        texts.append(c.text);
    }
    Query query(dm->KUVCRMDB);
    query.AddLine("Select " + columns.join(", "));
    query.Open();
    ASSERT_FALSE(query.Eof());
    PackedTextsWriter row;
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        EXPECT_EQ(query.Field(i).AsString(), texts[i]);
        QString after = "앞";
        query.Field(i).AppendTo(after);
        EXPECT_EQ(after, "앞" + texts[i]);
        row.add([&](QString& text) { query.Field(i).AppendTo(text); });
    }
    EXPECT_EQ(row.take().toList(), texts);
    // The writer starts the next row empty.
    row.add([&](QString& text) { query.Field(0).AppendTo(text); });
    EXPECT_EQ(row.take().toList(), QStringList{texts[0]});
}

// A list's rows repeat most of their values from one row to the next: each row still reads as
// its own values, whether they repeat, change to another of the same length, are empty, NULL,
// long or changed by the reader of the row before.
TEST_F(QueryTest, EachRowReadsItsOwnTextsWhenValuesRepeat) {
    const QString longText(100, u'가');
    const QString otherLongText = QString(99, u'가') + u'나';
    const QStringList values = {"a",    "a", "b",      "한글",   "한글",        "", "",
                                "NULL", "a", longText, longText, otherLongText, "a"};
    execute("CREATE TABLE REPEATS (N INTEGER, V VARCHAR(200))");
    for (int i = 0; i < values.size(); ++i)
        execute(QStringLiteral("INSERT INTO REPEATS (N, V) VALUES (%1, %2)")
                    .arg(i)
                    .arg(values[i] == "NULL" ? values[i] : u'\'' + values[i] + u'\''));
    Query query(dm->KUVCRMDB);
    query.AddLine("Select V, V as W From REPEATS Order by N");
    query.Open();
    int row = 0;
    for (; !query.Eof(); query.Next(), ++row) {
        ASSERT_LT(row, values.size());
        const QString expected = values[row] == "NULL" ? QString() : values[row];
        SCOPED_TRACE(row);
        QString read = query.Field(0).AsString();
        EXPECT_EQ(read, expected);
        EXPECT_EQ(query.Field(1).AsString(), expected);
        EXPECT_EQ(query.Field(0).IsNull(), values[row] == "NULL");
        // What one reader does with its text is no other's.
        read += u'!';
        EXPECT_EQ(query.Field(0).AsString(), expected);
    }
    EXPECT_EQ(row, values.size());
}

TEST_F(QueryTest, RecordCountOfEmptyAndLargeResults) {
    Query query(dm->KUVCRMDB);
    query.AddLine("Select * From DAYCLASS Where DACLASS = :C");
    query.SetString("C", "999");
    query.Open();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 0);

    execute("CREATE TABLE MANY (N INTEGER)");
    execute("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 2500) "
            "INSERT INTO MANY SELECT n FROM c");
    query.ClearSQL();
    query.AddLine("Select N From MANY Order by N");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2500);
    int seen = 0;
    for (; !query.Eof(); query.Next())
        EXPECT_EQ(query.FieldByName("N").AsInteger(), ++seen);
    EXPECT_EQ(seen, 2500);
}

TEST_F(QueryTest, ErrorsCarryTheStoresMessage) {
    struct Case {
        const char* sql;
        const char* messagePart;
    };
    for (const Case& c : {Case{"Select * From NO_SUCH_TABLE", "NO_SUCH_TABLE"},
                          Case{"Select NO_SUCH_COLUMN From DAYCLASS", "NO_SUCH_COLUMN"},
                          Case{"Selec * From DAYCLASS", "syntax"}}) {
        Query query(dm->KUVCRMDB);
        query.AddLine(c.sql);
        try {
            query.Open();
            ADD_FAILURE() << c.sql;
        } catch (const Failure& error) {
            // The servers spell unquoted names in their own case.
            EXPECT_TRUE(error.message().contains(c.messagePart, Qt::CaseInsensitive))
                << error.message().toStdString();
        }
        EXPECT_FALSE(query.Active());
    }
    Query query(dm->KUVCRMDB);
    query.AddLine("Select DANAME From DAYCLASS");
    query.Open();
    EXPECT_THROW(query.FieldByName("NOPE"), Failure);
}

// PostgreSQL read a backslash in a pattern as its escape ("C:\\temp" found "C:temp"), the
// embedded store as a character; both now take it as a character, "%" and "_" as wildcards.
TEST_F(QueryTest, BackslashInALikePatternIsACharacterOnEveryBackend) {
    execute("CREATE TABLE PLACES (NAME VARCHAR(40))");
    Query insert(dm->KUVCRMDB);
    insert.AddLine("Insert into PLACES (NAME) Values (:NAME)");
    for (const char* name : {"C:\\temp", "C:temp", "C:\\\\temp", "a\\b_c", "a\\bxc"}) {
        insert.SetString("NAME", QString::fromUtf8(name));
        insert.ExecSQL();
    }
    struct Case {
        const char* pattern;
        const char* found;
    };
    for (const Case& c :
         {Case{"C:\\temp", "C:\\temp"}, Case{"C:\\%", "C:\\\\temp|C:\\temp"},
          Case{"%\\\\%", "C:\\\\temp"}, Case{"a\\b\\_c", ""}, Case{"a\\b_c", "a\\b_c|a\\bxc"},
          Case{"%temp", "C:\\\\temp|C:\\temp|C:temp"}}) {
        Query search(dm->KUVCRMDB);
        search.AddLine("Select NAME From PLACES Where NAME like :P Order by NAME");
        search.SetString("P", QString::fromUtf8(c.pattern));
        search.Open();
        QStringList found;
        for (; !search.Eof(); search.Next())
            found.append(search.Field(0).AsString());
        EXPECT_EQ(found.join(u'|'), QString::fromUtf8(c.found)) << c.pattern;
    }
}

// PostgreSQL stored "앞\\0뒤" as "앞" without a word; a NUL is refused on every backend before
// the statement runs.
TEST_F(QueryTest, ANulInATextIsRefusedBeforeTheStatement) {
    Query insert(dm->KUVCRMDB);
    insert.SetSQL({"name_insert",
                   {"Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values ('777', '1', :N)"}});
    insert.SetString("N", QStringLiteral("앞") + QChar(u'\0') + QStringLiteral("뒤"));
    try {
        insert.ExecSQL();
        ADD_FAILURE() << "the text with a NUL was stored";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains("NUL")) << error.message().toStdString();
        EXPECT_EQ(error.details(), "문장 name_insert");
    }
    EXPECT_EQ(scalar("Select count(*) From DAYCLASS Where DACLASS = '777'"), "0");
    insert.SetString("N", QStringLiteral("앞뒤"));
    insert.ExecSQL();
    EXPECT_EQ(scalar("Select DANAME From DAYCLASS Where DACLASS = '777'"), "앞뒤");
}

// The server's "value too long for type character varying(5)" and "out of range for type
// integer" reached the user; they read in Korean now, the server's text as the details.
TEST_F(QueryTest, ValuesTheServerCannotHoldAreRefusedInKorean) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "the embedded store keeps any length and any integer";
    execute("CREATE TABLE HELD (S VARCHAR(5), N INTEGER)");
    struct Case {
        QString text;
        qint64 number;
        QString message;
        QString serverSays;
    };
    const Case cases[] = {{"여섯 글자예요", 1, StoreMessage::TextTooLong(), "value too long"},
                          {"다섯", 2147483648LL, StoreMessage::NumberOutOfRange(), "out of range"}};
    for (const Case& c : cases) {
        Query insert(dm->KUVCRMDB);
        insert.SetSQL({"held_insert", {"Insert into HELD (S, N) Values (:S, :N)"}});
        insert.SetString("S", c.text);
        insert.SetInteger("N", c.number);
        try {
            insert.ExecSQL();
            ADD_FAILURE() << c.serverSays.toStdString();
        } catch (const Failure& error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_TRUE(error.details().startsWith("문장 held_insert > "));
            EXPECT_TRUE(error.details().contains(c.serverSays)) << error.details().toStdString();
        }
    }
    EXPECT_EQ(scalar("Select count(*) From HELD"), "0");
}

TEST_F(QueryTest, AFailingInsertWritesNothing) {
    Query insert(dm->KUVCRMDB);
    insert.AddLine("Insert into DAYCLASS (DACLASS, DACODE, DANAME) Values (:A, :B, :C)");
    insert.SetString("A", "001");
    insert.SetString("B", "001"); // the key exists
    insert.SetString("C", "중복");
    EXPECT_THROW(insert.ExecSQL(), Failure);
    EXPECT_EQ(scalar("Select count(*) From DAYCLASS Where DANAME = '중복'"), "0");
}

TEST_F(QueryTest, MissingDatabaseFileIsAnErrorNotANewFile) {
    DatabaseConnection connection("X", DbBackend::Embedded(folder.path("DATA/service")));
    connection.setSettings({"NO_SUCH_DB", "", "", "", 0});
    Query query(connection);
    query.AddLine("Select 1");
    EXPECT_THROW(query.Open(), Failure);
    EXPECT_FALSE(folder.exists("DATA/service/NO_SUCH_DB.db3"));
}

TEST_F(QueryTest, UseSwitchesTheConnectionsDatabase) {
    Query& query = dm->QVERSION;
    query.ClearSQL();
    query.AddLine(" Use KESTRAN_DEV     ");
    query.AddLine(" Select * From Version ");
    query.Open();
    EXPECT_EQ(query.FieldByName("version").AsString(), "1001");
    EXPECT_EQ(dm->KUVORDERDB.currentDatabase(), "KESTRAN_DEV");
    query.Close();
    query.ClearSQL();
    query.AddLine(" Use KUVORDER ");
    query.ExecSQL();
    EXPECT_EQ(dm->KUVORDERDB.currentDatabase(), "KUVORDER");
    dm->QKUVCUSTOMER.ClearSQL();
    dm->QKUVCUSTOMER.AddLine("Select count(*) as N From KUVCUSTOMER");
    dm->QKUVCUSTOMER.Open();
    EXPECT_EQ(dm->QKUVCUSTOMER.FieldByName("N").AsInteger(), 1);
}

// A server connection serves one statement at a time: rows of a list still arriving when the
// connection switches its database arrive first, whole.
TEST_F(QueryTest, RowsStillArrivingSurviveASwitchOfDatabase) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "the embedded store closes the file's queries when it switches";
    Query add(dm->KUVORDERDB);
    add.AddLine("Insert into KUVGONGJI (GJ_TITLE) Values (:T)");
    for (const char* title : {"둘", "셋", "넷"}) {
        add.SetString("T", title);
        add.ExecSQL();
    }
    Query& list = dm->QKUVGONGJI;
    list.ClearSQL();
    list.AddLine("Select GJ_TITLE From KUVGONGJI Order By GJ_NO");
    list.Open();
    QStringList titles{list.FieldByName("GJ_TITLE").AsString()};
    dm->QVERSION.ClearSQL();
    dm->QVERSION.AddLine(" Use KESTRAN_DEV ");
    dm->QVERSION.AddLine(" Select * From Version ");
    dm->QVERSION.Open();
    EXPECT_EQ(dm->QVERSION.FieldByName("version").AsString(), "1001");
    for (list.Next(); !list.Eof(); list.Next())
        titles.append(list.FieldByName("GJ_TITLE").AsString());
    EXPECT_EQ(titles, QStringList({"데모 서비스 안내", "둘", "셋", "넷"}));
}

TEST_F(QueryTest, ClosingAConnectionClosesItsQueries) {
    Query& query = dm->ZQuery1;
    query.SetSQL({"day_classes", {"Select * From DAYCLASS"}});
    query.Open();
    ASSERT_TRUE(query.Active());
    const ServiceProfile& profile = dm->profile();
    ASSERT_TRUE(dm->ConnectCrm("KESTRAN_DEV", profile.SqlHost, profile.SqlUser, profile.SqlPassword,
                               profile.SqlPort));
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.Eof());
    query.Open();
    EXPECT_GT(query.RecordCount(), 0);
}

TEST_F(QueryTest, IdentifiersFromVariablesAreChecked) {
    for (const char* good : {"DAYCLASS", "WSD_LoadArea", "_x1"})
        EXPECT_EQ(SqlIdentifier(good), good);
    // "ABC\n" used to pass: "$" also matches before a final line break.
    for (const char* bad : {"", "1abc", "DANAME; DROP TABLE CUST", "a.b", "이름", "x y", "a--",
                            "ABC\n", "ABC\r\n", "\nABC", "AB\nC"})
        EXPECT_THROW(SqlIdentifier(QString::fromUtf8(bad)), Failure) << bad;
}

TEST_F(QueryTest, TableAndColumnNamesOfLayoutRowsAreChecked) {
    struct Good {
        const char* name;
        const char* field;
        const char* parameter;
    };
    const Good goods[] = {
        {"DAYCLASS", "DAYCLASS", "DAYCLASS"},
        {"dbo.DAYCLASS", "DAYCLASS", "DAYCLASS"},
        {"KUVCRM.dbo.DAYCLASS", "DAYCLASS", "DAYCLASS"},
        {"[Name]", "Name", "Name"},
        {"dbo.[Order Date]", "Order Date", "Order_Date"},
        {"[dbo].[DAYCLASS]", "DAYCLASS", "DAYCLASS"},
        {"차량번호", "차량번호", "차량번호"},
        {"[상차 주소]", "상차 주소", "상차_주소"},
        {"[1st]", "1st", "_1st"},
        {"_x1", "_x1", "_x1"},
    };
    for (const Good& good : goods) {
        SCOPED_TRACE(good.name);
        const SqlObjectName name = SqlObjectName::Of(QString::fromUtf8(good.name));
        EXPECT_EQ(name.sql, QString::fromUtf8(good.name));
        EXPECT_EQ(name.field, QString::fromUtf8(good.field));
        EXPECT_EQ(name.parameter, QString::fromUtf8(good.parameter));
    }
    for (const char* bad : {"",
                            "1abc",
                            "a b",
                            "a--",
                            "a.",
                            ".a",
                            "a..b",
                            "a.b.c.d",
                            "[]",
                            "[ a]",
                            "[a]]",
                            "[a",
                            "a]",
                            "[a;b]",
                            "[a'b]",
                            "[a]b",
                            "DANAME; DROP TABLE CUST",
                            "(Select 1)",
                            "a.*",
                            "ABC\n",
                            "[Name]\n",
                            "dbo.X\n",
                            "이름 ",
                            "x\ty",
                            "a/*",
                            "\"a\""})
        EXPECT_THROW(SqlObjectName::Of(QString::fromUtf8(bad)), Failure)
            << QString::fromUtf8(bad).toStdString();
}

TEST_F(QueryTest, AFailingStatementNamesItselfAndTheWorkAroundIt) {
    Query& query = dm->ZQuery1;
    try {
        During("코드 목록 읽기", [&] {
            query.SetSQL({"broken_list", {"Select * From NO_SUCH_TABLE"}});
            query.Open();
        });
        FAIL() << "the statement ran";
    } catch (const Failure& error) {
        // The box shows the store's own message; the details say what was being done.
        EXPECT_TRUE(error.message().contains("NO_SUCH_TABLE", Qt::CaseInsensitive))
            << error.message().toStdString();
        EXPECT_EQ(error.details(), "코드 목록 읽기 > 문장 broken_list");
        EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
    }
}

// A walk over a shared query used to end silently when something inside it gave the same query
// another statement; now the second statement is refused and the walk goes on.
TEST_F(QueryTest, AQueryBeingWalkedRefusesAnotherStatement) {
    Query& query = dm->ZQuery1;
    query.SetSQL({"outer_list", {"Select DACODE From DAYCLASS Where DACLASS = '001'"}});
    query.Open();
    const int rows = query.RecordCount();
    ASSERT_GT(rows, 1);
    int seen = 0;
    QStringList refusals;
    query.ForEachRow([&] {
        ++seen;
        for (auto change : {+[](Query& q) {
                                q.SetSQL({"inner_lookup", {"Select 1"}});
                            },
                            +[](Query& q) { q.Close(); }, +[](Query& q) { q.Open(); },
                            +[](Query& q) { q.AddLine("Select 2"); }}) {
            try {
                change(query);
                ADD_FAILURE() << "the walked query took a change";
            } catch (const Failure& error) {
                refusals.append(error.message());
            }
        }
    });
    EXPECT_EQ(seen, rows);
    ASSERT_FALSE(refusals.isEmpty());
    EXPECT_TRUE(refusals.first().contains("outer_list")) << refusals.first().toStdString();
    EXPECT_TRUE(refusals.first().contains("inner_lookup")) << refusals.first().toStdString();
    // Once the walk is over the query takes statements again.
    query.SetSQL({"inner_lookup", {"Select 1 as N"}});
    query.Open();
    EXPECT_EQ(query.FieldByName("N").AsInteger(), 1);
}

TEST_F(QueryTest, AWalkStopsWhenTheVisitorSaysSo) {
    Query& query = dm->ZQuery1;
    query.SetSQL({"day_classes", {"Select DACODE From DAYCLASS Order by DACLASS, DACODE"}});
    query.Open();
    int seen = 0;
    query.ForEachRow([&] { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(query.Eof());
}

// Counts what the program's hourglass would show.
class CountingIndicator : public BusyIndicator {
public:
    void begin() override { ++begun; }
    void end() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST_F(QueryTest, StatementsOfAnHourglassConnectionShowTheBusyIndicator) {
    auto* indicator = new CountingIndicator;
    std::unique_ptr<BusyIndicator> before =
        BusyIndicator::install(std::unique_ptr<BusyIndicator>(indicator));
    dm->ZQuery1.SetSQL({"one", {"Select 1"}});
    dm->ZQuery1.Open();
    EXPECT_EQ(indicator->begun, 1);
    EXPECT_EQ(indicator->ended, 1);
    dm->ZQuery1.SetSQL({"broken", {"Select * From NO_SUCH_TABLE"}});
    EXPECT_THROW(dm->ZQuery1.Open(), Failure);
    EXPECT_EQ(indicator->ended, 2) << "a failing statement ends the hourglass too";

    Query background(dm->KUVCRMDB);
    background.SetHourglass(false);
    background.SetSQL({"one", {"Select 1"}});
    background.Open();
    EXPECT_EQ(indicator->begun, 2) << "a query kept from the hourglass shows none";

    Query local(dm->SQLITEDB);
    dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
    local.SetSQL({"one", {"Select 1"}});
    local.Open();
    EXPECT_EQ(indicator->begun, 2) << "the local layout file shows no hourglass";
    BusyIndicator::install(std::move(before));
}

} // namespace
