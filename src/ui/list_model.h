#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

// One column of a Grid: what the commercial grid's column carried.
struct GridColumn {
    QString caption;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    bool titleClickable = false; // a click on the title emits Grid::titleClicked
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color;          // cell background; invalid: the grid's
    QColor fontColor;      // cell text; invalid: the grid's
    QColor titleColor;     // header background; invalid: the grid's
    QColor titleFontColor; // header text; invalid: the grid's
    bool readOnly = true;
    bool visible = true;
    // Storage type ("wdtString", "wdtDate", "wdtBool", ...) and editor kind ("wesDefault",
    // "wesPickList", "wesDate", "wesMemo", ...) of the cells.
    QString dataType = QStringLiteral("wdtString");
    QString editStyle = QStringLiteral("wesDefault");
    QString editFormat; // "YYYY-MM-DD": the date editor's format
    // Pick list: the texts the drop-down shows and the values stored for them, by position.
    // A cell holding one of the values shows its text.
    QStringList pickItems;
    QStringList pickValues;
    int listWidth = 0;     // drop-down width in pixels; 0: the column's
    int listItemCount = 0; // entries the drop-down shows at once; 0: the toolkit's
    QString defaultValue;  // value of new cells
    int dataWidth = 0;     // longest value a cell takes, in characters; 0: no limit
    QString displayFormat; // ",0": the cell's number shown with thousands separators
    // >= 0: the cell shows (and edits) the row's kept value of that index instead of a text of
    // its own, so that a value a row keeps for its commands is held once.
    int dataIndex = -1;
    // With a dataIndex: a second kept value and the function that joins the two into the
    // cell's text. Such a cell is not set through the grid.
    int joinedDataIndex = -1;
    QString (*join)(const QString& value, const QString& joinedValue) = nullptr;
    std::optional<QFont> font;
    std::optional<QFont> titleFont;
    bool editButton = false;
    bool hangulInput = false; // editing starts with Hangul input where the input method allows
    bool ctl3D = true;        // check boxes drawn raised; off: flat
    int marginTop = 0;        // space kept above and below a cell's text
    int marginBottom = 0;
};

// Colours of one painted cell, which a Grid's cell painter may change.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool overSelection = false; // these colours also show in a selected row
};

// How the values of a fixed list's column read: what they sort as and how they show.
enum class ValueFormat {
    Text,
    Number, // a count or a quantity, shown as it is, exported as a number
    Amount, // a number shown with thousands separators
    Date,   // a day, "YYYY-MM-DD"
    Time,   // a moment, "YYYY-MM-DD hh:mm:ss"
    State,  // a state, sorted in the order its list declares the states
};

// One entry of a fixed list's column table: the model's enum Column indexes the table.
struct ListColumn {
    const char* caption;
    int width;
    Qt::Alignment alignment = Qt::AlignCenter;
    ValueFormat format = ValueFormat::Text;
    bool visible = true;
};

// The grid's column for an entry of a column table.
GridColumn GridColumnOf(const ListColumn& column);
std::vector<GridColumn> GridColumnsOf(std::span<const ListColumn> columns);

class Grid;

// The rows behind a Grid: a list model over rows of its own, with the Grid's columns. A model
// answers each cell's value as text (unformatted, as the store holds it), its shown text, and
// compares two rows by a column on their typed values, so that a click on a title sorts the
// rows without reading cells back; the grid's selection and current row follow the rows through
// a sort. The colours, fonts and title look come from the columns and from the Grid the model
// is shown in (its cell painter, title and indicator colours).
class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Whether a cell's painted colours win over the selection's.
    static constexpr int OverSelectionRole = Qt::UserRole + 1;

    explicit ListModel(std::vector<GridColumn> columns = {}, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int index) const { return columns_.at(index); }
    // Changes how a column looks (colours, fonts, width); its values stay.
    void setColumn(int index, const GridColumn& column);

    // A cell's value as the store holds it ("80000", "2026-12-13"); empty outside the list.
    virtual QString text(int row, int column) const = 0;
    // A cell's text as the grid shows it: by default the value with the column's display format
    // (",0") and pick list applied.
    virtual QString displayText(int row, int column) const;
    // Whether a click on the column's title sorts the rows by it.
    virtual bool sortable(int column) const;

    // Sorts the rows by the column's values, keeping rows of equal value in the order they had;
    // a descending sort puts the last value first. Persistent indexes (the grid's selection and
    // current cell) move with their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The shown text of a value in the column's format.
    static QString FormattedText(const GridColumn& column, const QString& value);

    // Answers -1, 0 or 1 as a comes before, with or after b.
    template <typename T> static int Compare(const T& a, const T& b) { return (b < a) - (a < b); }

protected:
    // Compares two rows by a column: below 0 when row a's value comes first.
    virtual int compareRows(int a, int b, int column) const = 0;
    // Puts the rows in this order: the new row i is the old row order[i].
    virtual void reorderRows(const std::vector<int>& order) = 0;
    std::vector<GridColumn>& editableColumns() { return columns_; }

private:
    friend class Grid;

    const Grid* grid_ = nullptr; // the grid showing the rows
    std::vector<GridColumn> columns_;
};

// Puts the elements in this order: the new element i is the old element order[i].
template <typename T> void ApplyOrder(std::vector<T>& items, const std::vector<int>& order) {
    std::vector<T> ordered;
    ordered.reserve(items.size());
    for (int from : order)
        ordered.push_back(std::move(items[static_cast<size_t>(from)]));
    items = std::move(ordered);
}

// A list model over a vector of rows of one type; `Base` is ListModel or a kind of it that the
// window's library defines.
template <typename Row, typename Base = ListModel> class RowListModel : public Base {
public:
    using Base::Base;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const Row& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
    const std::vector<Row>& rows() const { return rows_; }

    // A fill of the list: the rows go, and those appended until finishFill show at its end.
    void startFill() {
        if (filling_)
            return;
        filling_ = true;
        this->beginResetModel();
        rows_.clear();
    }
    void append(Row&& row) { rows_.push_back(std::move(row)); }
    void finishFill() {
        if (!filling_)
            return;
        filling_ = false;
        this->endResetModel();
    }
    void clear() {
        startFill();
        rows_.shrink_to_fit();
        finishFill();
    }
    void removeRowAt(int index) {
        if (index < 0 || index >= rowCount())
            return;
        this->beginRemoveRows({}, index, index);
        rows_.erase(rows_.begin() + index);
        this->endRemoveRows();
    }
    // Changes a row in place; its cells are shown anew.
    template <typename Change> void changeRow(int index, Change&& change) {
        if (index < 0 || index >= rowCount())
            return;
        change(rows_[static_cast<size_t>(index)]);
        emit this->dataChanged(this->index(index, 0), this->index(index, this->columnCount() - 1));
    }

protected:
    void reorderRows(const std::vector<int>& order) override { ApplyOrder(rows_, order); }

    std::vector<Row> rows_;

private:
    bool filling_ = false;
};
