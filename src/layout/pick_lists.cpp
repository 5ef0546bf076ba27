#include "layout/pick_lists.h"

#include "core/query.h"
#include "core/sql_statement.h"
#include "platform/failure.h"

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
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
    const SqlObjectName table = SqlObjectName::Of(entries[0]);
    const SqlObjectName display = SqlObjectName::Of(entries[1]);
    const SqlObjectName value = SqlObjectName::Of(entries[2]);
    const qsizetype filters = entries.size() == 5 ? 1 : entries.size() == 7 ? 2 : 0;
    QList<SqlObjectName> filterColumns;
    for (qsizetype f = 0; f < filters; ++f)
        filterColumns.append(SqlObjectName::Of(entries[3 + 2 * f]));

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
    const SqlObjectName source = SqlObjectName::Of(table);
    const SqlObjectName display = SqlObjectName::Of(displayField);
    const SqlObjectName value = SqlObjectName::Of(valueField);
    query.SetSQL({QStringLiteral("layout_pick_list"), {}});
    query.AddLine(QStringLiteral(" Select ") + display.sql + QStringLiteral(", ") + value.sql +
                  QStringLiteral(" From ") + source.sql);
    query.AddLine(QStringLiteral("  Order By ") + display.sql);
    query.Open();
    return ReadOpenEntries(query, display.field, value.field);
}
