#include "message_recorder.h"
#include "platform/failure.h"
#include "platform/shell.h"
#include "ui/clock.h"
#include "ui/grid.h"
#include "ui/grid_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One cell of a workbook read back: its value, its type ("n" number, "s" text) and its number
// format.
struct Cell {
    QJsonValue value;
    QString type;
    QString format;
};
using Sheet = QList<QList<Cell>>;

// Reads the first sheet of a workbook back with openpyxl, row by row.
Sheet ReadWorkbook(const QString& path) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json, sys, openpyxl\n"
                  "sheet = openpyxl.load_workbook(sys.argv[1])['Sheet1']\n"
                  "print(json.dumps([[[c.value, c.data_type, c.number_format] for c in row]\n"
                  "                  for row in sheet.iter_rows()]))\n",
                  path});
    python.waitForFinished(60000);
    Sheet sheet;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QList<Cell>& cells = sheet.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            cells.append({cell[0], cell[1].toString(), cell[2].toString()});
    }
    return sheet;
}

QJsonArray Values(const QList<Cell>& row) {
    QJsonArray values;
    for (const Cell& cell : row)
        values.append(cell.value);
    return values;
}

// The permission bits of a file or folder, not following a link.
int Mode(const QString& path) {
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

uid_t Owner(const QString& path) {
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_uid;
}

void SetMode(const QString& path, int mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0)
        << path.toStdString();
}

// Writes an executable shell script.
QString WriteScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets environment variables until it goes out of scope.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QByteArray& value) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        qputenv(name, value);
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

GridColumn Column(const QString& caption, const QString& displayFormat = {},
                  const QString& dataType = QStringLiteral("wdtString")) {
    GridColumn column;
    column.caption = caption;
    column.displayFormat = displayFormat;
    column.dataType = dataType;
    return column;
}

class GridExport : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        grid.addColumn(Column("등록"));
        grid.addColumn(Column("화주운임", ",0"));
        grid.addColumn(Column("희망운임", {}, "wdtFloat"));
        GridColumn hidden = Column("화주코드");
        hidden.visible = false;
        grid.addColumn(hidden);
    }
    void TearDown() override { Messages::install(std::move(previous)); }

    // An exporter into `folder` (by default one it has to create) whose opener only records.
    GridExporter exporter(const QString& folder = {}) {
        return GridExporter(folder.isEmpty() ? exportFolder() : folder,
                            [this](const QString& path) { opened.append(path); });
    }
    QString exportFolder() const { return scratch.filePath("export"); }
    QStringList workbooksIn(const QString& folder) const {
        return QDir(folder).entryList({"*.xlsx"}, QDir::Files);
    }
    void expectFailureBox() const {
        ASSERT_EQ(recorder->shown().size(), 1);
        EXPECT_EQ(recorder->shown().first().caption, "엑셀 변환 실패");
        EXPECT_EQ(recorder->shown().first().text, "엑셀로 자료 변환중 오류가 발생하였습니다.");
    }

    QTemporaryDir scratch;
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
    Grid grid;
    QStringList opened;
};

TEST_F(GridExport, WritesTitleHeadersAndRowsAndOpensTheWorkbook) {
    for (const QStringList& cells :
         {QStringList{"1", "150000", "12.5", "C000000101"}, QStringList{"2", "-2500", "", "X"}})
        grid.appendRow(cells);
    const QString path = exporter().exportGrid(grid, "화주화물등록정보");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    const Sheet sheet = ReadWorkbook(path);
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[0][0].value.toString(), "화주화물등록정보");
    EXPECT_EQ(Values(sheet[1]), QJsonArray({"등록", "화주운임", "희망운임"}));
    EXPECT_EQ(Values(sheet[2]), QJsonArray({"1", 150000, 12.5}));
    EXPECT_EQ(Values(sheet[3]), QJsonArray({"2", -2500, QJsonValue()}));
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(GridExport, TheRowsAskedForAreWrittenInTheirOrder) {
    for (const char* number : {"1", "2", "3"})
        grid.appendRow(QStringList{number, "100", "", "X"});
    const Sheet sheet =
        ReadWorkbook(exporter().exportGrid(grid, "선택", {}, {}, std::vector<int>{0, 2}));
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[2][0].value.toString(), "1");
    EXPECT_EQ(sheet[3][0].value.toString(), "3");
}

