#pragma once

#include "cargo/order_import.h"
#include "ui/grid_export.h"

#include <QDialog>

class Grid;
class PictureButton;
class QLabel;
class QLineEdit;

// "엑셀 가져오기": registers orders from a workbook or a CSV file. The file's rows are shown with
// what each would become ("정상", or the first check it fails and its column); "등록" writes the
// good rows, all or none, asking first when the same file was imported before; "오류 저장" saves
// the rejected rows with their reasons to be fixed and imported again; "양식 받기" saves an empty
// template with one example row. Afterwards RegisteredCount says how many orders it registered.
class TFrmSH_CARGO_IMPORT : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSH_CARGO_IMPORT(QWidget* parent = nullptr);

    // Where the template and the error file go, and what shows them (the desktop's opener by
    // default).
    QString SaveFolder = GridExporter::DefaultFolder();
    GridExporter::Opener OpenWorkbook;
    // Result: the orders registered while the dialog was open.
    int RegisteredCount = 0;

    QLineEdit* edFile;           // "파일": the path of the file to import
    PictureButton* BrowseBtn;    // "찾아보기": picks the file
    PictureButton* LoadBtn;      // "불러오기": reads and checks the file
    PictureButton* TemplateBtn;  // "양식 받기"
    QLabel* lbSummary;           // "전체 n건 · 정상 n건 · 오류 n건"
    Grid* GPREVIEW;              // the file's rows and their results
    QLabel* lbReason;            // the current row's result in full
    PictureButton* RegisterBtn;  // "등록"
    PictureButton* ErrorSaveBtn; // "오류 저장"
    PictureButton* CloseBtn;     // "닫기"

    void BrowseBtnClick();
    void LoadBtnClick();
    void TemplateBtnClick();
    void RegisterBtnClick();
    void ErrorSaveBtnClick();

private:
    void buildControls();
    void layOut();
    OrderImportContext readContext() const;
    void showRows();
    void showReason();
    int goodRows() const;

    OrderImportFile file_;
    QList<ImportedRow> rows_;
    // The key of registering the rows shown (NewBulkSaveKey): a retry after a failure, also of
    // the same file read again, is the same attempt.
    QString attemptKey_;
    bool registered_ = false; // the rows shown were registered: not a second time by a double click
};
