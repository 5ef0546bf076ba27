/*
 * Prints dispatch records as A4 confirmation pages and offers that from a menu with a print and a
 * PDF command. A click fetches the selected keys, loads their records and wraps them in a
 * DispatchConfirmationPaper; preview() and savePdf() then hand different devices to the same
 * paint(). paint() fixes the page format, opens a QPainter and calls PaintPage once per record,
 * which places cells, texts and a QR code through PageDrawer. Positions are in millimetres until
 * they are drawn, so a device's resolution must be settled before paint() begins. Failures leave
 * these methods as exceptions.
 */
#include "dispatch/gui/dispatch_confirmation_paper.h"

#include "core/session_context.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "ui/clock.h"
#include "ui/grid_export.h"
#include "ui/handler_guard.h"
#include "ui/private_files.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>
#include <optional>
#include <qrencode.h>
#include <vector>

namespace {

// Page geometry in millimetres.
constexpr double kPageWidth = 210;
constexpr double kMargin = 15;
// 180 mm: 210 less 15 on both sides. PaintPage splits it into halves of 90 for two pairs and
// thirds of 60 for the signature boxes.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kRowHeight = 8;
constexpr double kLabelWidth = 28;
constexpr double kQrSize = 30;
constexpr double kSignatureHeight = 34;

const QColor kLabelShade(232, 236, 242);
const QColor kSectionShade(200, 210, 225);

// NanumBarunGothic: NanumGothic also maps U+0001 to its blank, and the PDF's text then reads
// that control character wherever a blank was printed.
QFont PaperFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Rounds to whole won and groups the thousands: 1234567 becomes "1,234,567원".
QString Amount(double amount) {
    return QLocale(QLocale::Korean).toString(amount, 'f', 0) + QStringLiteral("원");
}

// Blank parts drop out together with their separator, so a person without a telephone prints as
// the name alone, with no " / " left hanging. Two blank parts give an empty string.
QString JoinedParts(std::initializer_list<QString> parts, const QString& separator) {
    QStringList present;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    return present.join(separator);
}

// The modules of the QR code of `text` (true: dark), a square `size` × `size`; empty when the
// encoder refuses the text.
struct QrModules {
    int size = 0;
    std::vector<bool> dark;
};

QrModules EncodeQr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the bytes at error correction
    // level M. QRcode_free releases the result on every way out, also when the resize below
    // throws.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    // An empty text is refused as well. The Failure stops the whole document, so no page is
    // printed without its code.
    if (!code)
        throw Failure(QStringLiteral("QR 코드를 만들 수 없습니다: %1").arg(text));
    QrModules modules;
    modules.size = code->width;
    modules.dark.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
    // The library keeps one byte per module, row by row. Bit 0 tells dark from light; the other
    // bits describe the module's role and have to be masked off.
    for (size_t at = 0; at < modules.dark.size(); ++at)
        modules.dark[at] = (code->data[at] & 1) != 0;
    return modules;
}

// Draws one page in millimetres on a device of any resolution.
class PageDrawer {
public:
    PageDrawer(QPainter& painter, double dotsPerInch) : painter_(painter), dots_(dotsPerInch) {}

    // An inch is 25.4 mm: at 300 dots per inch the 15 mm margin becomes 15 * 300 / 25.4, about 177
    // dots.
    double mm(double millimetres) const { return millimetres * dots_ / 25.4; }
    QRectF area(double x, double y, double width, double height) const {
        return {mm(x), mm(y), mm(width), mm(height)};
    }

    void text(const QRectF& rect, const QString& text, const QFont& font, int flags) {
        painter_.setFont(font);
        painter_.drawText(rect, flags, text);
    }