// A list arranged in "환경설정" or by dragging its titles: the workbook has its columns as shown.
TEST_F(GridExport, TheColumnsAreWrittenAsTheUserArrangedThem) {
    grid.appendRow(QStringList{"7", "150000", "12.5", "C000000101"});
    QHeaderView& header = *grid.horizontalHeader();
    header.setSectionsMovable(true);
    header.moveSection(header.visualIndex(2), 0); // "희망운임" first
    grid.setColumnHidden(0, true);                // "등록" hidden
    grid.setColumnHidden(3, false);               // the designed-hidden "화주코드" shown
    const Sheet sheet = ReadWorkbook(exporter().exportGrid(grid, "배열"));
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(Values(sheet[1]), QJsonArray({"희망운임", "화주운임", "화주코드"}));
    EXPECT_EQ(Values(sheet[2]), QJsonArray({12.5, 150000, "C000000101"}));
}

TEST_F(GridExport, AnEmptyGridGivesTitleAndHeadersOnly) {
    const QString path = exporter().exportGrid(grid, "빈 목록");
    const Sheet sheet = ReadWorkbook(path);
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(Values(sheet[1]), QJsonArray({"등록", "화주운임", "희망운임"}));
}

// Amount columns hold numbers, not the rounded text the grid shows; text columns stay text even
// where they look like numbers (registration numbers, codes with leading zeros).
TEST_F(GridExport, AmountsAreNumbersWithTheirStoredValueAndTextStaysText) {
    struct Case {
        int column;
        QString stored;
        bool number;        // written as a number (else as the stored text)
        double value;       // the number's value
        const char* format; // the number's format
    };
    const std::vector<Case> cases{
        {0, "1", false, 0, ""},
        {0, "00123", false, 0, ""},
        {1, "400000.5", true, 400000.5, "#,##0.0"},
        {1, "150000", true, 150000, "#,##0"},
        {1, "-2500", true, -2500, "#,##0"},
        {1, "0.125", true, 0.125, "#,##0.000"},
        {1, "협의", false, 0, ""},
        {1, "1,000", false, 0, ""},
        {1, "", false, 0, ""},
        {2, "12.25", true, 12.25, "0.00"},
        {2, "3", true, 3, "0"},
        {2, "미정", false, 0, ""},
    };
    for (const Case& c : cases) {
        const int row = grid.appendRow();
        grid.setCell(row, c.column, c.stored);
    }
    const QString path = exporter().exportGrid(grid, "운임");
    ASSERT_FALSE(path.isEmpty());
    const Sheet sheet = ReadWorkbook(path);
    ASSERT_EQ(sheet.size(), 2 + static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Cell& cell = sheet[2 + static_cast<qsizetype>(i)][c.column];
        SCOPED_TRACE(c.stored.toStdString());
        if (c.number) {
            EXPECT_EQ(cell.type, "n");
            EXPECT_TRUE(cell.value.isDouble());
            EXPECT_EQ(cell.value.toDouble(), c.value);
            EXPECT_EQ(cell.format, c.format);
        } else if (c.stored.isEmpty()) {
            EXPECT_TRUE(cell.value.isNull());
        } else {
            EXPECT_EQ(cell.type, "s");
            EXPECT_EQ(cell.value.toString(), c.stored);
        }
    }
}

