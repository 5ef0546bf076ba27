#include "core/session_context.h"
#include "core/version_check.h"
#include "service_fixture.h"

#include <QFileInfo>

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
        EXPECT_EQ(CheckDbVersion(dm->QVERSION), c.newer) << c.version;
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
        EXPECT_FALSE(CheckDbVersion(dm->QVERSION));
        EXPECT_EQ(recorder->texts(), QStringList{"서버테이블에 버전정보가 없습니다."});
        EXPECT_FALSE(folder.exists("ZEVPATCH.udl"));
        EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
    }
}

TEST_F(VersionCheck, DataLinkFileIsWrittenOnlyWhenTheTableAsks) {
    folder.write("ZEVPATCH.udl", "older file");
    setVersionRows("('1001', 0, 'sa', 'pw', 'KESTRAN_DEV', 'db.example')");
    CheckDbVersion(dm->QVERSION);
    EXPECT_EQ(folder.read("ZEVPATCH.udl"), "older file");

    setVersionRows("('1001', 1, 'sa', 'p;w', 'KESTRAN_DEV', 'db.example,26000')");
    CheckDbVersion(dm->QVERSION);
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
    EXPECT_FALSE(CheckDbVersion(dm->QVERSION));
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_TRUE(recorder->texts().first().startsWith("처리 실패!!!\r\n"));
    EXPECT_TRUE(recorder->texts().first().contains("Version", Qt::CaseInsensitive));
    EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
    EXPECT_EQ(currentDatabaseOfCentral(), "KUVORDER");
}

} // namespace
