#pragma once

#include "core/sql_statement.h"

#include <QList>
#include <QString>

class Query;

// One column of a list as its user arranged it: known by its key (its caption, "#2" after a
// repeated one), at `position` among the shown order, `width` pixels wide, shown or hidden.
struct SavedColumn {
    QString key;
    int position = 0;
    int width = 0;
    bool visible = true;

    friend bool operator==(const SavedColumn&, const SavedColumn&) = default;
};

// Each user's arrangement of each list ("환경설정"), in a table of its own in the local layout
// file (made at first use, so that the file of an older client takes it too), on the query
// given. A list without rows is shown as designed.
class ColumnSettingsStore {
public:
    static const SqlStatement kCreate;
    static const SqlStatement kLoad;
    static const SqlStatement kForget;
    static const SqlStatement kKeep;

    explicit ColumnSettingsStore(Query& query) : query_(query) {}

    // The user's columns of the list in their shown order; empty when the user kept none.
    QList<SavedColumn> load(const QString& user, const QString& list);
    // Replaces the user's columns of the list, in one unit of work.
    void save(const QString& user, const QString& list, const QList<SavedColumn>& columns);
    // Forgets them: the list is shown as designed again.
    void forget(const QString& user, const QString& list);

private:
    void prepare();

    Query& query_;
};
