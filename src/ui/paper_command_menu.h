#pragma once

#include "ui/paper_page.h"

#include <QMenu>
#include <QString>
#include <functional>
#include <optional>

class QAction;

// A paper's command: "인쇄" previews and prints, "PDF 저장" saves the paper and says where. Both
// draw the paper `selected` answers at that moment; without one (the user was told why)
// nothing happens.
class PaperCommandMenu : public QMenu {
    Q_OBJECT

public:
    using Selected = std::function<std::optional<Paper>()>;

    PaperCommandMenu(Selected selected, QWidget* parent);

    QAction* PrintItem; // "인쇄"
    QAction* PdfItem;   // "PDF 저장"
    // Where "PDF 저장" writes: DELVARO in the user's documents folder.
    QString Folder;

    void PrintItemClick();
    void PdfItemClick();

private:
    Selected selected_;
};
