#pragma once

#include <QString>

class Query;

// The optional lines of a search: each adds one line to the query's statement and binds its
// parameter; the caller adds it only when the user chose something. `column` is what the
// statement names (a column, "a.CAR_NO", or a routine call) and must not come from the user
// unless SqlIdentifier checked it; `parameter` is the name bound.

// " and <column> like :<parameter> ", finding `text` anywhere in the column.
void AddContainsLine(Query& query, const QString& column, const QString& parameter,
                     const QString& text);

// " and <column> = :<parameter> ".
void AddEqualsLine(Query& query, const QString& column, const QString& parameter,
                   const QString& value);
