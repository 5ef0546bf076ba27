#pragma once

#include "layout/layout_columns.h"
#include "ui/list_model.h"

#include <QHash>
#include <QString>
#include <vector>

class Grid;
class Query;

// The columns of a layout grid for a list model of its rows: built as BuildLayoutGrid builds
// them, on a grid of their own, so that the grid that shows the model keeps its model; the
// look the build gives a whole grid (lines, title and indicator colours, title height) goes
// to `shown`. The registry describes the columns afterwards, as after BuildLayoutGrid. Throws
// Failure as BuildLayoutGrid does.
std::vector<GridColumn> BuildLayoutColumns(const QString& subCode, Grid& shown, Query& layoutQuery,
                                           Query& pickListQuery, Query& tableValuesQuery);

// What a layout list's cell sorts as: a cell that reads as a number ("15,000", "3.5", "12일")
// as that number, before the texts; any other cell as its text; an empty cell first.
struct LayoutSortKey {
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    QString text;

    static LayoutSortKey Of(QStringView cell);
    static int Compare(const LayoutSortKey& a, const LayoutSortKey& b);
};

// The column map of a layout list, built once from the layout's LayoutColumns: the column of
// each field.
class LayoutColumnMap {
public:
    explicit LayoutColumnMap(const LayoutColumns& layout);

    // The column of a field (any letter case); -1 when the layout shows none.
    int columnOf(const QString& field) const { return columns_.value(field.toUpper(), -1); }
    // The layout's columns, 0 to lastIndex(); a model may add columns of its own after them.
    int lastIndex() const { return lastIndex_; }
    const LayoutColumns& layout() const { return layout_; }

private:
    LayoutColumns layout_;
    QHash<QString, int> columns_;
    int lastIndex_;
};

// A list model over the rows of a layout grid's search: each Row keeps the cells the search
// made, one per layout column (`PackedTexts cells`), beside its own record. The columns after
// the layout's are the model's own (ownText). A click on a title sorts by the cells' values
// (LayoutSortKey).
template <typename Row> class LayoutListModel : public RowListModel<Row> {
public:
    LayoutListModel(std::vector<GridColumn> columns, const LayoutColumns& layout,
                    QObject* parent = nullptr)
        : RowListModel<Row>(std::move(columns), parent), map_(layout) {}

    const LayoutColumnMap& columnMap() const { return map_; }
    int columnOf(const QString& field) const { return map_.columnOf(field); }

    QString text(int row, int column) const override {
        if (row < 0 || row >= this->rowCount() || column < 0)
            return {};
        return column <= map_.lastIndex() ? this->row(row).cells.at(column)
                                          : ownText(this->row(row), column);
    }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override {
        // The keys are read once for the sort, not once per comparison.
        keys_.clear();
        keys_.reserve(this->rows_.size());
        for (int row = 0; row < this->rowCount(); ++row)
            keys_.push_back(LayoutSortKey::Of(text(row, column)));
        ListModel::sort(column, order);
        keys_.clear();
        keys_.shrink_to_fit();
    }

protected:
    // The text of a column after the layout's.
    virtual QString ownText(const Row& row, int column) const {
        Q_UNUSED(row);
        Q_UNUSED(column);
        return {};
    }

    int compareRows(int a, int b, int column) const override {
        if (keys_.empty())
            return LayoutSortKey::Compare(LayoutSortKey::Of(text(a, column)),
                                          LayoutSortKey::Of(text(b, column)));
        return LayoutSortKey::Compare(keys_[static_cast<size_t>(a)], keys_[static_cast<size_t>(b)]);
    }

private:
    LayoutColumnMap map_;
    std::vector<LayoutSortKey> keys_;
};
