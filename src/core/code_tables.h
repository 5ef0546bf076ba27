#pragma once

#include "core/sql_statement.h"

#include <QList>
#include <QString>

class Query;

// What a pick list shows from a code table: the rows of `table` (filtered on `filterField` =
// `filterValue` when both are given). Table and field names must be plain identifiers.
struct CodeComboRequest {
    QString table;        // for example DAYCLASS
    QString filterField;  // for example DACLASS; also the parameter's name
    QString firstEntry;   // "전체", "공백" or empty
    QString orderField;   // sort column (not used by FillCodeCombo)
    QString valueField;   // second column selected
    QString displayField; // first column selected
    QString filterValue;  // for example "001"
};

// One entry of a pick list: the text the user sees and the value the program reads back.
struct CodeEntry {
    QString item;
    QString value;
};

// Reads the entries of the open query's rows: the text of `displayField` and the value of
// `valueField` (which may be the same field); closes the query.
QList<CodeEntry> ReadOpenEntries(Query& query, const QString& displayField,
                                 const QString& valueField);

// Reads the entries of a code table sorted by `sortField`; the value is the value field, or
// with `valueIsDisplay` the display field. Throws Failure for a name that is not a plain
// identifier or a failing statement.
QList<CodeEntry> ReadCodeEntries(Query& query, const CodeComboRequest& request,
                                 const QString& sortField, bool valueIsDisplay);

inline const SqlStatement kDayClassCode{QStringLiteral("day_class_code"),
                                        {QStringLiteral(" Select DACODE From DAYCLASS  "),
                                         QStringLiteral("  Where DACLASS = :DACLASS    "),
                                         QStringLiteral("    and DANAME  = :DANAME     ")}};

// The code of a name within a class of DAYCLASS, read on `query` (the windows hand the data
// module's ZQuery3); empty when none. Closes the query.
QString LookupDayClassCode(Query& query, const QString& dayClass, const QString& name);
