#pragma once

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A PDF read as its reader would: poppler-utils for its pages, text and fonts, zbarimg for
// the QR code of a rendered page.
namespace PdfTools {

inline const char* const kTools[] = {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm", "zbarimg"};

// The first of the tools that is not installed; empty when all are.
inline QString Missing() {
    for (const char* tool : kTools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    return {};
}

// The standard output of a tool run to its end; fails the test when it does not succeed.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitCode() == 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace PdfTools

// Skips the test, saying which, when a tool is missing (scripts/setup installs them).
#define SKIP_WITHOUT_PDF_TOOLS()                                                                   \
    if (const QString missing = PdfTools::Missing(); !missing.isEmpty())                           \
    GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup installs it)"

class PdfReading {
public:
    explicit PdfReading(QString path) : path_(std::move(path)) {}

    QString info() const { return PdfTools::Run("pdfinfo", {path_}); }
    int pages() const {
        const QRegularExpressionMatch match =
            QRegularExpression("Pages:\\s+(\\d+)\\n").match(info());
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    bool a4() const {
        return info().contains(
            QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"));
    }
    QString text(int page) const {
        return PdfTools::Run("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                           QString::number(page), path_, "-"});
    }
    // The rows of the font table below its two title lines.
    QStringList fonts() const {
        const QStringList rows =
            PdfTools::Run("pdffonts", {path_}).split(u'\n', Qt::SkipEmptyParts);
        return rows.mid(2);
    }
    // Whether every font is embedded (the "emb" column, fifth from the end).
    bool fontsEmbedded() const {
        const QStringList rows = fonts();
        for (const QString& row : rows) {
            const QStringList columns = row.simplified().split(u' ');
            if (columns.size() < 7 || columns[columns.size() - 5] != "yes")
                return false;
        }
        return !rows.isEmpty();
    }
    // The QR code of a page rendered at 150 dpi, as a scanner reads it.
    QString qr(int page, const QString& scratch) const {
        const QString stem = QDir(scratch).filePath(QStringLiteral("page%1").arg(page));
        PdfTools::Run("pdftoppm", {"-r", "150", "-png", "-singlefile", "-f", QString::number(page),
                                   "-l", QString::number(page), path_, stem});
        return PdfTools::Run("zbarimg", {"-q", "--raw", stem + ".png"}).trimmed();
    }

private:
    QString path_;
};
