#include "ui/grid.h"

#include "ui/pick_combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <vector>

namespace {

// Date editors read and write this format whatever the column's edit format spells.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

bool IsDateColumn(const GridColumn& column) {
    return column.dataType == QLatin1String("wdtDate") ||
           column.editStyle == QLatin1String("wesDate");
}

// Draws a cell whose painter asked for it in its own colours even when its row is selected, and
// edits a cell with the editor its column asks for: a drop-down for a pick list, a date editor
// for dates, a line of text otherwise.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GridColumn& column = grid_.column(index.column());
        QWidget* editor = nullptr;
        if (!column.pickItems.isEmpty()) {
            auto* list = new PickCombo(parent);
            list->addItems(column.pickItems);
            if (column.listItemCount > 0)
                list->setMaxVisibleItems(column.listItemCount);
            if (column.listWidth > 0)
                list->view()->setMinimumWidth(column.listWidth);
            editor = list;
        } else if (IsDateColumn(column)) {
            auto* date = new QDateEdit(parent);
            date->setDisplayFormat(kDateFormat);
            date->setCalendarPopup(true);
            editor = date;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            if (auto* line = qobject_cast<QLineEdit*>(editor); line && column.dataWidth > 0)
                line->setMaxLength(column.dataWidth);
        }
        if (editor)
            editor->setAccessibleName(column.caption);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const GridColumn& column = grid_.column(index.column());
        const QString stored = index.data(Qt::EditRole).toString();
        if (auto* list = qobject_cast<QComboBox*>(editor); list && !column.pickItems.isEmpty()) {
            qsizetype entry = column.pickValues.indexOf(stored);
            if (entry < 0 || entry >= column.pickItems.size())
                entry = column.pickItems.indexOf(stored);
            list->setCurrentIndex(static_cast<int>(entry));
        } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            const QDate day = QDate::fromString(stored, kDateFormat);
            date->setDate(day.isValid() ? day : QDate::currentDate());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const GridColumn& column = grid_.column(index.column());
        if (auto* list = qobject_cast<QComboBox*>(editor); list && !column.pickItems.isEmpty()) {
            const int entry = list->currentIndex();
            if (entry < 0)
                return;
            // A text without a value of its own stores itself.
            const QString value =
                entry < column.pickValues.size() ? column.pickValues[entry] : list->currentText();
            model->setData(index, value, Qt::EditRole);
        } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            model->setData(index, date->date().toString(kDateFormat), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ListModel::OverSelectionRole).toBool())
            option->state &= ~QStyle::State_Selected;
    }

    // The whole text of a cell too narrow for it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QRect room = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
        // The style keeps a few pixels either side of the text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, view);
        if (cell.fontMetrics.horizontalAdvance(cell.text) + 2 * margin > room.width()) {
            QToolTip::showText(event->globalPos(), cell.text, view->viewport(), cell.rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    Grid& grid_;
};

// The application's style, except that table lines take the grid's line colour.
class GridStyle : public QProxyStyle {
public:
    explicit GridStyle(Grid& grid) : grid_(grid) { setParent(&grid); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor && grid_.lineColor().isValid())
            return static_cast<int>(grid_.lineColor().rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    Grid& grid_;
};

// The title row. Qt's header measures every caption in bold for its size hint (how a
// highlighted section is drawn), loading the bold faces of the fonts; the table reads only the
// hint's height, so a title row of fixed height answers that height without measuring.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true); // as the table's own header
    }

    QSize sizeHint() const override {
        if (minimumHeight() != maximumHeight())
            return QHeaderView::sizeHint();
        return {length(), maximumHeight()};
    }
};

} // namespace

// The text cells behind a Grid that shows no list model of a window: each row its cells and the
// data kept beside them.
class GridModel : public ListModel {
public:
    // Owned by its grid, which frees it with itself.
    explicit GridModel(Grid& grid) : ListModel({}, &grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && !columns()[static_cast<size_t>(index.column())].readOnly)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        setText(index.row(), index.column(), value.toString());
        return true;
    }

    QString text(int row, int column) const override {
        const GridColumn& definition = columns()[static_cast<size_t>(column)];
        if (definition.dataIndex < 0)
            return rows_[row].cells.at(column);
        const PackedTexts& kept = rows_[row].data;
        if (definition.join)
            return definition.join(kept.at(definition.dataIndex),
                                   kept.at(definition.joinedDataIndex));
        return kept.at(definition.dataIndex);
    }

    // Windows that fill text cells address their rows by position: their rows keep their places.
    bool sortable(int) const override { return false; }

    void setText(int row, int column, const QString& value) {
        const GridColumn& definition = columns()[static_cast<size_t>(column)];
        if (definition.join)
            return;
        if (definition.dataIndex >= 0)
            rows_[row].data.set(definition.dataIndex, value);
        else
            rows_[row].cells.set(column, value);
        if (!updating_) {
            const QModelIndex changed = index(row, column);
            emit dataChanged(changed, changed);
        }
    }

    struct Row {
        PackedTexts cells;
        PackedTexts data;
    };

    std::vector<GridColumn>& definitions() { return editableColumns(); }
    std::vector<Row> rows_;
    bool updating_ = false;

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int row) { beginInsertRows({}, row, row); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void beginInsertColumn(int column) { beginInsertColumns({}, column, column); }
    void endInsertColumn() { endInsertColumns(); }

protected:
    int compareRows(int, int, int) const override { return 0; }
    void reorderRows(const std::vector<int>& order) override { ApplyOrder(rows_, order); }
};

