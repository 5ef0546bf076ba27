#include "core/sql_dialect.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

namespace {

struct TranslationCase {
    const char* name;
    const char* tsql;
    const char* use;
    const char* sql;
};

class EmbeddedTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(EmbeddedTranslation, TurnsTsqlIntoWhatSqliteRuns) {
    const TranslatedStatement statement =
        SqlDialect::Embedded()->translate(QString::fromUtf8(GetParam().tsql));
    EXPECT_EQ(statement.useDatabase, QString::fromUtf8(GetParam().use));
    EXPECT_EQ(statement.sql, QString::fromUtf8(GetParam().sql));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EmbeddedTranslation,
    ::testing::Values(
        TranslationCase{"nolock_dropped", "Select a.* From SH_TREINFO a WITH (NOLOCK) Where 1=1",
                        "", "Select a.* From SH_TREINFO a  Where 1=1"},
        TranslationCase{"top_becomes_limit",
                        "Select top 10 TRANS_INFO From SH_DISPATCH ORDER BY ISNULL(A, B) DESC", "",
                        "Select  TRANS_INFO From SH_DISPATCH ORDER BY IFNULL(A, B) DESC LIMIT 10"},
        TranslationCase{"top_in_parentheses", "Select Top (1) X From T", "",
                        "Select  X From T LIMIT 1"},
        TranslationCase{"len_and_dbo",
                        "Select DBO.GET_CODEINFO('NAME', '001', x), dbo.F(1) "
                        "From T Where LEN(x) > 0",
                        "",
                        "Select GET_CODEINFO('NAME', '001', x), F(1) From T Where LENGTH(x) > 0"},
        TranslationCase{"words_inside_literals_untouched",
                        "Select 'TOP 5 WITH (NOLOCK) ISNULL(' as T From T", "",
                        "Select 'TOP 5 WITH (NOLOCK) ISNULL(' as T From T"},
        TranslationCase{"columns_named_like_functions_untouched", "Select LEN, ISNULL From T", "",
                        "Select LEN, ISNULL From T"},
        TranslationCase{"use_then_statement", " Use KESTRAN_DEV     \n Select * From Version ",
                        "KESTRAN_DEV", "Select * From Version"},
        TranslationCase{"use_alone", " Use KUVORDER ", "KUVORDER", ""},
        TranslationCase{"exec_becomes_routine_call",
                        " EXEC SMS_SEND_MULTI '15880000', :smsRecvNo, :sendText, :inputUser ", "",
                        "SELECT SMS_SEND_MULTI('15880000', :smsRecvNo, :sendText, :inputUser)"},
        TranslationCase{"national_literal", "Select * From T Where A = N'고정'", "",
                        "Select * From T Where A = '고정'"}),
    [](const auto& test) { return std::string(test.param.name); });

class EmbeddedRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(EmbeddedRefusal, RefusesWhatItCannotTranslate) {
    EXPECT_THROW(SqlDialect::Embedded()->translate(QString::fromUtf8(GetParam())), Failure);
}

INSTANTIATE_TEST_SUITE_P(Table, EmbeddedRefusal,
                         ::testing::Values("EXEC OTHER_PROCEDURE 1, 2",
                                           "Select * From T WITH (UPDLOCK)",
                                           "Select * From T Where X in (Select top 1 Y From U)",
                                           "Select top :n X From T", "Select GETDATE()",
                                           "Select CONVERT(varchar, X) From T", "Select @var",
                                           "Use ", "Use [bad name]", "Select X From #temp"));

class PostgresTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(PostgresTranslation, TurnsTsqlIntoWhatPostgresRuns) {
    const TranslatedStatement statement =
        SqlDialect::Postgres()->translate(QString::fromUtf8(GetParam().tsql));
    EXPECT_EQ(statement.useDatabase, QString::fromUtf8(GetParam().use));
    EXPECT_EQ(statement.sql, QString::fromUtf8(GetParam().sql));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PostgresTranslation,
    ::testing::Values(
        TranslationCase{"nolock_dropped", "Select a.* From SH_TREINFO a WITH (NOLOCK) Where 1=1",
                        "", "Select a.* From SH_TREINFO a  Where 1=1"},
        TranslationCase{
            "top_becomes_limit_and_isnull_coalesce",
            "Select top 10 TRANS_INFO From SH_DISPATCH ORDER BY ISNULL(A, B) DESC", "",
            "Select  TRANS_INFO From SH_DISPATCH ORDER BY COALESCE(A, B) DESC NULLS LAST LIMIT 10"},
        TranslationCase{"nulls_ordered_lowest_as_the_service_orders_them",
                        "Select A From T Where B in (Select C From U Order By C) "
                        "Order By A, ISNULL(B, 0) desc, D asc;",
                        "",
                        "Select A From T Where B in (Select C From U Order By C NULLS FIRST) "
                        "Order By A NULLS FIRST, COALESCE(B, 0) desc NULLS LAST, D asc NULLS "
                        "FIRST;"},
        TranslationCase{"distinct_top", "Select Distinct Top (3) X From T;", "",
                        "Select Distinct  X From T LIMIT 3"},
        TranslationCase{"routines_keep_their_schema",
                        "Select DBO.GET_CODEINFO('NAME', '001', x) From T Where LEN(x) > 0", "",
                        "Select dbo.GET_CODEINFO('NAME', '001', x) From T Where length(x) > 0"},
        TranslationCase{"tables_lose_the_schema_of_the_service",
                        "Select a.X From dbo.DAYCLASS a Join DBO.CLIENT c on 1 = 1", "",
                        "Select a.X From DAYCLASS a Join CLIENT c on 1 = 1"},
        TranslationCase{"texts_joined_by_plus", "Select A + '-' + B, N'가' + C, X + 1 From T", "",
                        "Select A || '-' || B, '가' || C, X + 1 From T"},
        TranslationCase{"like_ignores_case_as_the_service_does",
                        "Select * From T Where A like :A and B LIKE 'x%'", "",
                        "Select * From T Where A ILIKE :A ESCAPE '' and B ILIKE 'x%' ESCAPE ''"},
        TranslationCase{"like_patterns_end_where_the_condition_ends",
                        "Select * From T Where (A Like '%' + :A + '%') Or F(B) like :B\n"
                        "  Order by A",
                        "",
                        "Select * From T Where (A ILIKE '%' || :A || '%' ESCAPE '') Or F(B) "
                        "ILIKE :B ESCAPE ''\n  Order by A NULLS FIRST"},
        TranslationCase{"like_keeps_an_escape_of_its_own",
                        "Select * From T Where A like :A escape '!'", "",
                        "Select * From T Where A ILIKE :A escape '!'"},
        TranslationCase{"names_beside_the_empty_text_compare_as_text",
                        "Update T set B = '' Where a.ZEVNUM <> '' and B != '' and "
                        "ISNULL(C, '') <> ''",
                        "",
                        "Update T set B = '' Where a.ZEVNUM::text <> '' and B::text != '' and "
                        "COALESCE(C, '') <> ''"},
        TranslationCase{"bracketed_names", "Select [WSD_Name], [구분 이름] From [SH_KUVDSALE]", "",
                        "Select WSD_Name, \"구분 이름\" From SH_KUVDSALE"},
        TranslationCase{"words_inside_literals_untouched",
                        "Select 'TOP 5 WITH (NOLOCK) ISNULL( + LIKE' as T From T", "",
                        "Select 'TOP 5 WITH (NOLOCK) ISNULL( + LIKE' as T From T"},
        TranslationCase{"use_then_statement", " Use KESTRAN_DEV     \n Select * From Version ",
                        "KESTRAN_DEV", "Select * From Version"},
        TranslationCase{
            "exec_becomes_routine_call",
            " EXEC SMS_SEND_MULTI '15880000', :smsRecvNo, :sendText, :inputUser ", "",
            "SELECT dbo.SMS_SEND_MULTI('15880000', :smsRecvNo, :sendText, :inputUser)"}),
    [](const auto& test) { return std::string(test.param.name); });

class PostgresRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(PostgresRefusal, RefusesWhatItCannotTranslateNamingIt) {
    try {
        SqlDialect::Postgres()->translate(QString::fromUtf8(GetParam()));
        FAIL() << "translated " << GetParam();
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith("PostgreSQL에서 실행할 수 없는 문장입니다"))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PostgresRefusal,
                         ::testing::Values("EXEC OTHER_PROCEDURE 1, 2",
                                           "Select * From T WITH (UPDLOCK)",
                                           "Select * From T Where X in (Select top 1 Y From U)",
                                           "Select GETDATE()", "Select @var", "Select [a.b] From T",
                                           "Select [] From T", "Select X From #temp"));

// A statement built of many filter terms translates whole, every term of it.
TEST(DialectTranslation, HandlesVeryLongStatementsWhole) {
    QString tsql = QStringLiteral("Select top 5 X From T WITH (NOLOCK) Where 1 = 1");
    for (int i = 0; i < 20000; ++i)
        tsql += QStringLiteral(" and DBO.F(ISNULL(A%1, '')) like 'x' + B").arg(i);
    const QString sql = SqlDialect::Postgres()->translate(tsql).sql;
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ILIKE 'x' || B ESCAPE '' LIMIT 5")));
    EXPECT_EQ(sql.count(QStringLiteral("COALESCE(")), 20000);
    EXPECT_EQ(sql.count(QStringLiteral("ESCAPE ''")), 20000);
    EXPECT_FALSE(SqlDialect::Embedded()->translate(tsql).sql.contains(QStringLiteral("DBO.")));
}

TEST(SqlServerDialect, PassesTheTextAsWrittenAndNotesUse) {
    const QString text = " Use KESTRAN_DEV     \n Select top 1 * From Version WITH (NOLOCK)";
    const TranslatedStatement statement = SqlDialect::SqlServer()->translate(text);
    EXPECT_EQ(statement.useDatabase, "KESTRAN_DEV");
    EXPECT_EQ(statement.sql, text);
}

} // namespace