    // A bordered cell, shaded when `shade` is valid, with its text inset from the border.
    void cell(double x, double y, double width, double height, const QString& content,
              const QColor& shade = {}, bool centred = false, bool wrap = false) {
        const QRectF box = area(x, y, width, height);
        // Filled before the border is drawn, since a later fill would cover the inner half of the
        // line.
        if (shade.isValid())
            painter_.fillRect(box, shade);
        painter_.setPen(QPen(Qt::black, mm(0.25)));
        painter_.drawRect(box);
        const QRectF inside = box.adjusted(mm(1.5), mm(0.8), -mm(1.5), -mm(0.8));
        // A valid shade also makes the text bold, which sets labels and titles apart from values.
        const QFont font = PaperFont(9.5, shade.isValid());
        int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) |
                    (wrap ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter);
        QString shown = content;
        // Single-line text is shortened with an ellipsis to the inner width. The font must be on
        // the painter before fontMetrics() is asked, or the text would be measured in whatever
        // font was used last.
        if (!wrap) {
            painter_.setFont(font);
            shown = painter_.fontMetrics().elidedText(content, Qt::ElideRight,
                                                      static_cast<int>(inside.width()));
        }
        text(inside, shown, font, flags);
    }

    // A row of label and value pairs across the content width.
    void pairs(double y, std::initializer_list<std::pair<QString, QString>> entries) {
        const double share = kContentWidth / static_cast<double>(entries.size());
        double x = kMargin;
        for (const auto& [label, value] : entries) {
            cell(x, y, kLabelWidth, kRowHeight, label, kLabelShade, true);
            cell(x + kLabelWidth, y, share - kLabelWidth, kRowHeight, value);
            x += share;
        }
    }

    void section(double y, const QString& title) {
        cell(kMargin, y, kContentWidth, kRowHeight - 1, title, kSectionShade);
    }

    // The outer size stays fixed and longer texts get finer modules. A code of 25 modules in 30 mm
    // has modules of 30 / 33, about 0.91 mm, and its first one starts about 3.6 mm inside the
    // square.
    void qr(double x, double y, double size, const QrModules& modules) {
        // Four modules of quiet zone on every side, as readers expect.
        const double module = size / (modules.size + 8);
        painter_.fillRect(area(x, y, size, size), Qt::white);
        for (int row = 0; row < modules.size; ++row)
            for (int column = 0; column < modules.size; ++column)
                if (modules.dark[static_cast<size_t>(row * modules.size + column)])
                    painter_.fillRect(
                        area(x + (column + 4) * module, y + (row + 4) * module, module, module),
                        Qt::black);
    }

private:
    QPainter& painter_;
    double dots_;
};

