#pragma once

#include "settlement/gui/settlement_models.h"
#include "settlement/settlement_store.h"
#include "ui/grid_export.h"

#include <QDialog>
#include <QList>
#include <functional>

class DateField;
class Grid;
class PickCombo;
class PictureButton;
class QLabel;

// 전자세금계산서: the transports of a period that take a tax invoice (completed; a 후불 one once
// its receipt came back) with supply amount, VAT and total, filtered by customer and by mark.
// Forwarder staff mark the selected ones issued ("발행처리") or take the mark back ("발행취소"),
// export the list for their issuing service and read its file of issued invoices back.
class TFrmSH_TAXBILL : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_TAXBILL(QWidget* parent = nullptr);

    DateField* GDate1;        // "기간" start
    DateField* Gdate2;        // "기간" end
    PickCombo* cbClient;      // "거래처": every one, or one
    PickCombo* cbIssued;      // "발행여부": "전체", "미발행", "발행"
    PictureButton* SearchBtn; // "조회"
    PictureButton* IssueBtn;  // "발행처리" (forwarder staff)
    PictureButton* CancelBtn; // "발행취소" (forwarder staff)
    PictureButton* ExcelBtn;  // "엑셀"
    PictureButton* ImportBtn; // "가져오기": a file of issued invoices (forwarder staff)
    PictureButton* CloseBtn;  // "닫기"
    QLabel* cnt;              // "건수(n)"
    QLabel* lbTotal;          // the list's supply amount, VAT and total
    Grid* GBASE;              // the transports; several may be selected
    InvoiceModel Invoices;
    GridExporter RealExcel1; // where "엑셀" writes the workbook and who shows it
    // Asks for the file "가져오기" reads; empty when the user picked none. A file dialog by
    // default.
    std::function<QString(QWidget*)> ChooseImportFile;

    void FormShow();
    void SearchBtnClick();
    void IssueBtnClick();
    void CancelBtnClick();
    void ExcelBtnClick();
    void ImportBtnClick();
    // Reads the file, shows what each row would do and, when agreed, marks the usable ones.
    void ImportFile(const QString& path);
    // The selected rows' dispatches, as listed.
    QList<SettledDispatch> SelectedInvoices() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The customers of the period's transports, "전체" first, keeping the one chosen.
    void fillClients(const SettlementScope& scope);
    void showCount();
    // Selects the listed rows of these transports, the first of them current; a command's rows
    // stay selected after the list is read again.
    void selectTransports(const QList<SettledDispatch>& transports);
};

// Opens the window modally over `parent`: the main window's "전자세금계산서".
void OpenTaxInvoiceWindow(QWidget* parent);