Grid::Grid(QWidget* parent) : QTableView(parent), cells_(new GridModel(*this)), model_(cells_) {
    cells_->grid_ = this;
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    setItemDelegate(new GridDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!(model_->flags(index) & Qt::ItemIsEditable))
            emit rowActivated(index.row());
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { titleClick(section); });
}

Grid::~Grid() = default;

void Grid::setListModel(ListModel* model) {
    if (!model || model == model_)
        return;
    model_ = model;
    model_->grid_ = this;
    sortColumn_ = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    setModel(model_);
    applyColumns();
    // A list filled anew keeps the order the user chose.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (sortColumn_ >= 0)
            model_->sort(sortColumn_, sortOrder_);
    });
}

void Grid::titleClick(int section) {
    if (section < 0 || section >= columnCount())
        return;
    if (column(section).titleClickable)
        emit titleClicked(section);
    if (!model_->sortable(section))
        return;
    // Again on the same title: the other way round.
    const Qt::SortOrder order = section == sortColumn_ && sortOrder_ == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortBy(section, order);
}

void Grid::sortBy(int column, Qt::SortOrder order) {
    if (!model_->sortable(column))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    model_->sort(column, order);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void Grid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

std::vector<int> Grid::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && rowCount() > 0)
        rows.push_back(currentRow());
    return rows;
}

int Grid::addColumn(const GridColumn& column) {
    const int index = static_cast<int>(cells_->definitions().size());
    if (!cells_->updating_)
        cells_->beginInsertColumn(index);
    cells_->definitions().push_back(column);
    for (GridModel::Row& row : cells_->rows_)
        row.cells.append(column.defaultValue);
    if (!cells_->updating_) {
        cells_->endInsertColumn();
        applyColumn(index);
        emit columnsApplied();
    }
    return index;
}

void Grid::removeAllColumns() {
    cells_->beginReset();
    cells_->definitions().clear();
    for (GridModel::Row& row : cells_->rows_)
        row.cells = PackedTexts();
    cells_->endReset();
}

int Grid::columnCount() const {
    return model_->columnCount();
}

const GridColumn& Grid::column(int index) const {
    return model_->column(index);
}

void Grid::setColumn(int index, const GridColumn& column) {
    if (index < 0 || index >= columnCount())
        return;
    if (model_ == cells_ && cells_->updating_) {
        cells_->definitions()[static_cast<size_t>(index)] = column;
        return;
    }
    model_->setColumn(index, column);
    applyColumn(index);
    emit columnsApplied();
}

void Grid::applyColumn(int index) {
    if (model_ == cells_ && cells_->updating_)
        return;
    const GridColumn& column = model_->column(index);
    setColumnWidth(index, column.width);
    setColumnHidden(index, !column.visible);
}

void Grid::applyColumns() {
    for (int index = 0; index < columnCount(); ++index)
        applyColumn(index);
    emit columnsApplied();
}

int Grid::rowCount() const {
    return model_->rowCount();
}

int Grid::appendRow() {
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(cells_->definitions().size()));
    for (const GridColumn& column : cells_->definitions())
        cells.append(column.defaultValue);
    return appendRow(std::move(cells));
}

int Grid::appendRow(const QStringList& cells, const QStringList& kept) {
    return appendRow(PackedTexts(cells), PackedTexts(kept));
}

int Grid::appendRow(PackedTexts&& cells, PackedTexts&& kept) {
    const int row = cells_->rowCount();
    if (cells_->updating_) {
        cells_->rows_.push_back({std::move(cells), std::move(kept)});
    } else {
        cells_->beginInsert(row);
        cells_->rows_.push_back({std::move(cells), std::move(kept)});
        cells_->endInsert();
    }
    return row;
}