// The heights nearly use up the sheet: the tables begin at 51 mm, five section bars of 7 and
// eighteen rows of 8 bring them to 230, gaps and signatures to 274, and the closing line's box
// ends at 284 while the footer's starts at 282. One more row would push the closing line onto the
// footer.
void PaintPage(PageDrawer& page, const QString& company, const DispatchPaperRecord& paper,
               const QString& printedAt, int number, int pages) {
    const DispatchRecord& d = paper.dispatch;
    page.text(page.area(kMargin, kMargin, kContentWidth - kQrSize, 14),
              DispatchConfirmationPaper::Title, PaperFont(22, true),
              Qt::AlignLeft | Qt::AlignVCenter);
    page.text(page.area(kMargin, kMargin + 14, kContentWidth - kQrSize, 7),
              QStringLiteral("주선사: %1").arg(company), PaperFont(11, true),
              Qt::AlignLeft | Qt::AlignVCenter);
    page.text(page.area(kMargin, kMargin + 21, kContentWidth - kQrSize, 6),
              QStringLiteral("출력일시: %1").arg(printedAt), PaperFont(8.5),
              Qt::AlignLeft | Qt::AlignVCenter);
    // The code fills the 30 mm that the heading lines leave free, from 165 to 195 mm. The key
    // below starts 10 mm further left, which is clear of the headings because they end at 42 mm
    // and it begins at 43.
    const double qrLeft = kMargin + kContentWidth - kQrSize;
    page.qr(qrLeft, kMargin - 2, kQrSize, EncodeQr(d.DPID));
    page.text(page.area(qrLeft - 10, kMargin + kQrSize - 2, kQrSize + 10, 5), d.DPID,
              PaperFont(7.5), Qt::AlignRight | Qt::AlignVCenter);

    double y = kMargin + 36;
    // Returns the current top edge and moves y past the row. The height passed must match the one
    // drawn, hence kRowHeight - 1 for section bars: the default would leave a 1 mm gap under them.
    const auto next = [&](double height = kRowHeight) {
        const double at = y;
        y += height;
        return at;
    };
    page.section(next(kRowHeight - 1), QStringLiteral("배차 정보"));
    page.pairs(next(), {{QStringLiteral("배차번호"), d.DPID},
                        {QStringLiteral("배차일시"), d.DISPATCH_DATE}});
    page.pairs(next(), {{QStringLiteral("배차상태"), DispatchRecord::StateName(d.STATUS)},
                        {QStringLiteral("거래처(청구)"), paper.customerName}});
    page.pairs(next(), {{QStringLiteral("발주처(화주)"), d.CUST_NAME}});

    page.section(next(kRowHeight - 1), QStringLiteral("상차지"));
    page.pairs(next(), {{QStringLiteral("상차지"), d.START_POI},
                        {QStringLiteral("상차일시"), paper.loadingTime}});
    page.pairs(next(), {{QStringLiteral("상호"), d.START_PIC_TITLE},
                        {QStringLiteral("담당자/연락처"),
                         JoinedParts({d.START_PIC_NAME, d.START_PIC_TEL}, QStringLiteral(" / "))}});
    page.pairs(next(), {{QStringLiteral("주소"), d.START_PIC_ADDRESS}});

    page.section(next(kRowHeight - 1), QStringLiteral("하차지"));
    page.pairs(next(), {{QStringLiteral("하차지"), d.END_POI},
                        {QStringLiteral("하차일시"), paper.unloadingTime}});
    page.pairs(next(), {{QStringLiteral("상호"), d.END_PIC_TITLE},
                        {QStringLiteral("담당자/연락처"),
                         JoinedParts({d.END_PIC_NAME, d.END_PIC_TEL}, QStringLiteral(" / "))}});
    page.pairs(next(), {{QStringLiteral("주소"), d.END_PIC_ADDRESS}});

    page.section(next(kRowHeight - 1), QStringLiteral("차량"));
    page.pairs(next(), {{QStringLiteral("차량번호"), d.CAR_NO},
                        {QStringLiteral("차종/톤수"),
                         JoinedParts({paper.truckType, paper.truckTonnage}, QStringLiteral(" "))}});
    page.pairs(next(), {{QStringLiteral("차주"), paper.ownerName},
                        {QStringLiteral("차주 연락처"), paper.ownerTelephone}});
    page.pairs(next(), {{QStringLiteral("기사명"), paper.driverName},
                        {QStringLiteral("기사 휴대전화"), d.DRV_TEL}});
    page.pairs(next(), {{QStringLiteral("사업자번호"), paper.ownerBusinessNumber},
                        {QStringLiteral("상하차방법"), paper.loadingMethod}});

    page.section(next(kRowHeight - 1), QStringLiteral("화물 및 운임"));
    const double cargoHeight = 3 * kRowHeight;
    const double cargoTop = next(cargoHeight);
    // pairs() makes one-row cells without wrapping, so the three-row cargo block places its label
    // and value itself, with the same 28 mm split.
    page.cell(kMargin, cargoTop, kLabelWidth, cargoHeight, QStringLiteral("화물정보"), kLabelShade,
              true);
    page.cell(kMargin + kLabelWidth, cargoTop, kContentWidth - kLabelWidth, cargoHeight,
              d.TRANS_INFO, {}, false, true);
    page.pairs(next(), {{QStringLiteral("운송료"), Amount(d.TRANS_AMT)},
                        {QStringLiteral("결제방법"), paper.paymentName()}});
    page.pairs(next(), {{QStringLiteral("비고"), d.BIGO}});

    y += 6;
    const double boxWidth = kContentWidth / 3;
    const QString signatures[] = {QStringLiteral("상차 확인"), QStringLiteral("하차 확인"),
                                  QStringLiteral("인수자 서명")};
    for (int box = 0; box < 3; ++box) {
        const double x = kMargin + box * boxWidth;
        page.cell(x, y, boxWidth, kRowHeight, signatures[box], kLabelShade, true);
        page.cell(x, y + kRowHeight, boxWidth, kSignatureHeight - kRowHeight, QString());
        page.text(page.area(x, y + kSignatureHeight - 7, boxWidth - 3, 6), QStringLiteral("(인)"),
                  PaperFont(9), Qt::AlignRight | Qt::AlignVCenter);
    }
    y += kSignatureHeight + 4;
    page.text(page.area(kMargin, y, kContentWidth, 10),
              QStringLiteral("위와 같이 배차되었음을 확인합니다."), PaperFont(10),
              Qt::AlignHCenter | Qt::AlignVCenter);

    page.text(page.area(kMargin, 297 - kMargin, kContentWidth, 6),
              QStringLiteral("%1 · %2 / %3").arg(company).arg(number).arg(pages), PaperFont(8),
              Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace

DispatchConfirmationPaper::DispatchConfirmationPaper(QString company,
                                                     QList<DispatchPaperRecord> records)
    : company_(std::move(company)), records_(std::move(records)) {}

void DispatchConfirmationPaper::paint(QPagedPaintDevice& device) const {
    // Set before the painter begins, because a layout changed during painting does not reach the
    // page already open.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Drawn from the paper's corner: a printer's margins are left to the layout's own 15 mm.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        throw Failure(QStringLiteral("%1을(를) 출력할 수 없습니다.").arg(Title));
    PageDrawer page(painter, device.logicalDpiX());
    // Taken once, so the pages of a document carry the same time even when the minute changes
    // while they are drawn.
    const QString printedAt = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int pages = static_cast<int>(records_.size());
    for (int number = 0; number < pages; ++number) {
        // begin() has opened the first page already, so three records need two new pages. An empty
        // list draws nothing.
        if (number > 0)
            device.newPage();
        PaintPage(page, company_, records_[number], printedAt, number + 1, pages);
    }
    painter.end();
}

QString DispatchConfirmationPaper::savePdf(const QString& folder) const {
    PreparePrivateFolder(folder);
    // The file exists from here on, before anything is drawn, so the failing paths below have to
    // remove it.
    const QString path = CreatePrivateFile(folder, Title, QStringLiteral("pdf"));
    try {
        QPdfWriter writer(path);
        // Has to precede paint(), which reads the resolution to convert millimetres.
        writer.setResolution(300);
        writer.setTitle(Title);
        writer.setCreator(QStringLiteral("DELVARO"));
        paint(writer);
    } catch (...) {
        // The writer was destroyed on leaving the try block, so the file is no longer open when it
        // is removed.
        QFile::remove(path);
        throw;
    }
    // Qt reports failed writes without an exception, so an empty file is tested for separately,
    // once the writer is gone.
    if (QFileInfo(path).size() == 0) {
        QFile::remove(path);
        throw Failure(QStringLiteral("%1: PDF 파일을 쓸 수 없습니다").arg(path));
    }
    return path;
}

void DispatchConfirmationPaper::preview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Title);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("%1 미리보기").arg(Title));
    // The dialog asks for the pages whenever it needs them, possibly several times, and the whole
    // document is drawn anew. Using this object by pointer holds because exec() returns before the
    // caller's paper goes out of scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     Guarded([this](QPrinter* target) { paint(*target); }));
    dialog.exec();
}

