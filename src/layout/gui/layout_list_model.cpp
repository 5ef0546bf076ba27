#include "layout/gui/layout_list_model.h"

#include "layout/gui/layout_grid.h"
#include "ui/grid.h"

std::vector<GridColumn> BuildLayoutColumns(const QString& subCode, Grid& shown, Query& layoutQuery,
                                           Query& pickListQuery, Query& tableValuesQuery) {
    Grid built;
    BuildLayoutGrid(subCode, built, layoutQuery, pickListQuery, tableValuesQuery);
    shown.setLineColor(built.lineColor());
    shown.setTitleColor(built.titleColor());
    shown.setIndicatorColor(built.indicatorColor());
    if (built.headerHeight() > 0)
        shown.setHeaderHeight(built.headerHeight());
    std::vector<GridColumn> columns;
    columns.reserve(static_cast<size_t>(built.columnCount()));
    for (int column = 0; column < built.columnCount(); ++column)
        columns.push_back(built.column(column));
    return columns;
}

LayoutSortKey LayoutSortKey::Of(QStringView cell) {
    const QStringView trimmed = cell.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The digits with their separators and sign, then at most a unit ("일", "m").
    QString digits;
    qsizetype end = 0;
    for (; end < trimmed.size(); ++end) {
        const QChar c = trimmed[end];
        if (c.isDigit() || c == u'.' || (c == u'-' && end == 0))
            digits.append(c);
        else if (c != u',')
            break;
    }
    bool number = false;
    const double value = digits.toDouble(&number);
    const QStringView unit = trimmed.mid(end);
    if (number && !unit.isEmpty() && (unit.size() > 2 || unit.front().isDigit()))
        number = false;
    if (number)
        return {Number, value, {}};
    return {Text, 0, trimmed.toString()};
}

int LayoutSortKey::Compare(const LayoutSortKey& a, const LayoutSortKey& b) {
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case Empty:
        return 0;
    case Number:
        return ListModel::Compare(a.number, b.number);
    case Text:
        return a.text.compare(b.text);
    }
    return 0;
}

LayoutColumnMap::LayoutColumnMap(const LayoutColumns& layout)
    : layout_(layout), lastIndex_(layout.LastIndex) {
    for (int column = lastIndex_; column >= 0; --column)
        if (!layout.FieldNames.value(column).isEmpty())
            columns_.insert(layout.FieldNames.value(column).toUpper(), column);
}
