#pragma once

#include <QString>
#include <QStringList>

// One statement of the system, written once as a named constant: its lines as the service's
// SQL Server receives them, and a name that says what it is for in an error's details. A store
// may append lines (optional filters) after setting it on a query.
struct SqlStatement {
    // What the statement does, for the server it goes to: a list search may be read on a
    // standby that has replayed this workstation's own commits (SERVICE.INI's SqlReadHost);
    // everything else reads and writes the server that takes the writes.
    enum Use { Work, Search };

    QString name;
    QStringList lines;
    Use use = Work;
};
