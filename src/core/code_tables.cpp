#include "code_tables.h"

#include "data_module.h"
#include "pick_combo.h"
#include "query.h"

namespace {

enum class ValueSource { ValueField, DisplayField };

void Fill(Query& query, PickCombo& combo, const CodeComboRequest& request, const QString& sortField,
          ValueSource source) {
    combo.clearEntries();
    if (request.firstEntry == QStringLiteral("전체"))
        combo.addEntry(request.firstEntry, request.firstEntry);
    else if (request.firstEntry == QStringLiteral("공백"))
        combo.addEntry(QString(), QString());

    const QString display = SqlIdentifier(request.displayField);
    const QString value = SqlIdentifier(request.valueField);
    query.ClearSQL();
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
    const QString valueColumn = source == ValueSource::ValueField ? value : display;
    for (; !query.Eof(); query.Next())
        combo.addEntry(query.FieldByName(display).AsString(),
                       query.FieldByName(valueColumn).AsString());
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
}

} // namespace

void FillCodeCombo(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.displayField, ValueSource::ValueField);
}

void FillCodeComboOrdered(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.orderField, ValueSource::ValueField);
}

void FillNameCombo(Query& query, PickCombo& combo, const CodeComboRequest& request) {
    Fill(query, combo, request, request.orderField, ValueSource::DisplayField);
}

QString LookupDayClassCode(const QString& dayClass, const QString& name) {
    Query& query = TFrmDM::instance().ZQuery3;
    query.ClearSQL();
    query.AddLine(QStringLiteral(" Select DACODE From DAYCLASS  "));
    query.AddLine(QStringLiteral("  Where DACLASS = :DACLASS    "));
    query.AddLine(QStringLiteral("    and DANAME  = :DANAME     "));
    query.SetString(QStringLiteral("DACLASS"), dayClass);
    query.SetString(QStringLiteral("DANAME"), name);
    query.Open();
    return query.Eof() ? QString() : query.FieldByName(QStringLiteral("DACODE")).AsString();
}
