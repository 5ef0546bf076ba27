// The statement texts of the forwarder windows, as the service's SQL Server receives them, run
// through the embedded store with their parameters bound: the schema and the dialect must take
// them. (The statements of the windows built so far, the posting and the forwarder cargo search
// among them, live in their stores and are tested there.)
#include "core/query.h"
#include "platform/failure.h"
#include "service_fixture.h"

#include <QRegularExpression>
#include <QVariant>

namespace {

// One bound value. The type held in the QVariant decides which setter the test calls, so it
// matters as much as the value itself.
struct Parameter {
    // A plain pointer that owns nothing: the text must outlive the parameter. String literals do,
    // and ValuesFor keeps its names in a static list for this purpose.
    const char* name;
    QVariant value; // QString text, qint64 integer, double float, bool boolean
};

// Names the connection a statement belongs to; queryFor turns it into the query object of that
// connection.
enum class Target { Company, Central, LocalLayout };

// One test case as plain data: the text in lines, the values to bind and how to run it. For an
// insert the first line must hold 'Insert into' and the table name, because the test reads the
// table from there.
struct Statement {
    const char* name;
    Target target;
    QStringList lines;
    QList<Parameter> parameters;
    // True runs the statement with Open and looks at its columns, false runs it with ExecSQL.
    bool returnsRows;
};

// Puts the prefix before each name and joins them with commas: DPID and SUCODE with the prefix ':'
// become ':DPID, :SUCODE'. An empty list gives empty text.
QString Columns(const QStringList& names, const QString& prefix = QString()) {
    QStringList listed;
    for (const QString& name : names)
        listed.append(prefix + name);
    return listed.join(QStringLiteral(", "));
}

// This one list supplies the column names, the placeholders and the bound values of the dispatch
// insert, so the three cannot drift apart. A column added here also needs an entry in the type
// lists of ValuesFor if it does not take text.
const QStringList kDispatchInsertColumns = {"DPID",
                                            "SUCODE",
                                            "CLCODE",
                                            "CUST_NAME",
                                            "DRV_CLCODE",
                                            "TRECODE",
                                            "STATUS",
                                            "DISPATCH_TYPE",
                                            "START_POI",
                                            "END_POI",
                                            "TRANS_INFO",
                                            "DISPATCH_DATE",
                                            "FINISH_DATE",
                                            "CAR_NO",
                                            "DRV_TEL",
                                            "ACC_TYPE",
                                            "TRANS_AMT",
                                            "COMM_AMT",
                                            "TRE_AMT",
                                            "RECEIVE_YN",
                                            "RECEIVE_DATE",
                                            "TAX_NO",
                                            "TAX_YN",
                                            "TAX_DATE",
                                            "TRY_DATE",
                                            "CONFIRM_DATE",
                                            "CANCEL_DATE",
                                            "START_DATE",
                                            "PAUSE_DATE",
                                            "DEL_YN",
                                            "WS_NEWDATE",
                                            "WS_EDTDATE",
                                            "WS_NEWUSER",
                                            "WS_EDTUSER",
                                            "START_PIC_TITLE",
                                            "START_PIC_NAME",
                                            "START_PIC_TEL",
                                            "START_PIC_ADDRESS",
                                            "END_PIC_TITLE",
                                            "END_PIC_NAME",
                                            "END_PIC_TEL",
                                            "END_PIC_ADDRESS",
                                            "DRV_CONFIRM_DATE",
                                            "BIGO",
                                            "RESPON_YN",
                                            "ETC_DATA"};

// Both halves come from the same list in the same order, so each column lines up with the
// placeholder of its own name. For DPID and SUCODE the second line reads 'VALUES (:DPID,
// :SUCODE)'.
QStringList InsertLines(const QString& table, const QStringList& columns) {
    return {"Insert into " + table + " (" + Columns(columns) + ")",
            "VALUES (" + Columns(columns, ":") + ")"};
}

// Text values for every column, numbers where the kind asks for them.
QList<Parameter> ValuesFor(const QStringList& columns) {
    // These columns are bound as double, with a fraction in the value. Names are compared with
    // regard to case, and a column found in none of the three lists is bound as text, dates
    // included.
    static const QStringList numbers = {"WSD_AMT",  "WSD_CNT", "WSD_Weight",     "TRANS_AMT",
                                        "COMM_AMT", "TRE_AMT", "DISP_TRANS_AMT", "DISP_COMM_AMT"};
    static const QStringList integers = {"WSD_NUM", "WSD_SEQ",     "ACTIVE_CNT", "AMOUNT",
                                         "TRY_CNT", "CONFIRM_CNT", "CANCEL_CNT"};
    // RESPON_YN is bound as a boolean, unlike RECEIVE_YN, TAX_YN and DEL_YN, which fall through to
    // text.
    static const QStringList booleans = {"WSD_Load_Min", "WSD_Quit_Min", "RESPON_YN"};
    // When the list grows it moves its QByteArray objects but not the character buffers they own,
    // so pointers handed out earlier stay valid. Entries are never removed; each call appends its
    // names again.
    static QList<QByteArray> names; // keeps the parameter names alive
    QList<Parameter> parameters;
    for (const QString& column : columns) {
        names.append(column.toLatin1());
        // Must be taken from the stored element, not from a temporary, whose buffer would be gone
        // after the statement.
        const char* name = names.last().constData();
        // The three lists share no name, so the order of these checks does not affect the result.
        // TRECODE and DPID get a key of four letters and sixteen digits instead of the common
        // filler text.
        if (numbers.contains(column))
            parameters.append({name, 1500.5});
        else if (integers.contains(column))
            parameters.append({name, qint64(3)});
        else if (booleans.contains(column))
            parameters.append({name, true});
        else
            parameters.append({name, QString(column == "TRECODE" ? "STRE2026121308000001"
                                             : column == "DPID"  ? "SDIS2026121308000001"
                                                                 : "값")});
    }
    return parameters;
}

// The part the truck searches share. It ends inside the Where clause, so callers append lines that
// begin with 'and' and, at the end, an order. Anyone using it must also bind C_SUCODE and
// C_USERNO. The left join keeps trucks without a client, whose client columns are then NULL.
QStringList TruckSearchHead() {
    return {
        " Select a.*                                                                           ",
        "     , DBO.GET_RELATIONINFO('차량구분',:C_SUCODE,:C_USERNO, a.CLCODE) AS CAR_GUBUN  ",
        "     , DBO.GET_CODEINFO('NAME','029',a.START_TYPE) as START_TYPE_STR              ",
        "     , DBO.GET_CODEINFO('NAME','029',a.END_TYPE  ) as END_TYPE_STR                ",
        "     , c.CLCAR_NUMBER, c.CLPHONE, c.CLNAME                                            ",
        "     , DBO.GET_DATEFORMAT(c.CLCAR_SDATE, 'YY-MM-DD') CLCAR_SDATE                    ",
        "     , DBO.GET_DATEFORMAT(c.CLCAR_EDATE, 'YY-MM-DD') CLCAR_EDATE                    ",
        "     , c.CLCAR_PRICE                                                                  ",
        "   From SH_TREINFO a WITH (NOLOCK)                                                       ",
        "   Left outer join CLIENT c                                                           ",
        "     on a.CLCODE = c.CLCODE                                                           ",
        "  Where a.ZEVNUM <> ''                                                              "};
}

// Values for the two placeholders in TruckSearchHead. They are bound by name, so one pair is
// enough even where a search repeats the relation call in its conditions.
const QList<Parameter> kRelationKeys = {{"C_SUCODE", QString("")}, {"C_USERNO", QString("")}};

// The first list is taken by value, so the shared constants passed in stay unchanged. Names are
// not checked for duplicates.
QList<Parameter> With(QList<Parameter> parameters, const QList<Parameter>& more) {
    return parameters + more;
}

// CLIENT is joined twice: c is the client of the truck entry, reached through b.CLCODE, and d the
// client of the dispatch itself, reached through a.CLCODE. That is why d.CLNAME is renamed to
// MCLNAME. The left joins keep dispatches whose truck or client is not found. The text ends inside
// the Where clause, ready for further 'and' lines, and needs the values of kHistoryKeys.
QStringList DispatchHistory() {
    return {" Select a.*,                                                                 ",
            "        DBO.GET_CODEINFO('NAME','001',  b.TRK_TYPE) as TRK_TYPE     ,    ",
            "        DBO.GET_CODEINFO('NAME','002',  b.TRK_TON ) as TRK_TON      ,    ",
            "        DBO.GET_CODEINFO('NAME','003',  b.TR_METHOD) as TR_METHOD   ,    ",
            "        DBO.GET_CODEINFO('CLSAUPNO', a.DRV_CLCODE,  '') as CLSAUPNO ,    ",
            "        DBO.GET_CODEINFO('DRIVER_NM', a.DRV_CLCODE,  '') as DRIVER_NM ,  ",
            "        b.TRK_LENGTH                                                    ,    ",
            "        b.TRK_HEIGHT                                                    ,    ",
            "        b.TRK_AREA                                                      ,    ",
            "        c.CLNAME                                                        ,    ",
            "        d.CLNAME as MCLNAME, d.CLSAWON1, d.CLSATEL1, d.CLSAWON2, d.CLSATEL2  ",
            "   From SH_DISPATCH a                                                        ",
            "   Left outer join SH_TREINFO b                                              ",
            "     on a.TRECODE = b.TRECODE                                                ",
            "   Left outer join CLIENT c                                                  ",
            "     on b.CLCODE = c.CLCODE                                                  ",
            "   Left outer join CLIENT d                                                  ",
            "     on a.CLCODE = d.CLCODE                                                  ",
            "  Where a.zevnum > '0'                                                     ",
            "    and a.DISPATCH_DATE >= :DIS_DATE1                                        ",
            "    and a.DISPATCH_DATE <= :DIS_DATE2                                        ",
            "    and a.SUCODE         = :SUCODE                                           "};
}

// The trailing 'z' takes in the whole last day when dates are compared as text: '2026-12-31
// 23:59:59' sorts below '2026-12-31z' because a blank comes before 'z', while '2027-01-01' sorts
// above it.
const QList<Parameter> kHistoryKeys = {{"DIS_DATE1", QString("2026-12-01")},
                                       {"DIS_DATE2", QString("2026-12-31z")},
                                       {"SUCODE", QString("")}};

// Builds the fixed list first, then one statement per keyword line and per truck state. They run
// in this order on one store within a single test, so what one statement writes is there for the
// next: fixed_remove deletes under the same keys that fixed_register has just inserted.
QList<Statement> AllStatements() {
    // The outer parentheses hold the 'or' together. Without them, conditions joined by 'and'
    // before and after would each apply to one half only.
    const QString truckState = "  and ((a.STATUS = :STATUS1 and a.ACTIVE_YN = 'Y') or (a.STATUS = "
                               ":STATUS2 and a.ACTIVE_YN = 'N'))   ";
    // Status 20 goes with the active half of truckState and 40 with the inactive half. Each
    // statement that includes truckState has to bind both.
    const QList<Parameter> truckStateKeys = {{"STATUS1", QString("20")},
                                             {"STATUS2", QString("40")}};
    // In truck_search_panel_1 the parenthesis opened on the TR_METHOD1 line closes on the next
    // one, so these two lines must stay together. AMOUNT1 and AMOUNT2 are bound as double and form
    // a range that includes both ends. In client_code_info even the kind of lookup is a parameter,
    // so the routine has to choose it at run time, and the unused third argument is bound as empty
    // text. The history search puts '% %' into CAR_NO, which matches car numbers that contain a
    // blank.
    QList<Statement> statements = {
        // Grid builder.
        {"table_pick_list_7_entries",
         Target::Company,
         {" Select DANAME ,  DACODE", "   From DAYCLASS", "  where DANAME <> :DANAME",
          " and DACLASS =  :DACLASS", " and DASEQ =  :DASEQ", "  Order by DANAME"},
         {{"DANAME", QString("")}, {"DACLASS", QString("004")}, {"DASEQ", QString("1")}},
         true},
        {"pick_list_from_table",
         Target::Company,
         {" Select DANAME, DACODE From DAYCLASS", "  Order By DANAME"},
         {},
         true},
        // Trucks.
        {"truck_search_plain", Target::Company,
         TruckSearchHead() +
             QStringList{truckState, "    and a.DEL_YN = 'N'      ", " order by Active_Date desc "},
         With(kRelationKeys, truckStateKeys), true},
        {"truck_search_panel_1", Target::Company,
         TruckSearchHead() +
             QStringList{
                 "  and a.START_POI like :START_POI  ", "  and a.END_POI like :END_POI  ",
                 " and a.AMOUNT >= :AMOUNT1    ", " and a.AMOUNT <= :AMOUNT2    ",
                 "  and a.TRK_TYPE = :TRK_TYPE  ", "  and a.TRK_TON = :TRK_TON1  ",
                 "  and (a.TR_METHOD = :TR_METHOD1  ", "   or  a.TR_METHOD = '006')     ",
                 "  and a.START_TYPE = :START_TYPE  ", "  and a.END_TYPE = :END_TYPE  ",
                 "  and a.MIX_TYPE = :MIX_TYPE1  ", truckState, "    and a.DEL_YN = 'N'      ",
                 " and DBO.GET_RELATIONINFO('차량구분',:C_SUCODE,:C_USERNO, a.CLCODE) = '고정'  ",
                 " Order by  a.AMOUNT asc  "},
         With(With(kRelationKeys, truckStateKeys), {{"START_POI", QString("%서울%")},
                                                    {"END_POI", QString("%부산%")},
                                                    {"AMOUNT1", 1.0},
                                                    {"AMOUNT2", 900000.0},
                                                    {"TRK_TYPE", QString("001")},
                                                    {"TRK_TON1", QString("005")},
                                                    {"TR_METHOD1", QString("001")},
                                                    {"START_TYPE", QString("001")},
                                                    {"END_TYPE", QString("004")},
                                                    {"MIX_TYPE1", QString("001")}}),
         true},
        {"order_of_truck",
         Target::Company,
         {" Select * From SH_KUVDSALE  ", "  Where Zevnum = :Zevnum    "},
         {{"Zevnum", QString("1")}},
         true},
        // Dispatch entry.
        {"recent_companies",
         Target::Company,
         {"   Select top 10 START_PIC_TITLE, START_PIC_NAME, START_PIC_TEL, START_PIC_ADDRESS From "
          "SH_DISPATCH   ",
          "    Where LEN(START_PIC_TITLE) > 0                                                      "
          "              ",
          "    and SUCODE     = :SUCODE                                                            "
          "       ",
          "  ORDER BY ISNULL(WS_EDTDATE, WS_NEWDATE) DESC                                          "
          "           "},
         {{"SUCODE", QString("")}},
         true},
        {"recent_cargo_texts",
         Target::Company,
         {"   Select top 10 TRANS_INFO From SH_DISPATCH         ",
          "    Where LEN(START_PIC_TITLE) > 0                   ",
          "  ORDER BY ISNULL(WS_EDTDATE, WS_NEWDATE) DESC    "},
         {},
         true},
        {"dispatch_forbidden_words", Target::Company, {" Select * From ForbiddenCode  "}, {}, true},
        {"client_code_info",
         Target::Company,
         {" Select dbo.GET_CODEINFO(:INFO_NAME, :DRV_CLCODE, :EMPTY) as TResult "},
         {{"INFO_NAME", QString("CAR_NUM")},
          {"DRV_CLCODE", QString("0000114639")},
          {"EMPTY", QString("")}},
         true},
        {"dispatch_insert", Target::Company, InsertLines("SH_DISPATCH", kDispatchInsertColumns),
         ValuesFor(kDispatchInsertColumns), false},
        // Fixed vehicles and text messages.
        {"fixed_vehicles",
         Target::Company,
         {" select a.clname, a.clcar_number, a.CLCODE  from client a                               "
          "                         ",
          "  where clcode in                                                                       "
          "                         ",
          "    (  select REF_CODE From user_relation where sucode = :SUCODE and relation = '001' "
          "and userno = :USERNO )   "},
         {{"SUCODE", QString("")}, {"USERNO", QString("")}},
         true},
        {"fixed_register",
         Target::Company,
         {" Insert into USER_RELATION                   ",
          "  (  SUCODE, USERNO, RELATION, REF_CODE  )   ",
          " Values                                      ",
          "  ( :SUCODE, :USERNO, :RELATION, :REF_CODE ) "},
         {{"SUCODE", QString("")},
          {"USERNO", QString("")},
          {"RELATION", QString("001")},
          {"REF_CODE", QString("0000114640")}},
         false},
        {"fixed_remove",
         Target::Company,
         {" Delete From USER_RELATION    ", "  Where SUCODE = :SUCODE      ",
          "    and USERNO = :USERNO      ", "    and RELATION = '001'    ",
          "    and REF_CODE = :REF_CODE  "},
         {{"SUCODE", QString("")}, {"USERNO", QString("")}, {"REF_CODE", QString("0000114640")}},
         false},
        {"send_text_message",
         Target::Company,
         {" EXEC SMS_SEND_MULTI '15880000', :smsRecvNo, :sendText, :inputUser "},
         {{"smsRecvNo", QString("010-1111-2222,010-3333-4444")},
          {"sendText", QString("안내")},
          {"inputUser", QString("")}},
         false},
        // Dispatch history.
        {"dispatch_history", Target::Company,
         DispatchHistory() +
             QStringList{"    and a.CAR_NO like :CAR_NO            ", "  and a.STATUS = :STATUS  "},
         With(kHistoryKeys, {{"CAR_NO", QString("% %")}, {"STATUS", QString("50")}}), true},
    };
    // Keyword lines of the truck search.
    const QStringList keywordLines = {
        "   and a.SUMARRY_01 Like :CLNAME  ",
        "   and c.CLCAR_NUMBER Like :CLName   ",
        "   and DBO.GET_RELATIONINFO('차량구분',:C_SUCODE,:C_USERNO, a.CLCODE)  Like :CLName   ",
        "   and a.AMOUNT Like :CLName   ",
        " and DBO.GET_CODEINFO('NAME','002',  a.TRK_TON ) like :CLName  ",
        " and DBO.GET_CODEINFO('NAME','004',  a.MIX_TYPE) like :CLName ",
        " and DBO.GET_CODEINFO('NAME','029',a.START_TYPE) like :CLName ",
        " and DBO.GET_CODEINFO('NAME','029',a.END_TYPE  ) like :CLName ",
        " and DBO.GET_CODEINFO('NAME','001',  a.TRK_TYPE) like :CLName ",
        " and DBO.GET_CODEINFO('NAME','003',  a.TR_METHOD) like :CLName "};
    // Each keyword line gets a search of its own because only one of them is in use at a time
    // here. The first line spells its placeholder :CLNAME while the value is bound as CLName, so
    // parameter names have to match regardless of case. The pattern '%1%' is also applied to
    // AMOUNT, where LIKE has to work on a number.
    for (const QString& line : keywordLines)
        statements.append(
            {"truck_keyword", Target::Company,
             TruckSearchHead() + QStringList{line, truckState, "    and a.DEL_YN = 'N'      "},
             With(With(kRelationKeys, truckStateKeys), {{"CLName", QString("%1%")}}), true});
    // The two states differ in their placeholder as well as their value: '10' uses :STATUS1 and
    // also asks for ACTIVE_YN, '30' uses :STATUS alone. Text and parameter name therefore have to
    // switch together.
    for (const char* state : {"10", "30"}) {
        // Wrapped in QByteArray to compare the characters; == on two char pointers would compare
        // addresses.
        const bool registered = QByteArray(state) == "10";
        statements.append(
            {"truck_state", Target::Company,
             TruckSearchHead() +
                 QStringList{registered ? "  and (a.STATUS = :STATUS1 and a.ACTIVE_YN = 'Y')   "
                                        : "  and a.STATUS = :STATUS  ",
                             "    and a.DEL_YN = 'N'      "},
             With(kRelationKeys, {{registered ? "STATUS1" : "STATUS", QString(state)}}), true});
    }
    return statements;
}

// Runs the listed statements through the query objects of the data module, so that text,
// parameters and dialect take the same way as in the program's own queries.
class ForwarderStatementsTest : public ServiceFixture {
protected:
    // Returns a reference to a shared query object, not a new one: two statements with the same
    // target get the same object, along with whatever the first left in it.
    Query& queryFor(Target target) {
        switch (target) {
        case Target::Central:
            return dm->QKUVCUSTOMER;
        case Target::LocalLayout:
            // The local database is opened on first use inside the fixture's folder; the check
            // keeps later statements from setting it up a second time.
            if (!dm->SQLITEDB.isOpen()) {
                dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
                dm->SQLITEDB.open();
            }
            return dm->Q_SQLLITE;
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        case Target::Company:
            break;
        }
        return dm->ZQuery1;
    }
};

// Checks that each statement is accepted, not what it finds. A select may come back without rows;
// an insert must also add its row.
TEST_F(ForwarderStatementsTest, EveryStatementRunsOnTheEmbeddedStore) {
    for (const Statement& statement : AllStatements()) {
        // Adds the statement's name to any failure reported inside this pass of the loop.
        SCOPED_TRACE(statement.name);
        Query& query = queryFor(statement.target);
        // The object may still hold the previous statement, so it is cleared before the new text
        // and its values go in.
        query.ClearSQL();
        query.SetSQL({QString::fromLatin1(statement.name), statement.lines});
        for (const Parameter& parameter : statement.parameters) {
            // Values are bound after SetSQL, since the placeholders belong to the new text.
            switch (parameter.value.typeId()) {
            case QMetaType::QString:
                query.SetString(parameter.name, parameter.value.toString());
                break;
            case QMetaType::LongLong:
                query.SetInteger(parameter.name, parameter.value.toLongLong());
                break;
            case QMetaType::Double:
                query.SetFloat(parameter.name, parameter.value.toDouble());
                break;
            // Takes booleans, but also any type not named above. A plain int would land here and
            // be bound as true or false, which is why ValuesFor writes qint64(3) and not 3.
            default:
                query.SetBoolean(parameter.name, parameter.value.toBool());
            }
        }
        // Caught inside the loop, so one refused statement is reported and the others still run.
        try {
            if (statement.returnsRows) {
                query.Open();
                // Column names are known even when no row matches, so this holds on empty tables
                // too.
                EXPECT_FALSE(query.FieldNames().isEmpty());
            } else {
                // An insert adds exactly one row to its table.
                static const QRegularExpression insert(QStringLiteral("^\\s*Insert into (\\w+)"),
                                                       QRegularExpression::CaseInsensitiveOption);
                // Leading blanks and letter case do not matter, and the name ends at the first
                // character that is not a word character: 'Insert into SH_DISPATCH (DPID, ...'
                // gives SH_DISPATCH. A delete or an EXEC does not match, which leaves count empty,
                // and such a statement only has to run without a Failure.
                const QRegularExpressionMatch match = insert.match(statement.lines.first());
                const QString count =
                    match.hasMatch() ? QStringLiteral("Select count(*) From ") + match.captured(1)
                                     : QString();
                // Has to be read before ExecSQL. Comparing with the earlier count instead of a
                // fixed number allows for rows the fixture or a previous statement put there.
                const int before = count.isEmpty() ? 0 : scalar(count).toInt();
                query.ExecSQL();
                if (!count.isEmpty()) {
                    EXPECT_EQ(scalar(count).toInt(), before + 1);
                }
            }
        } catch (const Failure& error) {
            // Converted to std::string because a test message cannot stream a QString directly.
            ADD_FAILURE() << error.message().toStdString();
        }
    }
}

// Goes beyond acceptance and checks results: first a select that uses several T-SQL forms at once,
// then the message procedure.
TEST_F(ForwarderStatementsTest, TranslatedStatementsGiveTheDocumentedResults) {
    Query& query = dm->ZQuery1;
    // TOP has to limit the rows after sorting, not before. ISNULL(NULL, DASEQ) falls back to
    // DASEQ, so the rows come in descending DASEQ order, and LEN leaves out names of a single
    // character.
    query.SetSQL({"translated",
                  {"   Select top 2 DANAME From DAYCLASS WITH (NOLOCK)", " Where LEN(DANAME) > 1",
                   "  ORDER BY ISNULL(NULL, DASEQ) DESC"}});
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    // Read right after Open, so this is the first row, the one with the highest DASEQ among the
    // names that pass the LEN condition.
    EXPECT_EQ(query.FieldByName("DANAME").AsString(), "추레라");

    query.SetSQL({"send_text_message",
                  {" EXEC SMS_SEND_MULTI '15880000', :smsRecvNo, :sendText, :inputUser "}});
    // Cut at the commas this gives ' 010-1', ' ', '010-2' and an empty piece. The blank and the
    // empty one are dropped and the first is trimmed, which leaves two receivers.
    query.SetString("smsRecvNo", " 010-1, ,010-2,");
    query.SetString("sendText", "내용");
    query.SetString("inputUser", "");
    query.ExecSQL();
    // Counts the whole table, so it also depends on the outbox being empty when the test starts.
    EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX"), "2");
    // Sorting by SMS_NO shows that the rows were booked in the order of the list, and the exact
    // text shows that the leading blank is gone.
    EXPECT_EQ(joined("Select RECEIVER_NO From SMS_OUTBOX Order By SMS_NO"), "010-1|010-2");
}

} // namespace
