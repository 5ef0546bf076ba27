#pragma once

#include "dispatch/dispatch_paper_record.h"
#include "ui/paper_page.h"

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QPagedPaintDevice;
class Query;

// 배차확인서: one A4 page per dispatch with the forwarder's company, the places and contacts,
// the schedule, the truck, its owner and driver, the cargo, the charge and payment, the
// signature boxes and a QR code of the dispatch key. Drawn once, on whatever paged device is
// given, so that print, preview and PDF are the same drawing.
class DispatchConfirmationPaper {
public:
    static inline const QString Title = QStringLiteral("배차확인서");

    DispatchConfirmationPaper(QString company, QList<DispatchPaperRecord> records);

    // Draws every page on `device` (a QPrinter or QPdfWriter): one page per dispatch.
    void paint(QPagedPaintDevice& device) const;
    // Writes the document as a PDF file of the user alone (0600) into `folder`, named
    // "배차확인서_<time>.pdf", with the Nanum fonts embedded. Answers its path; throws Failure,
    // and then leaves no file behind.
    QString savePdf(const QString& folder) const;
    // Qt's print preview of the document, whose print button opens the print dialog.
    void preview(QWidget* parent) const;

private:
    Paper paper() const;

    QString company_;
    QList<DispatchPaperRecord> records_;
};

// The history's "배차확인서" command: "인쇄" previews and prints, "PDF 저장" saves the document
// and says where. Both act on the dispatches `keys` answers, read from the store at once.
class DispatchPaperMenu : public QMenu {
    Q_OBJECT

public:
    using Keys = std::function<QStringList()>;

    DispatchPaperMenu(Query& query, Keys keys, QWidget* parent);

    QAction* PrintItem; // "인쇄"
    QAction* PdfItem;   // "PDF 저장"
    // Where "PDF 저장" writes: DELVARO in the user's documents folder.
    QString Folder;

    void PrintItemClick();
    void PdfItemClick();

private:
    // The paper of the dispatches the keys name; empty when none is selected (the user was
    // told).
    std::optional<DispatchConfirmationPaper> selectedPaper();

    Query& query_;
    Keys keys_;
};
