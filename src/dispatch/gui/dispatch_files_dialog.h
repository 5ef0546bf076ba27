#pragma once

#include "dispatch/dispatch_files.h"
#include "ui/list_model.h"

#include <QDialog>
#include <functional>

class PictureButton;
class QLabel;
class Grid;

// The files of one dispatch, one row each.
class DispatchFileModel : public RowListModel<DispatchFile> {
public:
    enum Column { Name, Kind, Size, Added, AddedBy, ColumnCount };
    static const ListColumn kColumns[ColumnCount];

    explicit DispatchFileModel(QObject* parent = nullptr);

    void fill(const QList<DispatchFile>& files);

    QString text(int row, int column) const override;
    QString displayText(int row, int column) const override;

    // "PDF 문서", "JPG 이미지" for a content type; the type itself for another.
    static QString KindName(const QString& contentType);
    // "812 KB", "1.4 MB".
    static QString SizeText(qint64 bytes);

protected:
    int compareRows(int a, int b, int column) const override;
};

// "인수증 첨부": the scanned receipts kept with one dispatch. "파일첨부" adds an image or PDF
// (checked by its content, at most DispatchFileStore::MostBytes), "열기" (or Enter, a double
// click) writes a copy into the user's own folder and hands it to the desktop's viewer, "삭제"
// (or Delete) deletes the file after asking. The title names the dispatch by its car number and
// places. Set DPID, run it.
class TFrmDISPATCH_FILE : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDISPATCH_FILE(QWidget* parent = nullptr);

    QString DPID;

    // Asks for the file to add; empty when the user chose none (a file dialog by default).
    std::function<QString()> ChooseFile;
    // The folder that receives the copies opened (the user's own; ~/Documents/DELVARO).
    QString Folder;
    // Shows a copy with the desktop's viewer; throws when nothing shows it.
    std::function<void(const QString& path)> Opener;

    QLabel* lbTitle;
    Grid* GFILE;
    DispatchFileModel* Files;
    PictureButton* AddBtn;   // "파일첨부"
    PictureButton* OpenBtn;  // "열기"
    PictureButton* DelBtn;   // "삭제"
    PictureButton* CloseBtn; // "닫기"

    // Lists the dispatch's files; the file with key `select` stands selected when listed, else
    // the last.
    void Search(qint64 select = 0);
    void AddBtnClick();
    // Adds the file at `path`: read whole unless it is too large, then checked and kept.
    void AddFile(const QString& path);
    void OpenBtnClick();
    void DelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The file of the current row; null when none is listed.
    const DispatchFile* currentFile() const;
    void offerCommands();
};
