#include "ui/list_model.h"

#include "ui/grid.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

GridColumn GridColumnOf(const ListColumn& column) {
    GridColumn grid;
    grid.caption = QString::fromUtf8(column.caption);
    grid.width = column.width;
    grid.alignment = column.alignment;
    grid.visible = column.visible;
    switch (column.format) {
    case ValueFormat::Amount:
        grid.displayFormat = QStringLiteral(",0");
        grid.dataType = QStringLiteral("wdtFloat");
        break;
    case ValueFormat::Number:
        // A number, so that an export writes it as one.
        grid.dataType = QStringLiteral("wdtFloat");
        break;
    case ValueFormat::Date:
        grid.dataType = QStringLiteral("wdtDate");
        break;
    case ValueFormat::Text:
    case ValueFormat::Time:
    case ValueFormat::State:
        break;
    }
    return grid;
}

std::vector<GridColumn> GridColumnsOf(std::span<const ListColumn> columns) {
    std::vector<GridColumn> grid;
    grid.reserve(columns.size());
    for (const ListColumn& column : columns)
        grid.push_back(GridColumnOf(column));
    return grid;
}

ListModel::ListModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const GridColumn& column = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.alignment);
    case Qt::FontRole:
        return column.font ? QVariant(*column.font) : QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case OverSelectionRole: {
        CellStyle style{column.color, column.fontColor};
        if (grid_ && grid_->cellPainter())
            grid_->cellPainter()(index.row(), index.column(), style);
        if (role == OverSelectionRole)
            return style.overSelection;
        const QColor& colour = role == Qt::BackgroundRole ? style.background : style.foreground;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::BackgroundRole && grid_ &&
        grid_->indicatorColor().isValid())
        return grid_->indicatorColor();
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = columns_[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.titleAlignment);
    case Qt::BackgroundRole: {
        const QColor colour = column.titleColor.isValid() ? column.titleColor
                              : grid_                     ? grid_->titleColor()
                                                          : QColor();
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        return column.titleFontColor.isValid() ? QVariant(column.titleFontColor) : QVariant();
    case Qt::FontRole:
        return column.titleFont ? QVariant(*column.titleFont) : QVariant();
    default:
        return {};
    }
}

void ListModel::setColumn(int index, const GridColumn& column) {
    if (index < 0 || index >= columnCount())
        return;
    columns_[static_cast<size_t>(index)] = column;
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
}

// Thousands separators as the lists show them; built once, since every painted amount cell
// asks for it.
static const QLocale& Thousands() {
    static const QLocale locale(QLocale::English);
    return locale;
}

QString ListModel::FormattedText(const GridColumn& column, const QString& value) {
    if (!column.pickValues.isEmpty() && !value.isEmpty()) {
        const qsizetype entry = column.pickValues.indexOf(value);
        if (entry >= 0 && entry < column.pickItems.size())
            return column.pickItems[entry];
    }
    if (column.displayFormat == QLatin1String(",0") && !value.isEmpty()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return Thousands().toString(number, 'f', 0);
    }
    return value;
}

QString ListModel::displayText(int row, int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    return FormattedText(columns_[static_cast<size_t>(column)], text(row, column));
}

bool ListModel::sortable(int column) const {
    return column >= 0 && column < columnCount();
}

void ListModel::sort(int column, Qt::SortOrder order) {
    if (!sortable(column))
        return;
    const int count = rowCount();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> sorted(static_cast<size_t>(count));
    std::iota(sorted.begin(), sorted.end(), 0);
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return compareRows(a, b, column) < 0; });
    else
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return compareRows(a, b, column) > 0; });
    reorderRows(sorted);
    std::vector<int> movedTo(static_cast<size_t>(count));
    for (int to = 0; to < count; ++to)
        movedTo[static_cast<size_t>(sorted[static_cast<size_t>(to)])] = to;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(index.row() < count
                      ? this->index(movedTo[static_cast<size_t>(index.row())], index.column())
                      : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
