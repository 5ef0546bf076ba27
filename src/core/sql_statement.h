#pragma once

#include <QString>
#include <QStringList>

// One statement of the system, written once as a named constant: its lines as the service's
// SQL Server receives them, and a name that says what it is for in an error's details. A store
// may append lines (optional filters) after setting it on a query.
struct SqlStatement {
    QString name;
    QStringList lines;
};
