#include "core/code_tables.h"

#include "core/query.h"

QList<CodeEntry> ReadOpenEntries(Query& query, const QString& displayField,
                                 const QString& valueField) {
    const int displayColumn = query.FieldIndex(displayField);
    const int valueColumn = query.FieldIndex(valueField);
    QList<CodeEntry> entries;
    query.ForEachRow([&] {
        entries.append(
            {query.Field(displayColumn).AsString(), query.Field(valueColumn).AsString()});
    });
    query.Close();
    return entries;
}

QList<CodeEntry> ReadCodeEntries(Query& query, const CodeComboRequest& request,
                                 const QString& sortField, bool valueIsDisplay) {
    const QString display = SqlIdentifier(request.displayField);
    const QString value = SqlIdentifier(request.valueField);
    query.SetSQL({QStringLiteral("code_table_list"), {}});
    query.AddLine(QStringLiteral(" Select ") + display + QStringLiteral(", ") + value +
                  QStringLiteral(" From ") + SqlIdentifier(request.table) + u' ');
    if (!request.filterField.isEmpty() && !request.filterValue.isEmpty()) {
        const QString filter = SqlIdentifier(request.filterField);
        query.AddLine(QStringLiteral(" Where ") + filter + QStringLiteral(" = :") + filter +
                      QStringLiteral("  "));
        query.SetString(filter, request.filterValue);
    }
    query.AddLine(QStringLiteral(" Order by ") + SqlIdentifier(sortField) + u' ');
    query.Open();
    return ReadOpenEntries(query, display, valueIsDisplay ? display : value);
}

QString LookupDayClassCode(Query& query, const QString& dayClass, const QString& name) {
    query.SetSQL(kDayClassCode);
    query.SetString(QStringLiteral("DACLASS"), dayClass);
    query.SetString(QStringLiteral("DANAME"), name);
    query.Open();
    QString code = query.Eof() ? QString() : query.FieldByName(QStringLiteral("DACODE")).AsString();
    query.Close();
    return code;
}
