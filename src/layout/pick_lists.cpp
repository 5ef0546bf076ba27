#include "layout/pick_lists.h"

#include "core/query.h"
#include "core/sql_statement.h"
#include "platform/failure.h"

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

const SqlStatement kOwnTables{
    QStringLiteral("layout_own_tables"),
    {QStringLiteral(" Select TABLE_NAME From INFORMATION_SCHEMA.TABLES")}};

// A table or view of the company database itself, at most under the service's schema "dbo":
// never a system catalog (pg_authid, sqlite_master, sys.sql_logins), another schema or another
// database, which a layout row could otherwise list.
SqlObjectName CompanyTable(Query& query, const QString& name) {
    const SqlObjectName table = SqlObjectName::Of(name);
    const QStringList parts = name.split(u'.');
    const bool ownSchema =
        parts.size() == 1 ||
        (parts.size() == 2 && (parts[0].compare(u"dbo", Qt::CaseInsensitive) == 0 ||
                               parts[0].compare(u"[dbo]", Qt::CaseInsensitive) == 0));
    bool own = false;
    if (ownSchema) {
        query.SetSQL(kOwnTables);
        query.Open();
        query.ForEachRow([&] {
            own = query.Field(0).AsString().compare(table.field, Qt::CaseInsensitive) == 0;
            return !own;
        });
        query.Close();
    }
    if (!own)
        throw Failure(
            QStringLiteral("\"%1\"은(는) 이 회사 데이터베이스의 테이블이 아니어서 목록으로 "
                           "읽을 수 없습니다")
                .arg(name));
    return table;
}

// A column a pick list may show, read or filter on: never one that holds passwords.
SqlObjectName ListedColumn(const QString& name) {
    const SqlObjectName column = SqlObjectName::Of(name);
    const QString upper = column.field.toUpper();
    if (upper.contains(u"PASS") || upper.contains(u"PWD") || upper == u"PW" ||
        upper.endsWith(u"_PW") || upper.contains(u"비밀번호") || upper.contains(u"암호"))
        throw Failure(
            QStringLiteral("\"%1\"은(는) 비밀번호 열이어서 목록으로 읽을 수 없습니다").arg(name));
    return column;
}

} // namespace

QStringList CommaTextEntries(const QString& text) {
    QStringList entries;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString entry;
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] != u'"') {
                    entry += text[i];
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    entry += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u',')
                ++i;
            entry = text.mid(start, i - start);
        }
        entries.append(entry);
        skipBlanks();
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                entries.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return entries;
}

QList<CodeEntry> ReadLayoutTableValues(Query& query, const QString& description) {
    const QStringList entries = CommaTextEntries(description);
    if (entries.size() < 3)
        throw Failure(
            QStringLiteral("\"%1\": 테이블, 표시 열, 값 열이 있어야 합니다").arg(description));
    const SqlObjectName display = ListedColumn(entries[1]);
    const SqlObjectName value = ListedColumn(entries[2]);
    const qsizetype filters = entries.size() == 5 ? 1 : entries.size() == 7 ? 2 : 0;
    QList<SqlObjectName> filterColumns;
    for (qsizetype f = 0; f < filters; ++f)
        filterColumns.append(ListedColumn(entries[3 + 2 * f]));
    const SqlObjectName table = CompanyTable(query, entries[0]);

    query.SetSQL({QStringLiteral("layout_table_values"), {}});
    query.AddLine(QStringLiteral(" Select ") + display.sql + QStringLiteral(" ,  ") + value.sql);
    query.AddLine(QStringLiteral("   From ") + table.sql);
    query.AddLine(QStringLiteral("  where ") + display.sql + QStringLiteral(" <> :") +
                  display.parameter);
    query.SetString(display.parameter, QStringLiteral(""));
    for (qsizetype f = 0; f < filters; ++f) {
        const SqlObjectName& filter = filterColumns[f];
        query.AddLine(QStringLiteral(" and ") + filter.sql + QStringLiteral(" =  :") +
                      filter.parameter);
        query.SetString(filter.parameter, entries[4 + 2 * f]);
    }
    query.AddLine(QStringLiteral("  Order by ") + display.sql);
    query.Open();
    return ReadOpenEntries(query, display.field, value.field);
}

QList<CodeEntry> ReadTablePickList(Query& query, const QString& table, const QString& displayField,
                                   const QString& valueField) {
    const SqlObjectName display = ListedColumn(displayField);
    const SqlObjectName value = ListedColumn(valueField);
    const SqlObjectName source = CompanyTable(query, table);
    query.SetSQL({QStringLiteral("layout_pick_list"), {}});
    query.AddLine(QStringLiteral(" Select ") + display.sql + QStringLiteral(", ") + value.sql +
                  QStringLiteral(" From ") + source.sql);
    query.AddLine(QStringLiteral("  Order By ") + display.sql);
    query.Open();
    return ReadOpenEntries(query, display.field, value.field);
}
