// The default layout row that the login makes sure of, in a real local layout file.
#include "core/query.h"
#include "layout/layout_seeding.h"
#include "service_fixture.h"

namespace {

class LayoutSeeding : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
        dm->SQLITEDB.open();
    }
    QString local(const QString& sql) {
        Query query(dm->SQLITEDB);
        query.AddLine(sql);
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next())
            values.append(query.FieldByName(query.FieldNames().first()).AsString());
        return values.join(u',');
    }
    DefaultLayoutRow loginRow(const QString& dataType = QString()) {
        return {"127", "WSD_INET", "정보망", dataType, "Y", "Y", "N", 60, 1, 0};
    }
};

TEST_F(LayoutSeeding, FirstRowGetsOneAndOneAndIsInsertedOnce) {
    EnsureDefaultLayoutRow(dm->Q_SQLLITE, loginRow());
    EnsureDefaultLayoutRow(dm->Q_SQLLITE, loginRow());
    EXPECT_EQ(local("Select count(*) From ZevFormEnv"), "1");
    EXPECT_EQ(
        local(
            "Select UserNO || '|' || SubCode || '|' || ZevFCode || '|' || ZevPosition || '|' || "
            "ZevFieldName || '|' || ZevCaption || '|' || ZevFormWidth || '|' || ZevPrtWidth || "
            "'|' || ZevReadOnly || '|' || ZevGridVisible || '|' || ZEVPRTVISIBLE || '|' || ZEVUSE "
            "|| '|' || ZevFormAlign || ZevPrtAlign || ZEVTITLEALIGN || '|' || ZevFormReadOnly || "
            "'|' || ZevSale_Class || '|' || ZEVVIEWINDEX || '|' || ZEVGROUPNUM || ZEVTABNUM From "
            "ZevFormEnv"),
        "00|127|1|1|WSD_INET|정보망|60|60|Y|N|N|Y|CCC|1|1|0|00");
}

TEST_F(LayoutSeeding, NumbersCountOverTheSharedRowsOfTheSubCodeOnly) {
    dm->Q_SQLLITE.SetSQL(
        {"test_rows",
         {"Insert into ZevFormEnv (UserNO, SubCode, ZevFCode, ZevFieldName, ZevPosition) "
          "Values ('00', '127', 4, 'OTHER', 9), ('07', '127', 50, 'WSD_INET', 70), "
          "('00', '128', 80, 'X', 90)"}});
    dm->Q_SQLLITE.ExecSQL();
    EnsureDefaultLayoutRow(dm->Q_SQLLITE, loginRow());
    EXPECT_EQ(local("Select ZevFCode || '/' || ZevPosition From ZevFormEnv Where UserNO = '00' and "
                    "ZevFieldName = 'WSD_INET'"),
              "5/10");
}

TEST_F(LayoutSeeding, AnExistingSharedRowIsLeftAsItIs) {
    dm->Q_SQLLITE.SetSQL({"test_row",
                          {"Insert into ZevFormEnv (UserNO, SubCode, ZevFieldName, ZevCaption) "
                           "Values ('00', '127', 'WSD_INET', '다른 제목')"}});
    dm->Q_SQLLITE.ExecSQL();
    EnsureDefaultLayoutRow(dm->Q_SQLLITE, loginRow());
    EXPECT_EQ(local("Select ZevCaption From ZevFormEnv"), "다른 제목");
}

TEST_F(LayoutSeeding, FloatInAnyCaseAlignsRight) {
    struct Case {
        const char* dataType;
        const char* align;
    };
    int n = 0;
    for (const Case& c : {Case{"wdtFloat", "R"}, Case{"WDTFLOAT", "R"}, Case{"wdtfloat", "R"},
                          Case{"wdtString", "C"}, Case{"", "C"}}) {
        DefaultLayoutRow row = loginRow(c.dataType);
        row.fieldName = QStringLiteral("F%1").arg(++n);
        EnsureDefaultLayoutRow(dm->Q_SQLLITE, row);
        EXPECT_EQ(
            local("Select ZevFormAlign || ZevPrtAlign From ZevFormEnv Where ZevFieldName = '" +
                  row.fieldName + "'"),
            QString(c.align) + c.align)
            << c.dataType;
    }
}

TEST_F(LayoutSeeding, EveryErrorIsSwallowed) {
    dm->SQLITEDB.close();
    dm->SQLITEDB.setSettings({folder.path("DATA/missing.db3"), {}, {}, {}, 0});
    EXPECT_NO_THROW(EnsureDefaultLayoutRow(dm->Q_SQLLITE, loginRow()));
    EXPECT_FALSE(folder.exists("DATA/missing.db3"));
}

} // namespace
