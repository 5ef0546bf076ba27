#pragma once

#include <QString>

class PickCombo;
class Query;

// Fillers of pick lists from a code table. Each clears the combo, adds the first entry
// ("전체" as item and value, "공백" as an empty item and value, anything else nothing), lists
// the rows (filtered on `filterField` = `filterValue` when both are given) and selects index 0.
// Table and field names must be plain identifiers; a failing query raises DbError with the
// combo holding at most the first entry.
struct CodeComboRequest {
    QString table;        // for example DAYCLASS
    QString filterField;  // for example DACLASS; also the parameter's name
    QString firstEntry;   // "전체", "공백" or empty
    QString orderField;   // sort column (not used by FillCodeCombo)
    QString valueField;   // second column selected
    QString displayField; // first column selected
    QString filterValue;  // for example "001"
};

// Items: display field; values: value field; sorted by the display field.
void FillCodeCombo(Query& query, PickCombo& combo, const CodeComboRequest& request);
// Items: display field; values: value field; sorted by the order field.
void FillCodeComboOrdered(Query& query, PickCombo& combo, const CodeComboRequest& request);
// Items and values: the display field; sorted by the order field.
void FillNameCombo(Query& query, PickCombo& combo, const CodeComboRequest& request);

// The code of a name within a class of DAYCLASS (the data module's ZQuery3); empty when none.
QString LookupDayClassCode(const QString& dayClass, const QString& name);
