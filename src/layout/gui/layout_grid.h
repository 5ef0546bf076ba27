#pragma once

#include <QString>
#include <QStringList>

class Grid;
class Query;

// Grids whose columns are described by layout rows (table ZevFormEnv, one row per column,
// grouped by a sub code that names the grid).
//
// How a window uses it:
//
//   1. BuildLayoutGrid(subCode, *GBASE, dm.ZQuery1, dm.ZQuery2, dm.QZEVPUB) throws away every
//      column of the grid and builds one per layout row of the sub code, in display order:
//      caption, width, alignment, colours, read-only state, visibility, storage type, editor
//      kind, default value and pick list. Pick lists of table values are read through the
//      third query (the data module's QZEVPUB). A failure (a store error, a pick-list description
//      that cannot be read, a table or column name SqlObjectName refuses) throws Failure; the
//      columns built before it stay in the grid.
//   2. LayoutRegistry::instance() then says which data field each column shows: entry i of
//      FieldNames (upper case) and DataTypes belongs to grid column i, for i from 0 to
//      LastIndex (-1 when the sub code has no rows). The window fills the grid itself: for each
//      record of its own data query it appends a row and writes cell i from the field named
//      FieldNames[i]. Captions and GridVisible offer the visible columns as search fields.
//   3. The registry is one record for the whole process and the next build overwrites it.
//      A window with two layout grids copies what it needs between the builds. The forwarder
//      truck search, for example, builds GBASE2 from layout "155", then GBASE from layout
//      "153", and after each build copies FieldNames, DataTypes and LastIndex into its own
//      DispatchLayout; it reads only its copies afterwards.
//
// All builds run on the user-interface thread, one at a time.

// What the most recent build left: one entry per grid column. The lists hold at least
// kCapacity entries and grow when a grid has more columns, so that entry i always describes
// grid column i. Entries above LastIndex are what an earlier build left there.
struct LayoutRegistry {
    static constexpr int kCapacity = 101;

    QStringList FieldNames = QStringList(kCapacity);  // upper-cased ZevFieldName
    QStringList DataTypes = QStringList(kCapacity);   // ZevDataType as stored
    QStringList Captions = QStringList(kCapacity);    // ZevCaption
    QStringList GridVisible = QStringList(kCapacity); // ZevGridVisible as stored
    int LastIndex = -1;

    static LayoutRegistry& instance();
};

// Builds the columns of `grid` from the layout rows of `subCode` read through `layoutQuery`,
// for the session's sale class; `pickListQuery` reads pick lists of "TREALGRID" columns and
// `tableValuesQuery` those of table values. Throws Failure; see above.
void BuildLayoutGrid(const QString& subCode, Grid& grid, Query& layoutQuery, Query& pickListQuery,
                     Query& tableValuesQuery);

// Replaces the pick list of column `column` with the rows of `table`: the texts of
// `displayField` (sorted by it) and the values of `valueField`. Throws Failure for a name
// SqlObjectName refuses, a column the grid does not have, or a failing statement.
void FillPickListFromTable(Grid& grid, int column, const QString& table,
                           const QString& displayField, const QString& valueField, Query& query);
