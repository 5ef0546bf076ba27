#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class Grid;
class PictureButton;
class QLabel;
class QListWidget;
class QSpinBox;

// A list's column as a grid shows it: the model's column, its title, shown or hidden, its width.
struct ArrangedColumn {
    int logical = 0;
    QString caption;
    bool visible = true;
    int width = 0;

    friend bool operator==(const ArrangedColumn&, const ArrangedColumn&) = default;
};
// The columns in the order they are shown, from left to right.
using ColumnArrangement = QList<ArrangedColumn>;

// The grid's columns as its columns' table designs them: in their own order, shown as designed.
ColumnArrangement DesignedArrangement(const Grid& grid);
// The grid's columns as its title row shows them now (moved, hidden, resized by the user). A
// hidden column keeps the width `known` gives it (the title row forgets it), else its design's.
ColumnArrangement CurrentArrangement(const Grid& grid, const ColumnArrangement& known = {});
// Shows the grid's columns so; columns it does not name stay as they are.
void ApplyArrangement(Grid& grid, const ColumnArrangement& arrangement);

// "환경설정" of a list: show or hide its columns (the check box; Space), move them ("위로",
// "아래로"; Ctrl+Up and Ctrl+Down), set their width ("너비"), or return to the design ("기본값").
// Set Title, Columns and Design, run it; after "확인" Columns holds what the user chose.
class TFrmGRID_ENV : public QDialog {
    Q_OBJECT

public:
    explicit TFrmGRID_ENV(QWidget* parent = nullptr);

    QString Title;             // the list's name, shown in the window's title
    ColumnArrangement Columns; // in: as shown now; out: as chosen
    ColumnArrangement Design;  // what "기본값" returns to

    QLabel* lbGuide;
    QListWidget* ColumnList;   // the columns in their shown order, checked when shown
    QSpinBox* WidthEdit;       // "너비" of the current column, in pixels
    PictureButton* UpBtn;      // "위로"
    PictureButton* DownBtn;    // "아래로"
    PictureButton* DefaultBtn; // "기본값"
    PictureButton* OkBtn;      // "확인"
    PictureButton* CancelBtn;  // "취소"

    // Moves the current column one place towards the front (-1) or the end (+1).
    void MoveCurrent(int step);
    void DefaultBtnClick();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Ctrl+Up and Ctrl+Down in the list, before the list moves its current row with them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const ColumnArrangement& columns, int current);
    // The arrangement the list and the width field hold.
    ColumnArrangement chosen() const;
    void followCurrent();
};
