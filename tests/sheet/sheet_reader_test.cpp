#include "platform/cp949.h"
#include "platform/failure.h"
#include "sheet/sheet_reader.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using Kind = SheetCell::Kind;

QString Fixture(const char* name) {
    return QStringLiteral(TEST_FIXTURES_DIR "/sheet/") + QString::fromUtf8(name);
}

QList<SheetRow> ReadFixture(const char* name, const SheetLimits& limits = {}) {
    return ReadSheet(ReadSheetContent(Fixture(name), limits), limits);
}

// The message of the failure that reading refuses the content with; empty when it reads.
template <typename Read> QString Refusal(Read read) {
    try {
        read();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return {};
}

// A row as "number: kind text | kind text ..." for readable comparisons.
QString Shown(const SheetRow& row) {
    static const char* const kinds[] = {"-",    "text",     "number", "date",
                                        "time", "datetime", "bool",   "formula"};
    QStringList cells;
    for (const SheetCell& cell : row.cells)
        cells.append(QString::fromLatin1(kinds[int(cell.kind)]) +
                     (cell.text.isEmpty() ? QString() : u' ' + cell.text));
    return QString::number(row.number) + QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
}

QStringList Shown(const QList<SheetRow>& rows) {
    QStringList shown;
    for (const SheetRow& row : rows)
        shown.append(Shown(row));
    return shown;
}

TEST(SheetReader, ReadsEveryKindOfCellOfTheFirstSheetOnly) {
    EXPECT_EQ(
        Shown(ReadFixture("typed.xlsx")),
        QStringList({"1: text 글자 | text 정수 | text 소수 | text 날짜 | text 일시 | text 시각 "
                     "| text 참거짓 | text 수식",
                     "2: text 부산 해운대 | number 150000 | number 0.5 | date 2027-01-05 | "
                     "datetime 2027-01-05 14:30:00 | time 15:30:00 | bool TRUE | formula "
                     "=B2*2",
                     "4: text 부산 해운대 | - | - | - | - | - | - | text  앞뒤 공백 ",
                     "5: - | number -1.25 | - | date 2027-12-31 | number 45000"}));
}

TEST(SheetReader, ReadsInlineAndRichTextsThe1904DatesAndSharedFormulas) {
    // Cells without names follow each other; the reading aid of a rich text is left out; the
    // formula's text, never its last value, is read, also where it is shared from another cell.
    EXPECT_EQ(Shown(ReadFixture("handmade.xlsx")),
              QStringList({"1: text 상차지 | text 하차지 | text 날짜",
                           "2: text 서울 강남구 | text 부산, \"해운대\"\n2층 | date 1904-01-01 | "
                           "time 18:00:00 | formula =A2&B2",
                           "3: - | - | - | - | formula ="}));
}

TEST(SheetReader, ReadsCsvInEachEncodingWithQuotedCommasQuotesAndLineBreaks) {
    const QString text = QStringLiteral("상차지,하차지,운임\r\n"
                                        "\"부산, 해운대\",\"서울 \"\"강남\"\"\n2층\",150000\r\n"
                                        "\r\n"
                                        ",대구,\n"
                                        "끝,\"\",");
    const QStringList expected = {"1: text 상차지 | text 하차지 | text 운임",
                                  "2: text 부산, 해운대 | text 서울 \"강남\"\n2층 | text 150000",
                                  "4: - | text 대구 | -", "5: text 끝 | - | -"};
    const struct {
        const char* name;
        QByteArray content;
    } encodings[] = {{"UTF-8", text.toUtf8()},
                     {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
                     {"CP949", ToCp949(text)}};
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        EXPECT_EQ(Shown(ReadSheet(encoding.content)), expected);
    }
}

TEST(SheetReader, RefusesHostileFilesWithAMessage) {
    SheetLimits fewRows;
    fewRows.mostRows = 2;
    SheetLimits shortCells;
    shortCells.mostCellBytes = 8;
    const QByteArray manyRows = QByteArray("제목\n").repeated(100'001);
    const QByteArray longCell = "a,\"" + QByteArray(1024 * 1024 + 1, 'x') + "\"\n";
    const struct {
        const char* what;
        std::function<QList<SheetRow>()> read;
        QString refusal;
    } cases[] = {
        {"a sheet stated to inflate to 3 GB", [] { return ReadFixture("declared_bomb.xlsx"); },
         "엑셀 파일의 xl/worksheets/sheet1.xml 부분은 압축을 풀면 2,861MB 이상이어서(최대 "
         "512MB) 읽지 않았습니다."},
        {"an entry named outside the archive", [] { return ReadFixture("outside_entry.xlsx"); },
         "엑셀 파일 안에 허용되지 않는 경로(../../home/evil.sh)가 있어 파일을 읽지 않았습니다."},
        {"a sheet outside the archive", [] { return ReadFixture("outside_target.xlsx"); },
         "엑셀 파일이 파일 밖의 경로(../../../etc/passwd)를 가리키고 있어 읽지 않았습니다."},
        {"entities that expand", [] { return ReadFixture("entities.xlsx"); },
         "엑셀(.xlsx) 파일을 읽지 못했습니다: xl/worksheets/sheet1.xml 부분에 허용되지 않는 "
         "문서형 선언이 있습니다"},
        {"an old workbook", [] { return ReadFixture("old_format.xls"); },
         "이전 형식(.xls)의 엑셀 파일은 읽을 수 없습니다. 엑셀에서 'Excel 통합 문서(.xlsx)' 또는 "
         "CSV로 저장해 주세요."},
        {"100,001 rows", [&] { return ReadSheet(manyRows); },
         "한 번에 100,000행(제목 행 포함)까지 읽을 수 있습니다. 파일을 나누어 주세요."},
        {"a workbook of more rows than allowed", [&] { return ReadFixture("typed.xlsx", fewRows); },
         "한 번에 2행(제목 행 포함)까지 읽을 수 있습니다. 파일을 나누어 주세요."},
        {"a CSV cell over 1 MB", [&] { return ReadSheet(longCell); },
         "셀 B1의 내용이 1024KB를 넘어 파일을 읽지 않았습니다."},
        {"a workbook cell over the limit", [&] { return ReadFixture("typed.xlsx", shortCells); },
         "셀 G1의 내용이 0KB를 넘어 파일을 읽지 않았습니다."},
        {"a quote never closed", [] { return ReadSheet("a,b\n\"열린 따옴표,c\n"); },
         "CSV 파일 2행의 따옴표(\")가 닫히지 않았습니다. 파일을 확인해 주세요."},
        {"a binary file", [] { return ReadSheet(QByteArray("\x01\x00\x02", 3)); },
         "CSV 파일이 아닙니다. 엑셀(.xlsx) 또는 CSV(.csv) 파일을 선택해 주세요."},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        EXPECT_EQ(Refusal(hostile.read), hostile.refusal);
    }
}

} // namespace
