#include "ui/paper_command_menu.h"

#include "platform/messages.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/korean_particle.h"

#include <QAction>

PaperCommandMenu::PaperCommandMenu(Selected selected, QWidget* parent)
    : QMenu(parent), Folder(GridExporter::DefaultFolder()), selected_(std::move(selected)) {
    PrintItem = addAction(QStringLiteral("인쇄"));
    PdfItem = addAction(QStringLiteral("PDF 저장"));
    connect(PrintItem, &QAction::triggered, this, Guarded([this] { PrintItemClick(); }));
    connect(PdfItem, &QAction::triggered, this, Guarded([this] { PdfItemClick(); }));
}

void PaperCommandMenu::PrintItemClick() {
    if (const std::optional<Paper> paper = selected_())
        paper->preview(parentWidget());
}

void PaperCommandMenu::PdfItemClick() {
    if (const std::optional<Paper> paper = selected_()) {
        const QString path = paper->savePdf(Folder);
        Messages::instance().information(
            QStringLiteral("%1%2 저장했습니다.\r%3")
                .arg(paper->title(), ObjectParticle(paper->title()), path));
    }
}