// Lists built from layouts keep amounts as they show them ("80,000"): the columns named so are
// written as numbers with thousands separators all the same, and text that is no such number
// stays text.
TEST_F(GridExport, AmountsShownWithSeparatorsAreNumbers) {
    const struct {
        QString shown;
        bool number;
        double value;
        const char* format;
    } cases[] = {
        {"80,000", true, 80000, "#,##0"},
        {"1,234,567.5", true, 1234567.5, "#,##0.0"},
        {"-2,500.25", true, -2500.25, "#,##0.00"},
        {".5", true, 0.5, "#,##0.0"},
        {"999", true, 999, "#,##0"},
        {"12000", true, 12000, "#,##0"},
        {"", false, 0, ""},
        {"협의", false, 0, ""},
        {"1,00", false, 0, ""},
        {"1,000,00", false, 0, ""},
        {"1e5", false, 0, ""},
        {"-", false, 0, ""},
        {" 1,000", false, 0, ""},
    };
    for (const auto& c : cases)
        grid.appendRow({c.shown, "", c.shown});
    const QString path = exporter().exportGrid(grid, "배차내역", {0});
    ASSERT_FALSE(path.isEmpty());
    const Sheet sheet = ReadWorkbook(path);
    ASSERT_EQ(sheet.size(), 2 + static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.shown.toStdString());
        const Cell& cell = sheet[2 + static_cast<qsizetype>(i)][0];
        if (c.number) {
            EXPECT_EQ(cell.type, "n");
            EXPECT_EQ(cell.value.toDouble(), c.value);
            EXPECT_EQ(cell.format, c.format);
        } else if (c.shown.isEmpty()) {
            EXPECT_TRUE(cell.value.isNull());
        } else {
            EXPECT_EQ(cell.type, "s");
            EXPECT_EQ(cell.value.toString(), c.shown.trimmed());
        }
        const Cell& unnamed = sheet[2 + static_cast<qsizetype>(i)][2];
        if (c.number && c.shown.contains(u',')) {
            EXPECT_EQ(unnamed.type, "s") << "a column not named keeps its own rule";
        }
    }
}

// A cell holds 32,767 UTF-16 code units; a longer text is cut there (never through a surrogate
// pair) and the rest of the grid is still written.
TEST_F(GridExport, CellsLongerThanTheSpreadsheetHoldsAreCut) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 code units
    const struct {
        QString stored;
        QString written;
    } cases[] = {
        {QString(40000, u'A'), QString(32767, u'A')},
        {QString(32767, u'가'), QString(32767, u'가')},
        {QString(32766, u'A') + smile + "BBB", QString(32766, u'A')},
        {smile.repeated(20000), smile.repeated(16383)},
    };
    for (const auto& c : cases)
        grid.appendRow({c.stored, "1000"});
    grid.appendRow({"마지막", "2000"});
    const QString path = exporter().exportGrid(grid, "긴 내용");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(recorder->shown().isEmpty());
    const Sheet sheet = ReadWorkbook(path);
    ASSERT_EQ(sheet.size(), 2 + static_cast<qsizetype>(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString written = sheet[2 + static_cast<qsizetype>(i)][0].value.toString();
        EXPECT_EQ(written.size(), cases[i].written.size()) << "case " << i;
        EXPECT_EQ(written, cases[i].written) << "case " << i;
    }
    EXPECT_EQ(Values(sheet.last()), QJsonArray({"마지막", 2000, QJsonValue()}));
}

// A workbook that cannot be written leaves nothing behind, partial or whole, and the user sees
// the box.
TEST_F(GridExport, AWorkbookThatCannotBeWrittenShowsTheBoxAndLeavesNothing) {
    grid.beginUpdate(); // a sheet has 16,384 columns; the grid already shows three
    for (int column = 0; column < 16384; ++column)
        grid.addColumn(Column("열"));
    grid.endUpdate();
    grid.appendRow({"1", "150000"});
    EXPECT_TRUE(exporter().exportGrid(grid, "제목").isEmpty());
    expectFailureBox();
    EXPECT_EQ(workbooksIn(exportFolder()), QStringList());
    EXPECT_TRUE(opened.isEmpty());
}

