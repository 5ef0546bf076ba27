// The real import dialog, offscreen, against the demo store (embedded or PostgreSQL): a file
// typed into its field, its preview, "등록", "오류 저장" and "양식 받기" pressed with the mouse
// and the keyboard, and the order list's command that opens it.
#include "cargo/forbidden_words.h"
#include "cargo/gui/order_import_dialog.h"
#include "cargo/gui/order_list_window.h"
#include "cargo/order_import.h"
#include "cargo_fixture.h"
#include "cutting_proxy.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(TEST_FIXTURES_DIR "/sheet/") + QString::fromUtf8(name);
}

// A workbook's rows as texts, empty cells as "".
QList<QStringList> Texts(const QJsonArray& rows) {
    QList<QStringList> texts;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        texts.append(cells);
    }
    return texts;
}

class ImportDialog : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        // The local layout file, as the login opens it.
        dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
        dm->SQLITEDB.open();
    }
    void TearDown() override {
        dialog.reset();
        CargoFixture::TearDown();
    }
    void open() {
        dialog = std::make_unique<TFrmSH_CARGO_IMPORT>();
        dialog->SaveFolder = saved.path();
        dialog->OpenWorkbook = [this](const QString& path) { opened.append(path); };
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // Types the path into the file field and presses Enter, as a person does.
    void typeFile(const QString& path) {
        dialog->edFile->setFocus();
        dialog->edFile->selectAll();
        QTest::keyClicks(dialog->edFile, path);
        QTest::keyClick(dialog->edFile, Qt::Key_Return);
    }
    QStringList previewRow(int row) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells.append(dialog->GPREVIEW->cell(row, column));
        return cells;
    }
    QString orders() { return scalar("Select count(*) From SH_KUVDSALE"); }

    QTemporaryDir saved;
    QStringList opened;
    std::unique_ptr<TFrmSH_CARGO_IMPORT> dialog;
};

