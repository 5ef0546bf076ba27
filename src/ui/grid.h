#pragma once

#include "platform/packed_texts.h"
#include "ui/list_model.h"

#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

class GridModel;

// A grid of rows with whole-row selection and a painter hook for cell colours. Holds hundreds of
// thousands of rows (no widget per cell). It shows either a list model of the window's library
// (setListModel: typed rows, whose columns the model names; a click on a title sorts by that
// column, again the other way round) or text cells of a model of its own, with columns as
// GridColumn and rows appended and deleted by the program (the functions that name cells and
// kept data act on those). Tab and Shift+Tab move on to the next control, as in every other
// control; the arrows, and Ctrl+Tab and Ctrl+Shift+Tab, move between the shown cells. A cell
// whose text is cut off shows it whole as its tooltip.
class Grid : public QTableView {
    Q_OBJECT

public:
    using CellPainter = std::function<void(int row, int column, CellStyle& style)>;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Shows the rows of this model (owned by the caller, living as long as the grid) instead of
    // the grid's text cells, in the model's columns.
    void setListModel(ListModel* model);
    ListModel* listModel() const { return model_; }

    // Ctrl- and Shift-click (and Shift with the arrows) select several rows.
    void setMultiSelect(bool on);
    // The selected rows in their order in the list; the current one when none is selected.
    std::vector<int> selectedRows() const;
    // Sorts the rows by a column, as a click on its title does; the current and selected rows
    // stay with their records. A list filled anew is sorted so again.
    void sortBy(int column, Qt::SortOrder order);
    // The column the rows are sorted by; -1 while they are in the order they came.
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    int addColumn(const GridColumn& column);
    void removeAllColumns();
    int columnCount() const;
    const GridColumn& column(int index) const;

    int rowCount() const;
    // Appends a row of default values; answers its index.
    int appendRow();
    // Appends a row with these cells (missing ones empty) and the data kept beside them; a
    // column with a dataIndex shows its value from `kept`, and its entry in `cells` is unused.
    int appendRow(const QStringList& cells, const QStringList& kept = {});
    // The same packed already (a row read from the store).
    int appendRow(PackedTexts&& cells, PackedTexts&& kept);
    void deleteRow(int row);
    void clearRows();
    // Many appends (of rows or columns) between these two update the view once.
    void beginUpdate();
    void endUpdate();

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The text as displayed (number formats applied).
    QString displayText(int row, int column) const;
    // Data the program keeps beside a row's cells (for example the fields behind them).
    void setRowData(int row, const QStringList& kept);
    QStringList rowData(int row) const;
    // One value of the data kept beside a row (without unpacking the rest); empty past its end.
    QString rowDataValue(int row, int index) const;
    // The same without a copy, for comparing many rows; valid until the row changes.
    QStringView rowDataView(int row, int index) const;

    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // Replaces the definition of a column (cells stay as they are).
    void setColumn(int index, const GridColumn& column);

    void setHeaderHeight(int height);
    // Height of the title row; 0 while the style decides it.
    int headerHeight() const;
    // Colour of the lines between cells (titles and indicators keep the style's borders).
    void setLineColor(const QColor& color);
    QColor lineColor() const;
    // Background of titles whose column names no colour of its own.
    void setTitleColor(const QColor& color);
    QColor titleColor() const;
    // Background of the indicator column (the row titles at the left).
    void setIndicatorColor(const QColor& color);
    QColor indicatorColor() const;
    void setRowHeight(int height);
    void setSelectionColor(const QColor& color);
    void setCellPainter(CellPainter painter);
    const CellPainter& cellPainter() const { return painter_; }
    // Repaints the cells of one column (only those).
    void repaintColumn(int column);

signals:
    void cellClicked(int row, int column);
    // A double click on a row's cell that is not edited, or Enter: the row's record is asked
    // for. Enter goes on to the window when nothing is connected.
    void rowActivated(int row);
    // The title of a column whose titleClickable is on was clicked.
    void titleClicked(int column);
    // The columns' widths and shown state were set from their definitions again (a new model, a
    // fill, a changed column), so that a user's own arrangement can be put back over them.
    void columnsApplied();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumn(int index);
    void applyColumns();
    void titleClick(int section);
    // The next (or previous) shown cell from the current one, row by row; none past the ends.
    void stepCell(bool forward);

    GridModel* cells_; // the grid's own text cells
    ListModel* model_; // the rows shown: cells_ or the window's list model
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    CellPainter painter_;
    QColor lineColor_;
    QStyle* lineStyle_ = nullptr; // made with the first line colour; owned by the grid
    QColor titleColor_;
    QColor indicatorColor_;
};