// On a desktop without a program for workbooks the export is not lost: the workbook stays,
// whole and the user's alone, and the user is told where it is, whatever way the opener fails.
TEST_F(GridExport, AWorkbookNothingOpensStaysAndTheUserIsToldWhere) {
    const QString received = scratch.filePath("received");
    const auto script = [&](const char* name, const QByteArray& end) {
        return WriteScript(scratch.filePath(name),
                           "printf '%s' \"$1\" > '" + received.toUtf8() + "'\n" + end);
    };
    const struct {
        const char* failure;
        GridExporter::Opener open;
        bool runsTheOpener;
    } cases[] = {
        {"xdg-open finds no application",
         [opener = script("no-application", "exit 3")](const QString& path) {
             ShellOpenDocument(path, {opener});
         },
         true},
        {"the opener is killed",
         [opener = script("killed", "kill -KILL $$")](const QString& path) {
             ShellOpenDocument(path, {opener});
         },
         true},
        {"there is no opener",
         [this](const QString& path) {
             ShellOpenDocument(path, {scratch.filePath("no-such-opener")});
         },
         false},
    };
    grid.appendRow({"1", "150000"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        recorder->clear();
        QFile::remove(received);
        const QString path = GridExporter(exportFolder(), c.open).exportGrid(grid, "배차내역");
        ASSERT_FALSE(path.isEmpty());
        if (c.runsTheOpener) {
            EXPECT_EQ(QFile::decodeName(ReadFile(received)), path);
        }
        EXPECT_EQ(recorder->texts(),
                  QStringList{"엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: " + path});
        EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Information);
        EXPECT_EQ(Mode(path), 0600);
        const Sheet sheet = ReadWorkbook(path);
        ASSERT_EQ(sheet.size(), 3) << "the workbook is whole";
        EXPECT_EQ(Values(sheet[2]), QJsonArray({"1", 150000, QJsonValue()}));
    }
    EXPECT_EQ(workbooksIn(exportFolder()).size(), std::size(cases));
}

// Workbooks are named after the window and the time, so that the user finds them; a title
// that could not be a file name is made one, and a second export in the same second gets a
// name of its own.
TEST_F(GridExport, WorkbooksAreNamedAfterTheWindowAndTheTime) {
    Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    const struct {
        QString title;
        const char* name;
    } cases[] = {
        {"배차내역", "배차내역_20261213_090507.xlsx"},
        {"배차내역", "배차내역_20261213_090507_1.xlsx"},
        {"화주화물등록정보 (운송차량 요청)",
         "화주화물등록정보 (운송차량 요청)_20261213_090507.xlsx"},
        {"../../a/b:c*?\"<>|\td", "_.._a_b_c______ d_20261213_090507.xlsx"},
        {"...숨김", "숨김_20261213_090507.xlsx"},
        {"", "DELVARO_20261213_090507.xlsx"},
        {QString(100, u'가'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QString path = exporter().exportGrid(grid, c.title);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(exportFolder()).absoluteFilePath());
        if (c.name)
            EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.name));
        else
            EXPECT_EQ(QFileInfo(path).fileName(), QString(60, u'가') + "_20261213_090507.xlsx");
        EXPECT_EQ(ReadWorkbook(path).first().first().value.toString(), c.title)
            << "the sheet keeps the whole title";
    }
    // A window whose title is long (the main window's names the version, the shipper and the
    // phone) names the workbook after its list; the sheet keeps the title.
    const QString title = "화주화물등록정보 (1.0.0.1)                 <화주명:한빛물산> 케스트란";
    const QString path = exporter().exportGrid(grid, title, {}, "화물목록");
    EXPECT_EQ(QFileInfo(path).fileName(), "화물목록_20261213_090507.xlsx");
    EXPECT_EQ(ReadWorkbook(path).first().first().value.toString(), title);
    Clock::Release();
    EXPECT_TRUE(recorder->shown().isEmpty());
}

// A place without its waypoint was written with the blank that joins them; titles padded to
// line up kept their padding.
TEST_F(GridExport, TextCellsAndTitlesAreWrittenWithoutBlanksAroundThem) {
    grid.setColumn(0, Column("  상차지 "));
    for (const char* text : {"서울 강서구 ", "  부산", "대 구"})
        grid.appendRow({text});
    const Sheet sheet = ReadWorkbook(exporter().exportGrid(grid, "장소"));
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[1][0].value.toString(), "상차지");
    EXPECT_EQ(sheet[2][0].value.toString(), "서울 강서구");
    EXPECT_EQ(sheet[3][0].value.toString(), "부산");
    EXPECT_EQ(sheet[4][0].value.toString(), "대 구") << "blanks inside stay";
}

