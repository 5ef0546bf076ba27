/*
 * Finds grid cells by field name and turns the current row of a query into one text per layout
 * column. The reader settles where each column's text comes from when it is constructed, and
 * cells() then follows that plan for each row without looking names up again.
 */
#include "layout/layout_columns.h"

#include "core/query.h"

#include <algorithm>
#include <cmath>

int LayoutColumns::columnOf(const QString& field) const {
    // Bounded by both limits: LastIndex 5 with three names searches 0 to 2. Of duplicate names the
    // first wins.
    const int last = std::min<int>(LastIndex, static_cast<int>(FieldNames.size()) - 1);
    for (int column = 0; column <= last; ++column)
        if (FieldNames[column].compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString LayoutColumns::cellOf(const QStringList& cells, const QString& field) const {
    const int column = columnOf(field);
    return column < 0 ? QString() : cells.value(column);
}

QString FormatGridFloat(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounding whole cents of the absolute value treats both signs alike: 1234.5 gives 123450,
    // shown as "1,234.5".
    const double cents = std::round(std::abs(value) * 100);
    if (cents >= 9e15) // beyond exact integers: plain notation, two decimals at most
        return QString::number(value, 'f', 0);
    const auto whole = static_cast<qint64>(cents) / 100;
    const auto fraction = static_cast<int>(static_cast<qint64>(cents) % 100);
    // Tested after rounding, so -0.004 is empty too, not "-".
    if (whole == 0 && fraction == 0)
        return QString();

    QString digits = whole == 0 ? QString() : QString::number(whole);
    // Works from the right, so pending positions stay valid: "1234567" becomes "1234,567", then
    // "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    // A fraction of 5 gives ".05", 50 gives ".5".
    if (fraction != 0) {
        digits += u'.';
        digits += QChar(u'0' + fraction / 10);
        if (fraction % 10 != 0)
            digits += QChar(u'0' + fraction % 10);
    }
    return value < 0 ? u'-' + digits : digits;
}

// Keeps a reference to the query, which must outlive the reader; `columns` and `own` are used only
// here.
GridCellReader::GridCellReader(const Query& query, const LayoutColumns& columns,
                               const std::function<OwnCell(const QString& field)>& own)
    : query_(query) {
    columns_.resize(std::max(0, columns.LastIndex + 1));
    for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
        Column& cell = columns_[column];
        const QString field = columns.FieldNames.value(column).toUpper();
        if (field.isEmpty())
            continue;
        const OwnCell ownCell = own ? own(field) : OwnCell();
        if (ownCell.kind >= 0) {
            cell.source = Source::Own;
            cell.kind = ownCell.kind;
            if (ownCell.readsField)
                cell.field = query_.FieldIndex(field);
            continue;
        }
        cell.field = query_.FieldIndex(field);
        cell.source = columns.DataTypes.value(column) == QLatin1String("wdtFloat") ? Source::Float
                                                                                   : Source::Text;
    }
}

PackedTexts GridCellReader::cells(const MakeOwnCell& make) {
    for (const Column& column : columns_) {
        // Adds a text even for an empty column, so that text i belongs to column i.
        row_.add([&](QString& text) {
            switch (column.source) {
            case Source::Empty:
                break;
            case Source::Text:
                query_.Field(column.field).AppendTo(text);
                break;
            case Source::Float:
                text += FormatGridFloat(query_.Field(column.field).AsFloat());
                break;
            case Source::Own:
                text += make(column.kind, column.field);
                break;
            }
        });
    }
    return row_.take();
}
