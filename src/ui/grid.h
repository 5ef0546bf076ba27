#pragma once

#include "platform/packed_texts.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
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

class GridModel;

// A grid of text cells over a model of its own: columns as GridColumn, rows appended and
// deleted by the program, whole-row selection, and a painter hook for cell colours. Holds
// hundreds of thousands of rows (no widget per cell). Tab and Shift+Tab move on to the next
// control, as in every other control; the arrows, and Ctrl+Tab and Ctrl+Shift+Tab, move
// between the shown cells.
class Grid : public QTableView {
    Q_OBJECT

public:
    using CellPainter = std::function<void(int row, int column, CellStyle& style)>;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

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
    // The title of a column whose titleClickable is on was clicked.
    void titleClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumn(int index);
    // The next (or previous) shown cell from the current one, row by row; none past the ends.
    void stepCell(bool forward);

    GridModel* model_;
    CellPainter painter_;
    QColor lineColor_;
    QStyle* lineStyle_ = nullptr; // made with the first line colour; owned by the grid
    QColor titleColor_;
    QColor indicatorColor_;
};
