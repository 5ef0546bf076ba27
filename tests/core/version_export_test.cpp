#include "core/session_context.h"
#include "core/version_check.h"
#include "service_fixture.h"
#include "ui/grid.h"
#include "ui/grid_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class VersionCheck : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        SessionContext::instance() = SessionContext();
    }
    void setVersionRows(const QString& rows) {
        execute("Delete From Version");
        if (!rows.isEmpty())
            execute("Insert into Version (version, P_CREATE, P_ID, P_PW, P_INIT, P_HOST) Values " +
                    rows);
    }
    QString currentDatabaseOfCentral() {
        Query query(dm->KUVORDERDB);
        query.AddLine("Select count(*) as N From KUVCUSTOMER");
        query.Open();
        return dm->KUVORDERDB.currentDatabase();
    }
};

TEST_F(VersionCheck, ComparesTheTableWithTheProgramsVersion) {
    struct Case {
        const char* version;
        bool newer;
    };
    for (const Case& c :
         {Case{"1001", false}, Case{"1002", true}, Case{"999", true}, Case{"1000", false}}) {
        setVersionRows(QStringLiteral("('%1', 0, '', '', '', '')").arg(c.version));
        EXPECT_EQ(CheckDbVersion(), c.newer) << c.version;
        EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
        EXPECT_EQ(currentDatabaseOfCentral(), "KUVORDER");
    }
    EXPECT_TRUE(recorder->shown().isEmpty());
    EXPECT_FALSE(folder.exists("ZEVPATCH.udl"));
}

TEST_F(VersionCheck, NoRowOrSeveralRowsAreReported) {
    for (const QString& rows :
         {QString(), QString("('1002', 1, 'a', 'b', 'c', 'd'), ('1003', 1, 'a', 'b', 'c', 'd')")}) {
        recorder->clear();
        setVersionRows(rows);
        EXPECT_FALSE(CheckDbVersion());
        EXPECT_EQ(recorder->texts(), QStringList{"서버테이블에 버전정보가 없습니다."});
        EXPECT_FALSE(folder.exists("ZEVPATCH.udl"));
        EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
    }
}

TEST_F(VersionCheck, DataLinkFileIsWrittenOnlyWhenTheTableAsks) {
    folder.write("ZEVPATCH.udl", "older file");
    setVersionRows("('1001', 0, 'sa', 'pw', 'KESTRAN_DEV', 'db.example')");
    CheckDbVersion();
    EXPECT_EQ(folder.read("ZEVPATCH.udl"), "older file");

    setVersionRows("('1001', 1, 'sa', 'p;w', 'KESTRAN_DEV', 'db.example,26000')");
    CheckDbVersion();
    const QByteArray written = folder.read("ZEVPATCH.udl");
    EXPECT_EQ(written, DataLinkFileContent(
                           "Provider=SQLOLEDB.1;Password=p;w;Persist Security Info=True;"
                           "User ID=sa;Initial Catalog=KESTRAN_DEV;Data Source=db.example,26000"));
    EXPECT_TRUE(written.startsWith(QByteArray("\xFF\xFE[\0o\0l\0e\0d\0b\0]\0\r\0\n\0", 20)));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(written.constData() + 2), (written.size() - 2) / 2);
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 1, 1),
              "; Everything after this line is an OLE DB initstring");
    EXPECT_EQ(QFileInfo(folder.path("ZEVPATCH.udl")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(VersionCheck, AFailedVersionQueryStillReturnsTheConnectionToItsDatabase) {
    execute("Drop Table Version");
    EXPECT_FALSE(CheckDbVersion());
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_TRUE(recorder->texts().first().startsWith("처리 실패!!!\r\n"));
    EXPECT_TRUE(recorder->texts().first().contains("Version"));
    EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
    EXPECT_EQ(currentDatabaseOfCentral(), "KUVORDER");
}

// Reads a workbook back with openpyxl: one array of cell values per row.
QJsonArray ReadWorkbook(const QString& path) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json, sys, openpyxl\n"
                  "sheet = openpyxl.load_workbook(sys.argv[1])['Sheet1']\n"
                  "print(json.dumps([[c.value for c in row] for row in sheet.iter_rows()]))\n",
                  path});
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

class GridExport : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        GridColumn number;
        number.caption = "등록";
        grid.addColumn(number);
        GridColumn amount;
        amount.caption = "화주운임";
        amount.displayFormat = ",0";
        grid.addColumn(amount);
        GridColumn hidden;
        hidden.caption = "화주코드";
        hidden.visible = false;
        grid.addColumn(hidden);
    }
    GridExporter exporter() {
        return GridExporter(exportFolder.path(),
                            [this](const QString& path) { opened.append(path); });
    }
    Grid grid;
    QTemporaryDir exportFolder;
    QStringList opened;
};

TEST_F(GridExport, WritesTitleHeadersAndRowsAndOpensTheWorkbook) {
    for (const auto& [number, amount] : {std::pair{"1", "150000"}, std::pair{"2", "-2500"}}) {
        const int row = grid.appendRow();
        grid.setCell(row, 0, number);
        grid.setCell(row, 1, amount);
        grid.setCell(row, 2, "C000000101");
    }
    const QString path = exporter().exportGrid(grid, "화주화물등록정보");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    const QJsonArray rows = ReadWorkbook(path);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "화주화물등록정보");
    EXPECT_EQ(rows[1].toArray(), QJsonArray({"등록", "화주운임"}));
    EXPECT_EQ(rows[2].toArray(), QJsonArray({"1", "150,000"}));
    EXPECT_EQ(rows[3].toArray(), QJsonArray({"2", "-2,500"}));
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(GridExport, AnEmptyGridGivesTitleAndHeadersOnly) {
    const QString path = exporter().exportGrid(grid, "빈 목록");
    const QJsonArray rows = ReadWorkbook(path);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toArray(), QJsonArray({"등록", "화주운임"}));
}

TEST_F(GridExport, AnUnwritableTargetShowsTheFailureBox) {
    folder.write("not-a-folder", "x");
    GridExporter blocked(folder.path("not-a-folder/inside"),
                         [this](const QString& path) { opened.append(path); });
    EXPECT_TRUE(blocked.exportGrid(grid, "제목").isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_EQ(recorder->shown().first().caption, "엑셀 변환 실패");
    EXPECT_EQ(recorder->shown().first().text, "엑셀로 자료 변환중 오류가 발생하였습니다.");
}

} // namespace
