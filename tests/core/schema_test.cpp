// The embedded store, SQL Server and PostgreSQL carry the same tables with the same columns.
#include "core/column_lengths.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Schema = QMap<QString, QSet<QString>>;

Schema ReadSchema(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    Schema schema;
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+) \\((.*?)\\n\\);"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto match = table.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        QSet<QString> columns;
        for (const QString& line : found.captured(2).split(u'\n')) {
            const QString name = line.trimmed().section(u' ', 0, 0).toUpper();
            if (!name.isEmpty() && name != QLatin1String("PRIMARY"))
                columns.insert(name);
        }
        schema.insert(found.captured(1).toUpper(), columns);
    }
    return schema;
}

TEST(Schema, TheThreeStoresAgree) {
    for (const char* database : {"kuvorder.sql", "company.sql"}) {
        const Schema embedded = ReadSchema(QStringLiteral(SOURCE_DIR "/db/embedded/") + database);
        EXPECT_FALSE(embedded.isEmpty());
        for (const char* server : {"mssql", "postgres"}) {
            SCOPED_TRACE(std::string(server) + "/" + database);
            const Schema other = ReadSchema(QStringLiteral(SOURCE_DIR "/db/") + server + u'/' +
                                            QString::fromLatin1(database));
            EXPECT_EQ(embedded.keys(), other.keys());
            for (auto table = embedded.cbegin(); table != embedded.cend(); ++table)
                EXPECT_EQ(table.value(), other.value(table.key())) << table.key().toStdString();
        }
    }
}

// The text columns of one company schema, "TABLE.COLUMN" in upper case, with the length each
// declares: n for VARCHAR(n) and NVARCHAR(n), 0 for TEXT and NVARCHAR(MAX) (and for every TEXT
// of the embedded store, which declares none).
QMap<QString, int> ReadTextColumns(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+) \\((.*?)\\n\\);"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(
        QStringLiteral("^\\s*(\\w+)\\s+N?(?:VARCHAR\\((\\d+|MAX)\\)|TEXT\\b)"));
    QMap<QString, int> lengths;
    for (auto match = table.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        for (const QString& line : found.captured(2).split(u'\n')) {
            const auto declared = column.match(line);
            if (declared.hasMatch())
                lengths.insert(found.captured(1).toUpper() + u'.' + declared.captured(1).toUpper(),
                               declared.captured(2).toInt());
        }
    }
    return lengths;
}

// PostgreSQL refused more than 1,000 characters in a place and more than 100 in 발주처, while
// the embedded store kept 40,000: the fields and the stores take the lengths of one table, and
// every schema declares them.
TEST(Schema, TextColumnsHaveTheLengthsOfTheTable) {
    QMap<QString, int> table;
    for (const TextColumn& text : kTextColumns)
        table.insert(
            QString::fromLatin1(text.table.data(), qsizetype(text.table.size())).toUpper() + u'.' +
                QString::fromLatin1(text.column.data(), qsizetype(text.column.size())).toUpper(),
            text.length);
    EXPECT_EQ(table.size(), qsizetype(kTextColumns.size())) << "a column named twice";
    for (const char* server : {"mssql", "postgres"}) {
        SCOPED_TRACE(server);
        EXPECT_EQ(ReadTextColumns(QStringLiteral(SOURCE_DIR "/db/") + server +
                                  QStringLiteral("/company.sql")),
                  table);
    }
    EXPECT_EQ(ReadTextColumns(QStringLiteral(SOURCE_DIR "/db/embedded/company.sql")).keys(),
              table.keys());
    static_assert(TextColumnLength("sh_kuvdsale", "wsd_loadarea") == 1000);
}

// Keys that the client relies on being refused when repeated (a truck record's TRECODE: two
// postings in one second) are unique in both stores.
TEST(Schema, KeysAreUniqueInBothStores) {
    for (const char* folder : {"embedded", "mssql", "postgres"}) {
        SCOPED_TRACE(folder);
        QFile file(QStringLiteral(SOURCE_DIR "/db/") + folder + QStringLiteral("/company.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const char* key : {"CREATE TABLE SH_TREINFO \\(.*?\\n\\s*TRECODE [^\\n]*UNIQUE",
                                "CREATE TABLE SH_DISPATCH \\(.*?\\n\\s*DPID [^\\n]*UNIQUE"}) {
            const QRegularExpression unique(QString::fromLatin1(key),
                                            QRegularExpression::DotMatchesEverythingOption);
            EXPECT_TRUE(unique.match(text).hasMatch()) << key;
        }
    }
}

TEST(Schema, LayoutTableHasTheSixtyThreeColumns) {
    const Schema company = ReadSchema(QStringLiteral(SOURCE_DIR "/db/embedded/company.sql"));
    EXPECT_EQ(company.value("ZEVFORMENV").size(), 63);
}

TEST(Schema, TheServersCarryTheRoutines) {
    for (const char* server : {"mssql", "postgres"}) {
        QFile file(QStringLiteral(SOURCE_DIR "/db/") + server + QStringLiteral("/routines.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << server;
        const QString text = QString::fromUtf8(file.readAll());
        for (const char* routine :
             {"GET_CODEINFO", "GET_RELATIONINFO", "GET_DATEFORMAT", "SMS_SEND_MULTI"}) {
            const QRegularExpression defined(
                QStringLiteral("CREATE (FUNCTION|PROCEDURE) (DBO\\.)?%1\\b").arg(routine),
                QRegularExpression::CaseInsensitiveOption);
            EXPECT_TRUE(defined.match(text).hasMatch()) << server << " " << routine;
        }
    }
}

} // namespace