TEST_F(GridExport, AnUnwritableTargetShowsTheFailureBox) {
    QFile blocker(scratch.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(
        exporter(scratch.filePath("not-a-folder/inside")).exportGrid(grid, "제목").isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    expectFailureBox();
}

// The workbooks hold the company's orders: the folder is the user's alone, whatever mode it
// had, and so is each workbook.
TEST_F(GridExport, WorkbooksAreTheUsersAlone) {
    const struct {
        const char* folder;
        int existingMode; // -1: the folder does not exist yet
    } cases[] = {{"new", -1}, {"shared", 0755}, {"open-to-all", 0777}};
    grid.appendRow({"1", "150000"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = scratch.filePath(c.folder);
        if (c.existingMode >= 0) {
            ASSERT_TRUE(QDir().mkdir(folder));
            SetMode(folder, c.existingMode);
        }
        const QString path = exporter(folder).exportGrid(grid, "제목");
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(Mode(folder), 0700);
        EXPECT_EQ(Mode(path), 0600);
        EXPECT_EQ(Owner(path), ::geteuid());
        EXPECT_EQ(ReadWorkbook(path).size(), 3) << "the workbook is complete";
    }
    EXPECT_TRUE(recorder->shown().isEmpty());
}

// A folder that another user could have placed (a link, or a folder of theirs) is not used.
TEST_F(GridExport, AFolderThatIsALinkOrAnotherUsersIsRefused) {
    const QString target = scratch.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkdir(target));
    SetMode(target, 0700);
    const QString link = scratch.filePath("link");
    ASSERT_TRUE(QFile::link(target, link));
    QStringList refused{link};
    if (::geteuid() == 0) { // only the superuser can give a folder away
        const QString foreign = scratch.filePath("foreign");
        ASSERT_TRUE(QDir().mkdir(foreign));
        SetMode(foreign, 0777);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        refused.append(foreign);
    }
    grid.appendRow({"1", "150000"});
    for (const QString& folder : refused) {
        SCOPED_TRACE(folder.toStdString());
        recorder->clear();
        EXPECT_TRUE(exporter(folder).exportGrid(grid, "제목").isEmpty());
        expectFailureBox();
        EXPECT_EQ(workbooksIn(folder), QStringList());
    }
    EXPECT_EQ(Mode(target), 0700);
    EXPECT_TRUE(opened.isEmpty());
}

// The main window's "엑셀" as users meet it: the workbook goes to "DELVARO" in their documents
// folder (the desktop's, or "~/Documents"), and the desktop's opener (here a stand-in for
// xdg-open first on PATH) either shows it or leaves it there with a word where it is.
TEST_F(GridExport, TheMainWindowsExportGoesToTheDocumentsFolder) {
    const QString bin = scratch.filePath("bin");
    const QString home = scratch.filePath("home");
    const QString config = scratch.filePath("config");
    for (const QString& folder : {bin, home, config})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString received = scratch.filePath("received");
    ScopedEnvironment environment;
    environment.set("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    environment.set("HOME", QFile::encodeName(home));
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(config));
    grid.appendRow({"1", "150000"});
    const struct {
        QByteArray userDirs; // the desktop's user-dirs.dirs; empty: none
        const char* documents;
        int status; // of xdg-open
    } cases[] = {
        {{}, "Documents", 0},
        {{}, "Documents", 3},
        {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", "문서", 0},
        {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", "문서", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.documents) + " " + std::to_string(c.status));
        recorder->clear();
        QFile::remove(received);
        QFile::remove(config + "/user-dirs.dirs");
        if (!c.userDirs.isEmpty()) {
            QFile dirs(config + "/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        WriteScript(bin + "/xdg-open", "printf '%s' \"$1\" > '" + received.toUtf8() + "'\nexit " +
                                           QByteArray::number(c.status));
        ExportGridToExcel(grid, "화주화물등록정보 (1.0.0.1) <화주명:한빛물산>", "화물목록");
        const QString workbook = QString::fromUtf8(ReadFile(received));
        ASSERT_FALSE(workbook.isEmpty()) << "xdg-open was run before the export answered";
        const QString folder = QFileInfo(workbook).absolutePath();
        EXPECT_EQ(folder, QDir(home).filePath(QString::fromUtf8(c.documents) + "/DELVARO"));
        EXPECT_TRUE(QFileInfo(workbook).fileName().startsWith("화물목록_"));
        EXPECT_EQ(Mode(folder), 0700);
        EXPECT_EQ(Mode(workbook), 0600);
        EXPECT_EQ(ReadWorkbook(workbook).size(), 3);
        const QStringList told =
            c.status == 0
                ? QStringList()
                : QStringList{"엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: " + workbook};
        EXPECT_EQ(recorder->texts(), told);
    }
}

class DocumentOpening : public ::testing::Test {
protected:
    void SetUp() override {
        document = folder.filePath("화물 목록.xlsx");
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir folder;
    QString document;
};

TEST_F(DocumentOpening, AnswersWhatTheOpenerReports) {
    const QByteArray received = QFile::encodeName(folder.filePath("received"));
    const struct {
        const char* opener;
        QByteArray script; // empty: no such program
        bool opened;
    } cases[] = {
        {"shows it", "printf '%s' \"$1\" > '" + received + "'\nexit 0", true},
        {"finds no application", "printf '%s' \"$1\" > '" + received + "'\nexit 3", false},
        {"is killed", "printf '%s' \"$1\" > '" + received + "'\nkill -KILL $$", false},
        {"does not exist", {}, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        QFile::remove(QFile::decodeName(received));
        const QString program = folder.filePath(QStringLiteral("opener%1").arg(index++));
        if (!c.script.isEmpty())
            WriteScript(program, c.script);
        bool opened = true;
        try {
            ShellOpenDocument(document, {program});
        } catch (const Failure& failure) {
            opened = false;
            EXPECT_TRUE(failure.message().contains(program)) << failure.message().toStdString();
        }
        EXPECT_EQ(opened, c.opened);
        if (!c.script.isEmpty()) {
            EXPECT_EQ(QFile::decodeName(ReadFile(QFile::decodeName(received))), document);
        }
    }
}

// Without a desktop environment xdg-open runs the spreadsheet program itself and ends with it;
// such an opener, still running when the wait ends, is showing the document: no failure, and
// it is not ended.
TEST_F(DocumentOpening, AnOpenerStillRunningAtTheTimeLimitIsLeftRunning) {
    const QByteArray go = QFile::encodeName(folder.filePath("go"));
    const QByteArray done = QFile::encodeName(folder.filePath("done"));
    ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(done.constData(), 0600), 0);
    // Opened first, without waiting for a writer, so that the opener's answer can be awaited.
    const int answer = ::open(done.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(answer, 0);
    const QString program = WriteScript(
        folder.filePath("viewer"), "read line < '" + go + "'\nprintf '%s' \"$1\" > '" + done + "'");

    EXPECT_NO_THROW(ShellOpenDocument(document, {program, std::chrono::milliseconds(0)}));

    // Linux opens a FIFO for reading and writing without waiting for the other end.
    const int release = ::open(go.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(release, 0);
    ASSERT_EQ(::write(release, "\n", 1), 1);
    QByteArray said;
    for (;;) {
        pollfd wait{answer, POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 60000), 1) << "the opener never answered: it was ended";
        char buffer[4096];
        const ssize_t size = ::read(answer, buffer, sizeof buffer);
        if (size == 0)
            break; // the opener closed its end
        ASSERT_TRUE(size > 0 || errno == EAGAIN);
        if (size > 0)
            said.append(buffer, size);
    }
    ::close(release);
    ::close(answer);
    EXPECT_EQ(QFile::decodeName(said), document);
}

} // namespace
