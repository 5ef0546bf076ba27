#pragma once

#include "cargo/dispatch_paper_record.h"
#include "ui/paper_command_menu.h"
#include "ui/paper_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class Query;

// 배차확인서: one A4 page per dispatch with the forwarder's company, the places and contacts,
// the schedule, the truck, its owner and driver, the cargo, the charge and payment, the
// signature boxes and a QR code of the dispatch key. Drawn once, on whatever paged device is
// given, so that print, preview and PDF are the same drawing.
class DispatchConfirmationPaper {
public:
    static inline const QString Title = QStringLiteral("배차확인서");

    DispatchConfirmationPaper(QString company, QList<DispatchPaperRecord> records);

    // The document's pages, one per dispatch, for print, preview and PDF.
    Paper paper() const;
    // Writes the document as a PDF file of the user alone (0600) into `folder`, named
    // "배차확인서_<time>.pdf", with the Nanum fonts embedded. Answers its path; throws Failure,
    // and then leaves no file behind.
    QString savePdf(const QString& folder) const;

private:
    QString company_;
    QList<DispatchPaperRecord> records_;
};

// The "배차확인서" command ("인쇄", "PDF 저장") of the dispatch history and the journal on the
// dispatches `keys` answers, read at once from the store on the query `query` answers (looked up
// when a command runs, so that a window may be made before the data module). No keys: the user
// is told `none`.
PaperCommandMenu*
NewDispatchPaperMenu(std::function<Query&()> query, std::function<QStringList()> keys,
                     QWidget* parent,
                     const QString& none = QStringLiteral("출력할 배차를 선택하세요."));