TEST_F(ImportDialog, PreviewsEachRowRegistersTheGoodOnesAndSavesTheRejectedOnes) {
    open();
    typeFile(Fixture("orders.xlsx"));
    ASSERT_EQ(dialog->GPREVIEW->rowCount(), 14);
    EXPECT_EQ(dialog->lbSummary->text(), "orders.xlsx   전체 14건 · 정상 3건 · 오류 11건");
    EXPECT_EQ(previewRow(0), QStringList({"2", "정상", "", "051-222-3333"}));
    EXPECT_EQ(previewRow(2),
              QStringList({"4", "상차지주소를 입력해 주세요", "상 차 지(주소)", ""}));
    EXPECT_EQ(previewRow(8).mid(1, 2),
              QStringList({ForbiddenWordMessage("불법").replace(u'\r', u' '), "화물 정보"}));
    // The first row to look at stands selected, its result in full below; the arrow keys move on.
    EXPECT_EQ(dialog->GPREVIEW->currentRow(), 2);
    EXPECT_EQ(dialog->lbReason->text(), "4행 [상 차 지(주소)] 상차지주소를 입력해 주세요");
    dialog->GPREVIEW->setFocus();
    for (int down = 0; down < 6; ++down)
        QTest::keyClick(dialog->GPREVIEW, Qt::Key_Down);
    EXPECT_EQ(dialog->lbReason->text(),
              "10행 [화물 정보] " + ForbiddenWordMessage("불법").replace(u'\r', u' '));
    EXPECT_TRUE(recorder->shown().isEmpty());

    QTest::mouseClick(dialog->ErrorSaveBtn, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    const QList<QStringList> rejected = Texts(WorkbookRows(opened.first()));
    ASSERT_EQ(rejected.size(), 12);
    EXPECT_EQ(rejected.first().first(), "상 차 지전화");
    EXPECT_EQ(rejected.first().last(), "오류 내용");
    EXPECT_EQ(rejected[1].mid(1, 3), QStringList({"", "", "대전"}));
    EXPECT_EQ(rejected[1].last(), "상 차 지(주소): 상차지주소를 입력해 주세요");
    EXPECT_EQ(rejected[10].last().section(u':', 1).trimmed(),
              "수식(=1000*2)은 가져오지 않습니다. 값으로 바꿔 입력해 주세요");

    recorder->answerNextQuestions({true});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    EXPECT_EQ(orders(), "3");
    EXPECT_EQ(dialog->RegisteredCount, 3);
    EXPECT_EQ(recorder->texts(),
              QStringList({"정상 3건을 화물로 등록하시겠습니까?\r(오류 11건은 등록하지 않습니다)",
                           "화물 3건을 등록하였습니다."}));
    // The registered rows say so, the row the user was on staying current; they read "정상"
    // as before, and the user could not tell whether they had gone in.
    EXPECT_EQ(previewRow(0).mid(0, 2), QStringList({"2", "등록됨"}));
    EXPECT_EQ(previewRow(2)[1], "상차지주소를 입력해 주세요");
    EXPECT_EQ(dialog->lbSummary->text(), "orders.xlsx   전체 14건 · 등록 3건 · 오류 11건");
    EXPECT_EQ(dialog->GPREVIEW->currentRow(), 8);
    dialog->GPREVIEW->setFocus();
    QTest::keyClick(dialog->GPREVIEW, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dialog->lbReason->text(), "2행: 등록됨");
    // A second press registers nothing more.
    EXPECT_FALSE(dialog->RegisterBtn->isEnabled());
    dialog->RegisterBtnClick();
    EXPECT_EQ(orders(), "3");
}

TEST_F(ImportDialog, AFileImportedBeforeAsksBeforeItRegistersAgain) {
    open();
    typeFile(Fixture("orders_utf8.csv"));
    recorder->answerNextQuestions({true});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    ASSERT_EQ(orders(), "2");

    // The same file again, also under another name, asks; "취소" registers nothing.
    const QString copy = saved.filePath("again.csv");
    ASSERT_TRUE(QFile::copy(Fixture("orders_utf8.csv"), copy));
    for (bool again : {false, true}) {
        recorder->clear();
        typeFile(copy);
        recorder->answerNextQuestions({again});
        // Keyboard: Tab from the file field through the commands to "등록", then Space.
        dialog->RegisterBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog->RegisterBtn, Qt::Key_Space);
        ASSERT_FALSE(recorder->texts().isEmpty());
        EXPECT_EQ(recorder->texts().first(),
                  "이 파일(orders_utf8.csv)은 2026-12-13 10:30:00에 이미 가져와 화물 2건을 "
                  "등록하였습니다.\r같은 화물이 다시 등록됩니다. 정상 2건을 다시 "
                  "등록하시겠습니까?");
        EXPECT_EQ(orders(), again ? "4" : "2");
    }
    // The CP949 file holds other bytes: a file of its own.
    recorder->clear();
    typeFile(Fixture("orders_cp949.csv"));
    recorder->answerNextQuestions({true});
    dialog->RegisterBtnClick();
    EXPECT_EQ(recorder->texts().first(),
              "정상 2건을 화물로 등록하시겠습니까?\r(오류 1건은 등록하지 않습니다)");
}

// The commit's answer cut: the user was told the import failed and the file was not kept, so
// that pressing "등록" again stored every row twice without asking. Found stored, the import is
// reported registered and its file kept; when the server cannot be asked, the user is told so
// and registering the file again, once it is back, stores nothing twice.
TEST_F(ImportDialog, AnImportWhoseCommitAnswerIsCutIsReportedRegisteredAndItsFileKept) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a connection to a database server";
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});
    dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
    dm->SQLITEDB.open();
    open();
    typeFile(Fixture("orders_utf8.csv"));
    proxy.cutAfterServerSays("COMMIT");
    recorder->answerNextQuestions({true});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    EXPECT_EQ(proxy.cuts(), 1);
    EXPECT_EQ(recorder->texts().last(), "화물 2건을 등록하였습니다.");
    EXPECT_EQ(orders(), "2");
    recorder->clear();
    typeFile(Fixture("orders_utf8.csv"));
    recorder->answerNextQuestions({false});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    ASSERT_FALSE(recorder->texts().isEmpty());
    EXPECT_TRUE(recorder->texts().first().startsWith("이 파일(orders_utf8.csv)은 2026-12-13 "
                                                     "10:30:00에 이미 가져와 화물 2건을"))
        << recorder->texts().first().toStdString();

    recorder->clear();
    typeFile(Fixture("orders_cp949.csv"));
    proxy.cutAfterServerSays("COMMIT");
    proxy.setRefusing(true);
    recorder->answerNextQuestions({true});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    ASSERT_EQ(recorder->shown().size(), 2);
    EXPECT_EQ(recorder->shown().last().kind, Messages::Kind::Error);
    EXPECT_TRUE(recorder->texts().last().startsWith(
        "서버와의 연결이 끊어져 화물 2건이 등록되었는지 확인하지 못했습니다."))
        << recorder->texts().last().toStdString();
    EXPECT_TRUE(dialog->RegisterBtn->isEnabled());
    proxy.setRefusing(false);
    EXPECT_EQ(orders(), "4") << "the server had stored them";
    // Read again (the user may well do so), the file is still the same attempt.
    recorder->clear();
    typeFile(Fixture("orders_cp949.csv"));
    recorder->answerNextQuestions({true});
    QTest::mouseClick(dialog->RegisterBtn, Qt::LeftButton);
    EXPECT_EQ(recorder->texts().last(), "화물 2건을 등록하였습니다.");
    EXPECT_EQ(orders(), "4");
    EXPECT_EQ(dialog->RegisteredCount, 4);
}

