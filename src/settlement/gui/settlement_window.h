#pragma once

#include "settlement/gui/settlement_models.h"
#include "settlement/settlement_store.h"
#include "ui/grid_export.h"

#include <QDialog>
#include <optional>

class DateField;
class Grid;
class Paper;
class PaperCommandMenu;
class PictureButton;
class QLabel;
class QTabWidget;

// 결재현황: the dispatches of a period grouped per billing customer and per truck owner, with
// their totals, the dispatches behind the selected group, the list's export, the customer's
// statement (거래명세서) and, for forwarder staff, the closing of the month ("마감") and its
// reopening ("마감취소").
class TFrmSH_SETTLE : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_SETTLE(QWidget* parent = nullptr);

    DateField* GDate1;               // "기간" start
    DateField* Gdate2;               // "기간" end
    PictureButton* SearchBtn;        // "조회"
    PictureButton* ExcelBtn;         // "엑셀": the list shown (the group's or its dispatches)
    PictureButton* StatementBtn;     // "거래명세서": the current customer's statement
    PaperCommandMenu* StatementMenu; // its "인쇄" and "PDF 저장"
    PictureButton* CloseMonthBtn;    // "마감" (forwarder staff)
    PictureButton* ReopenMonthBtn;   // "마감취소" (forwarder staff)
    PictureButton* CloseBtn;         // "닫기"
    QLabel* lbMonth;                 // the period's month: open, or closed by whom and when
    QTabWidget* PageControl;         // "거래처별", "차주별"
    Grid* GCUSTOMER;
    Grid* GOWNER;
    QLabel* lbCustomerTotal; // the totals of the customers
    QLabel* lbOwnerTotal;
    QLabel* lbDetail; // whose dispatches the detail lists
    Grid* GDETAIL;

    CustomerSumModel Customers;
    OwnerSumModel Owners;
    SettledDispatchModel Details;
    GridExporter RealExcel1; // where "엑셀" writes the workbook and who shows it

    void FormShow();
    void SearchBtnClick();
    // The dispatches of the current group of the shown tab.
    void ShowDetails();
    // Exports the list the user was last in: the groups of the shown tab or their dispatches.
    void ExcelBtnClick();
    void CloseMonthBtnClick();
    void ReopenMonthBtnClick();
    // The statement of the current customer; none (after saying why) without one.
    std::optional<Paper> CustomerStatement();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettlementScope scope() const;
    // The one month of the period, for the closing; none (after saying why) for a longer one.
    std::optional<QString> periodMonth() const;
    void showMonth();

    SettlementScope searched_; // the scope of the lists shown
    bool detailsLast_ = false; // the dispatches' list had the focus last, not the groups'
};

// Opens the window modally over `parent`: the main window's "결재현황".
void OpenSettlementWindow(QWidget* parent);
