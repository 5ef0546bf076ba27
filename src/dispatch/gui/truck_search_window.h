#pragma once

#include "layout/layout_columns.h"
#include "ui/grid_export.h"

#include <QDialog>
#include <QString>

class CurrencyEdit;
class DispatchEntryPanel;
class DispatchHistoryModel;
class ForwarderCargoModel;
class TruckListModel;
class PaperCommandMenu;
class FixedVehiclesPanel;
class TextMessagePanel;
class DateField;
class Grid;
class PickCombo;
class PictureButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QToolButton;
class QWidget;
struct TruckSearchFilter;

// The forwarder's free trucks and dispatches: the truck list with its search panels and
// keyword search, the cargo order a truck was posted from, and the dispatch history with its
// copy menu and changes of state.
class TFrmJU_GongCha : public QDialog {
    Q_OBJECT

public:
    explicit TFrmJU_GongCha(QWidget* parent = nullptr);

    // The history grid's fields and storage types, copied right after it was built.
    LayoutColumns DispatchLayout;
    // The truck grid's fields and storage types, copied right after it was built.
    LayoutColumns TruckLayout;
    // The rows of GBASE and GBASE2, made anew with their columns each time the window is shown
    // (null before); the window owns them.
    TruckListModel* Trucks = nullptr;
    DispatchHistoryModel* History = nullptr;

    // Toolbar.
    QWidget* PBASE;
    PictureButton* ViewBtn;         // truck search
    PictureButton* ETSBtn1;         // "찾기1(배차)"
    PictureButton* ETSBtn2;         // "찾기2(배차)"
    PictureButton* ETSBtn3;         // "찾기3(배차)"
    QLineEdit* CSNAME;              // keyword
    PickCombo* CLSearch;            // column the keyword is matched against
    QLabel* cnt;                    // "건수(n)건"
    PictureButton* AdvGlowButton9;  // "SMS"
    PictureButton* TRANS_btn2;      // "공차배차확정"
    PictureButton* DelBtn;          // "책임배차확정"
    PictureButton* FixedOpenBtn;    // "고정차량조회"
    PictureButton* AdvGlowButton13; // "고정차량조회"
    PictureButton* AdvGlowButton2;  // "고정차량등록"
    PictureButton* AdvGlowButton1;  // "고정차량해제"
    PictureButton* EnvBtn;          // "환경설정": its menu names the lists
    QMenu* EnvMenu;          // "공차목록", "배차내역", "화물정보": each list's columns
    PictureButton* ExcelBtn; // "엑셀다운": the truck list to a workbook
    PictureButton* CloseBtn; // "닫기"

    // Order panel.
    QToolButton* lbUPDOWN1; // folds plTOP
    QWidget* plTOP;
    Grid* RG1;                       // the cargo order of the clicked truck
    ForwarderCargoModel* TruckOrder; // its row

    // Truck list and the place of the fixed-vehicle list.
    QSplitter* TruckSplitter;
    Grid* GBASE;
    QWidget* plCAR_Fixed;

    // Dispatch history.
    QWidget* plUPDATE2;
    QToolButton* lbUPDOWN2; // folds plDISPATCH
    QWidget* plDISPATCH;
    DateField* Gdate1;
    DateField* Gdate2;
    DateField* Gdate3; // hidden
    QLineEdit* sCAR_NO;
    QRadioButton* SALL;
    QRadioButton* S50;
    QRadioButton* S60;
    QRadioButton* S90;
    QRadioButton* S99;
    QRadioButton* SRECEIPT; // "인수증 미회수": completed 후불 dispatches without their receipt
    PictureButton* ViewBtn2;         // "검색"
    QLabel* lb_DISCnt;               // "건수(n)"
    PictureButton* TRANS_btn3;       // "배차취소(F5)"
    PictureButton* TRANS_EDIT;       // "배차수정(F6)"
    PictureButton* ReceiveBtn;       // "인수증수령"
    PictureButton* ReceiveCancelBtn; // "인수증취소"
    PictureButton* AdvGlowButton4;   // "엑셀": the history to a workbook
    PictureButton* PaperBtn;         // "배차확인서": prints or saves the current row's paper
    PaperCommandMenu* PaperMenu;     // its "인쇄" and "PDF 저장"
    // "인수증첨부": the scanned receipts of the current row (TFrmDISPATCH_FILE); disabled, with
    // a note as its tip, on a company database without the table of files.
    PictureButton* FileBtn;
    QLabel* Label32;
    Grid* GBASE2;
    QMenu* PopupMenu1; // right-click menu of GBASE2
    QAction* CopyNameItem;
    QAction* CopyCarNumberItem;
    QAction* CopyTelephoneItem; // hidden
    QAction* CopyNameCarTelephoneItem;
    QAction* CopyCarNameTelephoneItem;
    QAction* CopyBusinessNumberItem;
    // The changes of state the selected row may make; the others are hidden.
    QAction* StateCancelItem;
    QAction* StateStartItem;
    QAction* StateCompleteItem;
    QAction* ReceiveItem;       // "인수증수령"
    QAction* ReceiveCancelItem; // "인수증취소"
    QAction* FileItem;          // "인수증첨부"