void Grid::deleteRow(int row) {
    if (row < 0 || row >= cells_->rowCount())
        return;
    cells_->beginRemove(row);
    cells_->rows_.erase(cells_->rows_.begin() + row);
    cells_->endRemove();
}

void Grid::clearRows() {
    cells_->beginReset();
    cells_->rows_.clear();
    cells_->rows_.shrink_to_fit();
    cells_->endReset();
}

void Grid::beginUpdate() {
    if (cells_->updating_)
        return;
    cells_->updating_ = true;
    cells_->beginReset();
}

void Grid::endUpdate() {
    if (!cells_->updating_)
        return;
    cells_->updating_ = false;
    cells_->endReset();
    applyColumns();
}

QString Grid::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return model_->text(row, column);
}

void Grid::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= cells_->rowCount() || column < 0 || column >= cells_->columnCount())
        return;
    cells_->setText(row, column, text);
}

QString Grid::displayText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return model_->displayText(row, column);
}

void Grid::setRowData(int row, const QStringList& kept) {
    if (row >= 0 && row < cells_->rowCount())
        cells_->rows_[row].data = PackedTexts(kept);
}

QStringList Grid::rowData(int row) const {
    return row >= 0 && row < cells_->rowCount() ? cells_->rows_[row].data.toList() : QStringList();
}

QString Grid::rowDataValue(int row, int index) const {
    return row >= 0 && row < cells_->rowCount() ? cells_->rows_[row].data.at(index) : QString();
}

QStringView Grid::rowDataView(int row, int index) const {
    return row >= 0 && row < cells_->rowCount() ? cells_->rows_[row].data.view(index)
                                                : QStringView();
}

// With rows and nothing chosen yet, the first cell stands current, as in the grids users know.
int Grid::currentRow() const {
    return rowCount() > 0 ? std::max(0, currentIndex().row()) : -1;
}

int Grid::currentColumn() const {
    return rowCount() > 0 ? std::max(0, currentIndex().column()) : -1;
}

void Grid::setCurrentCell(int row, int column) {
    // The row alone is selected, whatever keys are held (a view's own choice would follow them).
    const QModelIndex cell = model_->index(row, column);
    if (!cell.isValid() || !selectionModel())
        return setCurrentIndex(cell);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && rowCount() > 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&Grid::rowActivated))) {
        emit rowActivated(currentRow());
        event->accept();
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier)) {
        QTableView::keyPressEvent(event);
        return;
    }
    stepCell(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    event->accept();
}

void Grid::stepCell(bool forward) {
    if (rowCount() == 0 || columnCount() == 0)
        return;
    int row = currentRow();
    int column = currentColumn();
    do {
        column += forward ? 1 : -1;
        if (column == columnCount()) {
            if (row + 1 == rowCount())
                return;
            ++row;
            column = 0;
        } else if (column < 0) {
            if (row == 0)
                return;
            --row;
            column = columnCount() - 1;
        }
    } while (isColumnHidden(column));
    setCurrentCell(row, column);
}

void Grid::setHeaderHeight(int height) {
    horizontalHeader()->setFixedHeight(height);
}

int Grid::headerHeight() const {
    return horizontalHeader()->minimumHeight() == horizontalHeader()->maximumHeight()
               ? horizontalHeader()->maximumHeight()
               : 0;
}

void Grid::setLineColor(const QColor& color) {
    lineColor_ = color;
    if (!lineStyle_) {
        lineStyle_ = new GridStyle(*this);
        setStyle(lineStyle_);
    }
    viewport()->update();
}

QColor Grid::lineColor() const {
    return lineColor_;
}

void Grid::setTitleColor(const QColor& color) {
    titleColor_ = color;
    if (columnCount() > 0)
        emit model_->headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QColor Grid::titleColor() const {
    return titleColor_;
}

void Grid::setIndicatorColor(const QColor& color) {
    indicatorColor_ = color;
    if (rowCount() > 0)
        emit model_->headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    verticalHeader()->viewport()->update();
}

QColor Grid::indicatorColor() const {
    return indicatorColor_;
}

void Grid::setRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
}

void Grid::setSelectionColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, color);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(colours);
}

void Grid::setCellPainter(CellPainter painter) {
    painter_ = std::move(painter);
    viewport()->update();
}

void Grid::repaintColumn(int column) {
    if (column < 0 || column >= columnCount() || isColumnHidden(column))
        return;
    const int x = columnViewportPosition(column);
    viewport()->update(QRect(x, 0, columnWidth(column), viewport()->height()));
}
