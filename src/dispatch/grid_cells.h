#pragma once

#include <QString>
#include <QStringList>

// What a layout grid's build left for the window that fills it: the data field (upper case)
// and the storage type of each grid column 0 to LastIndex. The window copies them from the
// layout registry right after building the grid and hands the copy to the searches, which
// answer one cell text per column.
struct LayoutColumns {
    QStringList FieldNames;
    QStringList DataTypes;
    int LastIndex = -1;

    // The grid column of a field; -1 when the layout has none.
    int columnOf(const QString& field) const;
    // The cell of `field` in a row of cells; empty when the layout has no such column.
    QString cellOf(const QStringList& cells, const QString& field) const;
};

// A number as the grids show a "wdtFloat" column (",#.##;-,#.##"): thousands separators and at
// most two decimals, rounded; only the digits that carry value are written, so 0 shows as the
// empty text and 0.5 as ".5".
QString FormatGridFloat(double value);
