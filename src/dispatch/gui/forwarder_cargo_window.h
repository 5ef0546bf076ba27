#pragma once

#include "ui/grid_export.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class DateField;
class ForwarderCargoModel;
class Grid;
class KeptColumns;
class PickCombo;
class PictureButton;
class QLabel;
class QLineEdit;
class QWidget;

// The forwarder's cargo list: the orders of every shipper in a date range, narrowed by place or
// by a cell, with the two postings that turn a waiting order into an empty truck.
class TFrmJU_CARGO_INFO : public QDialog {
    Q_OBJECT

public:
    explicit TFrmJU_CARGO_INFO(QWidget* parent = nullptr);

    // The order column behind each grid column (101 entries; the unused ones empty), for the
    // narrow-down. A joined column stands for its first field.
    QStringList ColumnFields;
    // Postings since the window was last shown; it numbers the truck keys of one second.
    qint32 PostCounter = 0;

    QWidget* PBASE;                 // top bar
    DateField* GDate1;              // "거래기간" start
    DateField* Gdate2;              // "거래기간" end
    PickCombo* cb_CargoList;        // place the search text is matched against
    QLineEdit* edSearch;            // search text
    PictureButton* AllSearchBtn;    // "전체보기"
    PictureButton* AdvGlowButton17; // "상세보기": narrow to the current cell
    PictureButton* ETCCop_Btn;      // "공차배차"
    PictureButton* DelBtn;          // "책임배차"
    PictureButton* AdvGlowButton1;  // "원래대로": grid font and rows as designed
    PictureButton* AdvGlowButton2;  // "글씨크게"
    PictureButton* AdvGlowButton3;  // "글씨작게"
    QLabel* lb_View;                // the clicked cell, title + " : " + text
    QLabel* cnt;                    // "건수(n)"
    PictureButton* EnvBtn;          // "환경설정": the list's columns (KeptColumns)
    PictureButton* ExcelBtn;        // "엑셀"
    PictureButton* CloseBtn;        // "닫기"
    Grid* GBASE;                    // the order list
    ForwarderCargoModel* Orders;    // its rows
    KeptColumns* Columns;           // the user's arrangement of GBASE's columns
    GridExporter RealExcel1;        // where "엑셀" writes the workbook and who shows it

    void FormShow();
    // Refills the list from the controls' range and place filter, narrowed to the rows whose
    // `field` equals `value` when both are given.
    // With `toEmpty`, an empty value narrows to the orders whose field is empty.
    void SearchForwarderCargo(const QString& field, const QString& value, bool toEmpty = false);
    void AllSearchBtnClick();
    void AdvGlowButton17Click();
    void GBASEClick();
    void ETCCop_BtnClick();
    void DelBtnClick();
    // Posts the current row's order as an empty truck ("책임배차" when `responsible`).
    void PostEmptyTruck(bool responsible);
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();
    void AdvGlowButton3Click();
    void ExcelBtnClick();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The postings need a listed order.
    void enableRowCommands();
    void buildTopBar();
    void buildGrid();
    // Every column's title and cells in "맑은 고딕" of this size, rows of this height.
    void applyGridFont(int pointSize, int rowHeight);
    // The shown columns widen or narrow with the font from the size it had, so that a larger
    // text is not cut off and the widths the user chose keep their proportions.
    void scaleColumns(int fromPointSize, int toPointSize);
    int cellFontSize() const;
    int rowHeight() const;
    void showCount();

    QHash<int, int> designFontWidths_; // the shown columns' widths at the design's font
};

// The main window's "주선사화물정보검색": creates the window, shows it modally and frees it.
void OpenForwarderCargoWindow(QWidget* parent);
