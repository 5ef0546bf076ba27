#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QPagedPaintDevice;
class QPainter;
class QWidget;

// The font of the papers. NanumBarunGothic: NanumGothic also maps U+0001 to its blank, and a
// PDF's text then reads that control character wherever a blank was printed.
QFont PaperFont(double points, bool bold = false);

// One A4 page of a paper, drawn in millimetres from the paper's corner on a device of any
// resolution, with the parts the papers share: bordered cells, rows of label and value pairs,
// section bands, a QR code and signature boxes.
class PaperPage {
public:
    static constexpr double Width = 210;
    static constexpr double Height = 297;
    static constexpr double Margin = 15;
    static constexpr double ContentWidth = Width - 2 * Margin;
    static constexpr double RowHeight = 8;
    static constexpr double LabelWidth = 28;

    PaperPage(QPainter& painter, double dotsPerInch) : painter_(painter), dots_(dotsPerInch) {}

    QRectF area(double x, double y, double width, double height) const;
    void text(const QRectF& rect, const QString& text, const QFont& font, int flags);
    // A bordered cell, shaded when `shade` is valid (its text then bold), the text inset from
    // the border, cut with an ellipsis unless it wraps.
    void cell(double x, double y, double width, double height, const QString& content,
              const QColor& shade = {}, bool centred = false, bool wrap = false);
    // A row of label and value pairs across the content width, at `y`.
    void pairs(double y, std::initializer_list<std::pair<QString, QString>> entries);
    // A band across the content width naming the rows below it.
    void section(double y, const QString& title);
    // A multi-line value with its label, `height` high.
    void block(double y, double height, const QString& label, const QString& content);
    // The QR code of `text` in a square of `size` with its quiet zone. Throws Failure when the
    // text does not fit a QR code.
    void qr(double x, double y, double size, const QString& text);
    // Boxes side by side across the content width, each with its title band and "(인)".
    void signatureBoxes(double y, double height, std::initializer_list<QString> titles);
    // The foot every paper ends with, from `y`: the signature boxes "상차 확인", "하차 확인" and
    // "인수자 서명", the paper's statement below them, and at the page's foot the company with
    // the page's number of `pages`.
    void closing(double y, const QString& statement, const QString& company, int number, int pages);

private:
    double mm(double millimetres) const { return millimetres * dots_ / 25.4; }

    QPainter& painter_;
    double dots_;
};

// A paper of several pages, drawn once by `drawPage` for print, preview and PDF alike.
class Paper {
public:
    using PagePainter = std::function<void(PaperPage& page, int index)>;

    Paper(QString title, int pages, PagePainter drawPage);

    const QString& title() const { return title_; }

    // Draws every page on `device` (a QPrinter or QPdfWriter), set to A4.
    void paint(QPagedPaintDevice& device) const;
    // Writes the paper as a PDF file of the user alone (0600) into `folder`, named after the
    // title and the time, fonts embedded. Answers its path; throws Failure, and then leaves no
    // file behind.
    QString savePdf(const QString& folder) const;
    // Qt's print preview, whose print button opens the print dialog.
    void preview(QWidget* parent) const;

private:
    QString title_;
    int pages_;
    PagePainter drawPage_;
};
