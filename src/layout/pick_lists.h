#pragma once

#include "core/code_tables.h"

#include <QStringList>

class Query;

// The entries of a comma list as a comma-text string list reads them: commas and unquoted
// blanks separate entries, double quotes enclose an entry with commas or blanks (a doubled
// quote inside stands for one), blanks around entries are dropped, and a comma at the very
// end adds an empty entry.
QStringList CommaTextEntries(const QString& text);

// The pick list of a layout column that shows table values. `description` is a comma list: a
// table, its display and value columns, then optionally one or two pairs of filter column and
// filter value. Rows with an empty display text are left out; sorted by the display text. The
// names go into the statement's text, so each must be a table or column name (SqlObjectName);
// the values are bound. Only the company database's own tables are read (no system catalog, no
// other database or schema than "dbo"), and no column whose name says it holds a password
// (*PASS*, *PWD*, *_PW, 비밀번호, 암호). Throws Failure for a short description, a refused name
// or a failing statement.
QList<CodeEntry> ReadLayoutTableValues(Query& query, const QString& description);

// Every row of `table` as a pick-list entry: the text of `displayField` (sorted by it) and the
// value of `valueField`. The same tables and columns as above may be named. Throws Failure for
// a refused name or a failing statement.
QList<CodeEntry> ReadTablePickList(Query& query, const QString& table, const QString& displayField,
                                   const QString& valueField);
