#pragma once

#include <QString>

class Query;

// The values of the default layout row.
struct DefaultLayoutRow {
    QString subCode;
    QString fieldName;
    QString caption;
    QString dataType;
    QString useFlag;
    QString readOnlyFlag;
    QString visibleFlag;
    int width = 0;
    int saleClass = 0;
    int viewIndex = 0;
};

// Makes sure the local layout table holds the shared ("00") row of the sub code and field
// name, inserting it with the next numbers when missing. Never changes an existing row. Every
// error is swallowed: the caller goes on as if the row existed.
void EnsureDefaultLayoutRow(Query& query, const DefaultLayoutRow& row);
