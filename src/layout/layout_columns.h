#pragma once

#include "platform/packed_texts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Query;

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

// Makes the cells of a layout grid's columns 0..LastIndex from the current row of a search's open
// query: the empty text for a column without a field, else the field's text, or its number as
// FormatGridFloat writes it for a "wdtFloat" column. Some fields' cells the search makes itself
// (a position mark, a shortened date): `own` answers, for a column's field in upper case, the
// search's number for such a cell (0 up; -1 for an ordinary cell) and whether the cell reads its
// field. The fields are looked up once, on construction; a field that the row lacks throws
// Failure there.
class GridCellReader {
public:
    struct OwnCell {
        int kind = -1;
        bool readsField = false;
    };
    // Makes one of the search's own cells from the current row, given its number and the index
    // of its field in the row (-1 when the cell reads none).
    using MakeOwnCell = std::function<QString(int kind, int field)>;

    GridCellReader(const Query& query, const LayoutColumns& columns,
                   const std::function<OwnCell(const QString& field)>& own);

    // The cells of the query's current row, one per column.
    PackedTexts cells(const MakeOwnCell& make);

private:
    enum class Source { Empty, Text, Float, Own };
    struct Column {
        Source source = Source::Empty;
        int kind = -1;  // the search's own number of the cell
        int field = -1; // the field's index in the row
    };

    const Query& query_;
    std::vector<Column> columns_;
    PackedTextsWriter row_;
};
