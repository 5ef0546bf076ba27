#include "platform/cp949.h"
#include "platform/failure.h"
#include "sheet/sheet_reader.h"

#include <QLocale>
#include <QStringDecoder>
#include <algorithm>

namespace {

QString Decoded(const QByteArray& content) {
    if (content.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(content.mid(3));
    if (content.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(content.mid(2));
    if (content.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(content.mid(2));
    // Without a mark: UTF-8 when every byte sequence is one, else the Korean code page, in
    // which Excel of a Korean Windows saves its CSV files.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(content);
    return utf8.hasError() ? FromCp949(content) : text;
}

qsizetype Utf8Bytes(QStringView text) {
    qsizetype bytes = 0;
    for (QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// Reads the records of the decoded text one character at a time.
class CsvParser {
public:
    CsvParser(const QString& text, const SheetLimits& limits) : text_(text), limits_(limits) {}

    QList<SheetRow> rows() {
        qsizetype i = 0;
        const qsizetype n = text_.size();
        while (i < n) {
            const QChar c = text_[i];
            if (c == u'"' && field_.isEmpty() && !quoted_) {
                quoted_ = true;
                wasQuoted_ = true;
                ++i;
                continue;
            }
            if (quoted_) {
                if (c == u'"') {
                    if (i + 1 < n && text_[i + 1] == u'"') {
                        append(u'"');
                        i += 2;
                    } else {
                        quoted_ = false;
                        ++i;
                    }
                    continue;
                }
                append(c);
                ++i;
                continue;
            }
            if (c == u',') {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                endRecord();
                if (c == u'\r' && i + 1 < n && text_[i + 1] == u'\n')
                    ++i;
            } else {
                append(c);
            }
            ++i;
        }
        if (quoted_)
            throw Failure(QStringLiteral("CSV 파일 %1행의 따옴표(\")가 닫히지 않았습니다. 파일을 "
                                         "확인해 주세요.")
                              .arg(record_));
        if (!field_.isEmpty() || !cells_.isEmpty() || wasQuoted_)
            endRecord();
        return std::move(rows_);
    }

private:
    void append(QChar c) {
        field_.append(c);
        // A cell is checked as it grows, so that a runaway quote cannot fill the memory.
        if (field_.size() > limits_.mostCellBytes / 3 && field_.size() % 4096 == 0 &&
            Utf8Bytes(field_) > limits_.mostCellBytes)
            refuseCell();
    }

    void refuseCell() const {
        throw Failure(QStringLiteral("셀 %1의 내용이 %2KB를 넘어 파일을 읽지 않았습니다.")
                          .arg(CellName(record_, int(cells_.size())))
                          .arg(limits_.mostCellBytes / 1024));
    }

    void endField() {
        if (field_.size() > limits_.mostCellBytes / 3 && Utf8Bytes(field_) > limits_.mostCellBytes)
            refuseCell();
        SheetCell cell;
        if (!field_.isEmpty()) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = std::move(field_);
        }
        cells_.append(std::move(cell));
        field_.clear();
        wasQuoted_ = false;
    }

    void endRecord() {
        endField();
        const bool empty = std::all_of(cells_.cbegin(), cells_.cend(), [](const SheetCell& cell) {
            return cell.kind == SheetCell::Kind::Empty;
        });
        if (!empty) {
            if (rows_.size() >= limits_.mostRows)
                throw Failure(QStringLiteral("한 번에 %1행(제목 행 포함)까지 읽을 수 있습니다. "
                                             "파일을 나누어 주세요.")
                                  .arg(QLocale(QLocale::Korean).toString(limits_.mostRows)));
            rows_.append({record_, std::move(cells_)});
        }
        cells_.clear();
        ++record_;
    }

    const QString& text_;
    const SheetLimits& limits_;
    QList<SheetRow> rows_;
    QList<SheetCell> cells_;
    QString field_;
    bool quoted_ = false;
    bool wasQuoted_ = false; // "" is an empty field of its own, not the end of the record
    int record_ = 1;
};

} // namespace

QList<SheetRow> ReadCsv(const QByteArray& content, const SheetLimits& limits) {
    RefuseLargeFile(content.size(), limits);
    const QString text = Decoded(content);
    if (text.contains(QChar(0)))
        throw Failure(QStringLiteral("CSV 파일이 아닙니다. 엑셀(.xlsx) 또는 CSV(.csv) 파일을 "
                                     "선택해 주세요."));
    return CsvParser(text, limits).rows();
}
