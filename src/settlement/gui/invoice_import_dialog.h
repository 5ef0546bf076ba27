#pragma once

#include "settlement/invoice_import.h"
#include "ui/list_model.h"

#include <QDialog>

class Grid;
class QLabel;
class QPushButton;

// The rows of a file of issued invoices with what each would do.
class ImportedMarkModel : public RowListModel<ImportedMark> {
public:
    enum Column { Row, Key, TaxNo, TaxDate, Result };
    static const ListColumn kColumns[];
    ImportedMarkModel();

    void fill(const QList<ImportedMark>& rows);
    QString text(int index, int column) const override;

protected:
    int compareRows(int a, int b, int column) const override;
};

// The check of a file of issued invoices: every row with its result, and "반영", which writes the
// usable marks in one unit; with unusable rows only after the user agreed to leave them out.
// Set the check, run it; Applied tells whether marks were written.
class TFrmTAX_IMPORT : public QDialog {
    Q_OBJECT

public:
    TFrmTAX_IMPORT(QString file, InvoiceImportCheck check, QWidget* parent = nullptr);

    QLabel* lbSummary;     // the file, usable rows, rows that cannot be used
    Grid* GBASE;           // the rows
    QPushButton* ApplyBtn; // "반영"
    QPushButton* CloseBtn; // "닫기"
    ImportedMarkModel Rows;
    bool Applied = false;

    void ApplyBtnClick();

private:
    InvoiceImportCheck check_;
};
