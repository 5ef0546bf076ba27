#include "ui/grid.h"

#include "ui/pick_combo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <vector>

namespace {

// Whether a cell's painted colours win over the selection's.
constexpr int OverSelectionRole = Qt::UserRole + 1;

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
        if (index.data(OverSelectionRole).toBool())
            option->state &= ~QStyle::State_Selected;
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

// The rows and columns behind a Grid.
class GridModel : public QAbstractTableModel {
public:
    // Owned by its grid, which frees it with itself.
    explicit GridModel(Grid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const GridColumn& column = columns_[index.column()];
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
            if (grid_.cellPainter())
                grid_.cellPainter()(index.row(), index.column(), style);
            if (role == OverSelectionRole)
                return style.overSelection;
            const QColor& colour = role == Qt::BackgroundRole ? style.background : style.foreground;
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical && role == Qt::BackgroundRole &&
            grid_.indicatorColor().isValid())
            return grid_.indicatorColor();
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        const GridColumn& column = columns_[section];
        switch (role) {
        case Qt::DisplayRole:
            return column.caption;
        case Qt::TextAlignmentRole:
            return static_cast<int>(column.titleAlignment);
        case Qt::BackgroundRole: {
            const QColor& colour =
                column.titleColor.isValid() ? column.titleColor : grid_.titleColor();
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

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && !columns_[index.column()].readOnly)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        setText(index.row(), index.column(), value.toString());
        return true;
    }

    QString text(int row, int column) const {
        const GridColumn& definition = columns_[column];
        if (definition.dataIndex < 0)
            return rows_[row].cells.at(column);
        const PackedTexts& kept = rows_[row].data;
        if (definition.join)
            return definition.join(kept.at(definition.dataIndex),
                                   kept.at(definition.joinedDataIndex));
        return kept.at(definition.dataIndex);
    }

    // Thousands separators as the list shows them; built once, since every painted amount
    // cell asks for it.
    static const QLocale& thousands() {
        static const QLocale locale(QLocale::English);
        return locale;
    }

    QString displayText(int row, int column) const {
        const QString value = text(row, column);
        const GridColumn& format = columns_[column];
        if (!format.pickValues.isEmpty() && !value.isEmpty()) {
            const qsizetype entry = format.pickValues.indexOf(value);
            if (entry >= 0 && entry < format.pickItems.size())
                return format.pickItems[entry];
        }
        if (format.displayFormat == QLatin1String(",0") && !value.isEmpty()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                return thousands().toString(number, 'f', 0);
        }
        return value;
    }

    void setText(int row, int column, const QString& value) {
        const GridColumn& definition = columns_[column];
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

    std::vector<GridColumn> columns_;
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

private:
    Grid& grid_;
};

Grid::Grid(QWidget* parent) : QTableView(parent), model_(new GridModel(*this)) {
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
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < columnCount() && column(section).titleClickable)
            emit titleClicked(section);
    });
}

Grid::~Grid() = default;

int Grid::addColumn(const GridColumn& column) {
    const int index = columnCount();
    if (!model_->updating_)
        model_->beginInsertColumn(index);
    model_->columns_.push_back(column);
    for (GridModel::Row& row : model_->rows_)
        row.cells.append(column.defaultValue);
    if (!model_->updating_) {
        model_->endInsertColumn();
        applyColumn(index);
    }
    return index;
}

void Grid::removeAllColumns() {
    model_->beginReset();
    model_->columns_.clear();
    for (GridModel::Row& row : model_->rows_)
        row.cells = PackedTexts();
    model_->endReset();
}

int Grid::columnCount() const {
    return static_cast<int>(model_->columns_.size());
}

const GridColumn& Grid::column(int index) const {
    return model_->columns_.at(index);
}

void Grid::setColumn(int index, const GridColumn& column) {
    if (index < 0 || index >= columnCount())
        return;
    model_->columns_[index] = column;
    if (model_->updating_)
        return;
    applyColumn(index);
    emit model_->headerDataChanged(Qt::Horizontal, index, index);
    if (rowCount() > 0)
        emit model_->dataChanged(model_->index(0, index), model_->index(rowCount() - 1, index));
}

void Grid::applyColumn(int index) {
    const GridColumn& column = model_->columns_[index];
    setColumnWidth(index, column.width);
    setColumnHidden(index, !column.visible);
}

int Grid::rowCount() const {
    return model_->rowCount();
}

int Grid::appendRow() {
    QStringList cells;
    cells.reserve(columnCount());
    for (const GridColumn& column : model_->columns_)
        cells.append(column.defaultValue);
    return appendRow(std::move(cells));
}

int Grid::appendRow(const QStringList& cells, const QStringList& kept) {
    return appendRow(PackedTexts(cells), PackedTexts(kept));
}

int Grid::appendRow(PackedTexts&& cells, PackedTexts&& kept) {
    const int row = rowCount();
    if (model_->updating_) {
        model_->rows_.push_back({std::move(cells), std::move(kept)});
    } else {
        model_->beginInsert(row);
        model_->rows_.push_back({std::move(cells), std::move(kept)});
        model_->endInsert();
    }
    return row;
}

void Grid::deleteRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    model_->beginRemove(row);
    model_->rows_.erase(model_->rows_.begin() + row);
    model_->endRemove();
}

void Grid::clearRows() {
    model_->beginReset();
    model_->rows_.clear();
    model_->rows_.shrink_to_fit();
    model_->endReset();
}

void Grid::beginUpdate() {
    if (model_->updating_)
        return;
    model_->updating_ = true;
    model_->beginReset();
}

void Grid::endUpdate() {
    if (!model_->updating_)
        return;
    model_->updating_ = false;
    model_->endReset();
    for (int index = 0; index < columnCount(); ++index)
        applyColumn(index);
}

QString Grid::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return model_->text(row, column);
}

void Grid::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    model_->setText(row, column, text);
}

QString Grid::displayText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return model_->displayText(row, column);
}

void Grid::setRowData(int row, const QStringList& kept) {
    if (row >= 0 && row < rowCount())
        model_->rows_[row].data = PackedTexts(kept);
}

QStringList Grid::rowData(int row) const {
    return row >= 0 && row < rowCount() ? model_->rows_[row].data.toList() : QStringList();
}

QString Grid::rowDataValue(int row, int index) const {
    return row >= 0 && row < rowCount() ? model_->rows_[row].data.at(index) : QString();
}

QStringView Grid::rowDataView(int row, int index) const {
    return row >= 0 && row < rowCount() ? model_->rows_[row].data.view(index) : QStringView();
}

// With rows and nothing chosen yet, the first cell stands current, as in the grids users know.
int Grid::currentRow() const {
    return rowCount() > 0 ? std::max(0, currentIndex().row()) : -1;
}

int Grid::currentColumn() const {
    return rowCount() > 0 ? std::max(0, currentIndex().column()) : -1;
}

void Grid::setCurrentCell(int row, int column) {
    setCurrentIndex(model_->index(row, column));
}

void Grid::keyPressEvent(QKeyEvent* event) {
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