TEST_F(ImportDialog, AHostileFileIsRefusedWithItsMessageAndLeavesNothingToRegister) {
    open();
    typeFile(Fixture("orders.xlsx"));
    ASSERT_EQ(dialog->GPREVIEW->rowCount(), 14);
    const std::pair<const char*, const char*> hostile[] = {
        {"declared_bomb.xlsx", "엑셀 파일의 xl/worksheets/sheet1.xml 부분은 압축을 풀면"},
        {"outside_entry.xlsx", "엑셀 파일 안에 허용되지 않는 경로(../../home/evil.sh)"},
        {"entities.xlsx", "엑셀(.xlsx) 파일을 읽지 못했습니다"}};
    for (const auto& [file, refusal] : hostile) {
        recorder->clear();
        typeFile(Fixture(file));
        ASSERT_EQ(recorder->shown().size(), 1) << file;
        EXPECT_EQ(recorder->shown().first().kind, Messages::Kind::Error);
        EXPECT_TRUE(recorder->texts().first().startsWith(QString::fromUtf8(refusal))) << file;
        EXPECT_EQ(dialog->GPREVIEW->rowCount(), 0) << file;
        EXPECT_FALSE(dialog->RegisterBtn->isEnabled());
    }
    EXPECT_EQ(orders(), "0");
}

TEST_F(ImportDialog, TheTemplateHoldsTheEntryDialogsCaptionsAndAnExampleThatImports) {
    open();
    QTest::mouseClick(dialog->TemplateBtn, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    const QList<QStringList> workbook = Texts(WorkbookRows(opened.first()));
    ASSERT_EQ(workbook.size(), 2);
    QStringList titles;
    for (const OrderImportColumn& column : OrderImportColumns())
        titles.append(column.title);
    EXPECT_EQ(workbook.first(), titles);
    EXPECT_EQ(workbook[1].mid(8, 2), QStringList({"1톤", "카고"}));

    // The file's Korean name is pasted, not typed.
    dialog->edFile->setText(opened.first());
    QTest::keyClick(dialog->edFile, Qt::Key_Return);
    EXPECT_TRUE(dialog->lbSummary->text().endsWith("전체 1건 · 정상 1건 · 오류 0건"))
        << dialog->lbSummary->text().toStdString();
    EXPECT_FALSE(dialog->ErrorSaveBtn->isEnabled());
}

// The order list's command opens the dialog; the orders it registered are listed afterwards,
// the range grown to today when it ended before.
TEST_F(ImportDialog, TheOrderListsCommandOpensItAndListsTheRegisteredOrders) {
    folder.addProgram(DELVARO_BINARY, "DELVARO");
    auto window = std::make_unique<TFrmSH_CARGO>();
    window->LoggedIn = true;
    window->ShowOrders();
    window->Gdate2->setDate(QDate(2026, 12, 10));
    recorder->clear();
    recorder->answerNextQuestions({true});
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TFrmSH_CARGO_IMPORT*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        seen = true;
        shown->OpenWorkbook = [](const QString&) {};
        shown->edFile->setText(Fixture("orders_cp949.csv"));
        QTest::keyClick(shown->edFile, Qt::Key_Return);
        QTest::mouseClick(shown->RegisterBtn, Qt::LeftButton);
        QTest::mouseClick(shown->CloseBtn, Qt::LeftButton);
    });
    QTest::mouseClick(window->ImportBtn, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->Gdate2->date(), QDate(2026, 12, 13));
    EXPECT_EQ(window->GBASE->rowCount(), 2);
}

} // namespace