// Holds a reference to `query`, which must outlive the menu. `keys` is called at click time, so
// the selection counts as it stands then.
DispatchPaperMenu::DispatchPaperMenu(Query& query, Keys keys, QWidget* parent)
    : QMenu(parent), Folder(GridExporter::DefaultFolder()), query_(query), keys_(std::move(keys)) {
    setObjectName(QStringLiteral("DispatchPaperMenu"));
    PrintItem = addAction(QStringLiteral("인쇄"));
    PdfItem = addAction(QStringLiteral("PDF 저장"));
    connect(PrintItem, &QAction::triggered, this, Guarded([this] { PrintItemClick(); }));
    connect(PdfItem, &QAction::triggered, this, Guarded([this] { PdfItemClick(); }));
}

std::optional<DispatchConfirmationPaper> DispatchPaperMenu::selectedPaper() {
    const QStringList keys = keys_();
    if (keys.isEmpty()) {
        Messages::instance().information(QStringLiteral("출력할 배차를 선택하세요."));
        return std::nullopt;
    }
    return DispatchConfirmationPaper(SessionContext::instance().CompanyName,
                                     DispatchPaperStore(query_).load(keys));
}

void DispatchPaperMenu::PrintItemClick() {
    if (const auto paper = selectedPaper())
        paper->preview(parentWidget());
}

void DispatchPaperMenu::PdfItemClick() {
    if (const auto paper = selectedPaper()) {
        const QString path = paper->savePdf(Folder);
        Messages::instance().information(QStringLiteral("%1을(를) 저장했습니다.\r%2")
                                             .arg(DispatchConfirmationPaper::Title, path));
    }
}
