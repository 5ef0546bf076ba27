#include "ui/paper_page.h"

#include "platform/failure.h"
#include "ui/handler_guard.h"
#include "ui/korean_particle.h"
#include "ui/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>
#include <qrencode.h>

namespace {

const QColor kLabelShade(232, 236, 242);
const QColor kSectionShade(200, 210, 225);

} // namespace

QFont PaperFont(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRectF PaperPage::area(double x, double y, double width, double height) const {
    return {mm(x), mm(y), mm(width), mm(height)};
}

void PaperPage::text(const QRectF& rect, const QString& text, const QFont& font, int flags) {
    painter_.setFont(font);
    painter_.drawText(rect, flags, text);
}

void PaperPage::cell(double x, double y, double width, double height, const QString& content,
                     const QColor& shade, bool centred, bool wrap) {
    const QRectF box = area(x, y, width, height);
    if (shade.isValid())
        painter_.fillRect(box, shade);
    painter_.setPen(QPen(Qt::black, mm(0.25)));
    painter_.drawRect(box);
    const QRectF inside = box.adjusted(mm(1.5), mm(0.8), -mm(1.5), -mm(0.8));
    const QFont font = PaperFont(9.5, shade.isValid());
    const int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) |
                      (wrap ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter);
    QString shown = content;
    if (!wrap) {
        painter_.setFont(font);
        shown = painter_.fontMetrics().elidedText(content, Qt::ElideRight,
                                                  static_cast<int>(inside.width()));
    }
    text(inside, shown, font, flags);
}

void PaperPage::pairs(double y, std::initializer_list<std::pair<QString, QString>> entries) {
    const double share = ContentWidth / static_cast<double>(entries.size());
    double x = Margin;
    for (const auto& [label, value] : entries) {
        cell(x, y, LabelWidth, RowHeight, label, kLabelShade, true);
        cell(x + LabelWidth, y, share - LabelWidth, RowHeight, value);
        x += share;
    }
}

void PaperPage::section(double y, const QString& title) {
    cell(Margin, y, ContentWidth, RowHeight - 1, title, kSectionShade);
}

void PaperPage::block(double y, double height, const QString& label, const QString& content) {
    cell(Margin, y, LabelWidth, height, label, kLabelShade, true);
    cell(Margin + LabelWidth, y, ContentWidth - LabelWidth, height, content, {}, false, true);
}

void PaperPage::qr(double x, double y, double size, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        throw Failure(QStringLiteral("QR 코드를 만들 수 없습니다: %1").arg(text));
    // Four modules of quiet zone on every side, as readers expect.
    const int width = code->width;
    const double module = size / (width + 8);
    painter_.fillRect(area(x, y, size, size), Qt::white);
    for (int row = 0; row < width; ++row)
        for (int column = 0; column < width; ++column)
            if (code->data[row * width + column] & 1)
                painter_.fillRect(
                    area(x + (column + 4) * module, y + (row + 4) * module, module, module),
                    Qt::black);
}

void PaperPage::closing(double y, const QString& statement, const QString& company, int number,
                        int pages) {
    constexpr double kSignatureHeight = 34;
    signatureBoxes(
        y, kSignatureHeight,
        {QStringLiteral("상차 확인"), QStringLiteral("하차 확인"), QStringLiteral("인수자 서명")});
    y += kSignatureHeight + 4;
    text(area(Margin, y, ContentWidth, 10), statement, PaperFont(10),
         Qt::AlignHCenter | Qt::AlignVCenter);
    text(area(Margin, Height - Margin, ContentWidth, 6),
         QStringLiteral("%1 · %2 / %3").arg(company).arg(number).arg(pages), PaperFont(8),
         Qt::AlignHCenter | Qt::AlignVCenter);
}

void PaperPage::signatureBoxes(double y, double height, std::initializer_list<QString> titles) {
    const double boxWidth = ContentWidth / static_cast<double>(titles.size());
    double x = Margin;
    for (const QString& title : titles) {
        cell(x, y, boxWidth, RowHeight, title, kLabelShade, true);
        cell(x, y + RowHeight, boxWidth, height - RowHeight, QString());
        text(area(x, y + height - 7, boxWidth - 3, 6), QStringLiteral("(인)"), PaperFont(9),
             Qt::AlignRight | Qt::AlignVCenter);
        x += boxWidth;
    }
}

Paper::Paper(QString title, int pages, PagePainter drawPage)
    : title_(std::move(title)), pages_(pages), drawPage_(std::move(drawPage)) {}

void Paper::paint(QPagedPaintDevice& device) const {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Drawn from the paper's corner: a printer's margins are left to the papers' own 15 mm.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        throw Failure(
            QStringLiteral("%1%2 출력할 수 없습니다.").arg(title_, ObjectParticle(title_)));
    PaperPage page(painter, device.logicalDpiX());
    for (int index = 0; index < pages_; ++index) {
        if (index > 0)
            device.newPage();
        drawPage_(page, index);
    }
    painter.end();
}

QString Paper::savePdf(const QString& folder) const {
    PreparePrivateFolder(folder);
    const QString path = CreatePrivateFile(folder, title_, QStringLiteral("pdf"));
    try {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("DELVARO"));
        paint(writer);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    if (QFileInfo(path).size() == 0) {
        QFile::remove(path);
        throw Failure(QStringLiteral("%1: PDF 파일을 쓸 수 없습니다").arg(path));
    }
    return path;
}

void Paper::preview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title_);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("%1 미리보기").arg(title_));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     Guarded([this](QPrinter* target) { paint(*target); }));
    dialog.exec();
}