    // Search panels (floating, hidden until opened).
    QWidget* plSearch1;
    QLineEdit* START_POI;
    QLineEdit* END_POI;
    CurrencyEdit* AMOUNT1;
    CurrencyEdit* AMOUNT11;
    PickCombo* TRK_TYPE1;
    PickCombo* TRK_TON1;
    PickCombo* TR_METHOD1;
    PickCombo* START_TYPE1;
    PickCombo* END_TYPE1;
    PickCombo* MIX_TYPE1;
    PictureButton* SearchBtn1;
    PictureButton* CloseSearchBtn1;
    QWidget* plSearch2;
    QLineEdit* START_POI2;
    QLineEdit* END_POI2;
    CurrencyEdit* AMOUNT2;
    CurrencyEdit* AMOUNT21;
    PickCombo* TRK_TYPE2;
    PickCombo* TRK_TON2;
    PickCombo* TR_METHOD2;
    PictureButton* SearchBtn2;
    PictureButton* CloseSearchBtn2;
    QWidget* plSearch3;
    QLineEdit* START_POI3;
    QLineEdit* END_POI3;
    CurrencyEdit* AMOUNT3;
    CurrencyEdit* AMOUNT31;
    PickCombo* TRK_TON3;
    PictureButton* SearchBtn3;
    PictureButton* CloseSearchBtn3;

    // The dispatch entry, floating over the window; opened for the current truck row.
    DispatchEntryPanel* plTRANS_INFO;
    // The fixed-vehicle list (in plCAR_Fixed) and the floating text-message panel.
    FixedVehiclesPanel* FixedPanel;
    TextMessagePanel* AdvPanel5;

    GridExporter RealExcel1; // where the workbooks go and who shows them

    void FormShow();
    // Refills GBASE from the filters of the visible search panel, or the keyword when none is.
    void SearchTrucks(bool fixedOnly);
    // Refills GBASE2; the row of `selectDpid` stands selected when it is listed, else the first.
    void SearchDispatchHistory(const QString& selectDpid = QString());
    // The filters the controls hold, as SearchTrucks uses them.
    TruckSearchFilter CurrentFilter(bool fixedOnly) const;

    void ViewBtnClick();
    // "고정차량조회": the fixed list, then the trucks of the fixed vehicles only.
    void FixedOpenBtnClick();
    // "고정차량등록" for the truck list's current row.
    void AdvGlowButton2Click();
    void OpenSearchPanel(int panel);
    void SearchPanelClick(int panel);
    void GBASEClick();
    // Shows in RG1 the order of the current truck unless it shows it already: the panel follows
    // the current row whether the mouse or the keys moved it.
    void followCurrentTruck();
    void lbUPDOWN1Click();
    void lbUPDOWN2Click();
    // The copy menu: the entry's text of the current history row to the clipboard.
    void CopyDispatchContact(int entry);
    // Asks, naming the count, then moves the selected history rows' dispatches to `next` in one
    // unit of work and searches again, keeping the first of them current; a move the state of
    // one of them does not allow is refused with the reason, and the dispatches another user
    // changed meanwhile are listed.
    void ChangeDispatchState(const QString& next);
    void TRANS_btn3Click();
    // "인수증수령" for the current history row: only a completed trip whose receipt is not in.
    void ReceiveReceipt();
    // "인수증취소": asks, then takes the current row's received receipt back.
    void CancelReceipt();
    // F7: the history search where the history has the focus, else the truck search.
    void SearchKeyPressed();
    // F5: "배차취소(F5)" where the history has the focus, else "책임배차확정"; nothing while
    // the dispatch entry is open.
    void CommandKeyPressed();
    void ExcelBtnClick();
    void AdvGlowButton4Click();
    void PaperBtnClick();
    void FileBtnClick();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString orderShownForTruck_; // the truck (TRECODE) whose order RG1 shows
    void buildToolbar();
    void buildOrderPanel();
    void buildTruckList();
    void buildHistory();
    void buildColumnSettings();
    void buildSearchPanels();
    void fillPickLists();
    void buildLayoutGrids();
    void showCount();
    // Whether the company database keeps dispatches' files; the command says so when not.
    void offerFiles();
    // Shows only the changes of state every selected history row may make.
    void offerStateChanges();
    // The commands that act on a row of a list are enabled while it has one.
    void enableRowCommands();
    QWidget* searchPanel(int panel) const;
    // Enter in a search panel, and Escape (which closes the floating panel in front, and
    // nothing else); false for a key left to the dialog.
    bool floatingPanelKey(int key);
    int visiblePanel() const;
};

// The main window's "주선사공차정보배차": creates the window, shows it modally and frees it.
void OpenTruckSearchWindow(QWidget* parent);
