// The dispatch confirmation paper: its record read from the store, and its PDF read back as a
// user reads it (page count and size, text, fonts, the QR code of each page), saved from the
// truck window's dispatch history.
#include "cargo/dispatch_paper_record.h"
#include "cargo/gui/dispatch_confirmation_paper.h"
#include "dispatch/gui/dispatch_history_model.h"
#include "dispatch/gui/truck_search_window.h"
#include "dispatch/search_fixture.h"
#include "pdf_reading.h"
#include "platform/failure.h"
#include "ui/clock.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

class DispatchPaper : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Clock::Fix(QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)));
        ASSERT_TRUE(scratch.isValid());
        // The loading time as a posting writes it, the unloading time as typed elsewhere: the
        // papers show both alike.
        addTruck("T1", "START_DTTM = '20261213140000', END_DTTM = '2026-12-14 09:00'");
        addDispatch("SDIS20261213100000001", "2026-12-13 10:00:00",
                    "START_POI = '서울 강서구 공항대로', END_POI = '부산 강서구 녹산산단', "
                    "ACC_TYPE = '001', START_PIC_ADDRESS = '서울 강서구 공항대로 100', "
                    "TRANS_INFO = '파레트 12개, 냉장 유지', CUST_NAME = '대한식품'");
        addDispatch("SDIS20261213100500002", "2026-12-13 10:05:00",
                    "CAR_NO = '서울80바1234', START_POI = '인천 남동구', END_POI = '대구 달서구', "
                    "ACC_TYPE = '002'");
    }
    void TearDown() override {
        Clock::Release();
        SearchFixture::TearDown();
    }
    QString outFolder() const { return scratch.filePath("Documents/DELVARO"); }

    QTemporaryDir scratch;
};

TEST_F(DispatchPaper, RecordJoinsTheTruckItsOwnerAndTheCustomer) {
    const QList<DispatchPaperRecord> records =
        DispatchPaperStore(dm->ZQuery1).load({"SDIS20261213100500002", "SDIS20261213100000001"});
    ASSERT_EQ(records.size(), 2);
    // In the order asked for, not the store's.
    EXPECT_EQ(records[0].dispatch.DPID, "SDIS20261213100500002");
    const DispatchPaperRecord& first = records[1];
    EXPECT_EQ(first.dispatch.CAR_NO, "경기91사5678");
    EXPECT_EQ(first.dispatch.START_POI, "서울 강서구 공항대로");
    EXPECT_EQ(first.dispatch.TRANS_AMT, 150000);
    EXPECT_EQ(first.truckType, "카고");
    EXPECT_EQ(first.truckTonnage, "5톤");
    EXPECT_EQ(first.loadingTime, "2026-12-13 14:00");
    EXPECT_EQ(first.unloadingTime, "2026-12-14 09:00");
    EXPECT_EQ(first.ownerName, "박기사");
    EXPECT_EQ(first.ownerTelephone, "010-3000-2000");
    EXPECT_EQ(first.customerName, "한빛물산");
    EXPECT_EQ(first.paymentName(), "후불(인수증)");
    EXPECT_EQ(records[0].paymentName(), "선/착불");
}

TEST_F(DispatchPaper, ReadingADeletedDispatchSaysSo) {
    try {
        DispatchPaperStore(dm->ZQuery1).load({"SDIS20261213100000001", "SDIS_GONE"});
        FAIL() << "a missing dispatch was read";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().contains("SDIS_GONE")) << failure.what();
    }
}

TEST_F(DispatchPaper, PdfHasOneA4PagePerDispatchWithTextFontsAndQrCode) {
    SKIP_WITHOUT_PDF_TOOLS();
    const QStringList keys = {"SDIS20261213100000001", "SDIS20261213100500002"};
    const DispatchConfirmationPaper paper("한결로지스", DispatchPaperStore(dm->ZQuery1).load(keys));
    const QString path = paper.savePdf(outFolder());

    EXPECT_EQ(QFileInfo(path).fileName(), "배차확인서_20261213_103000.pdf");
    EXPECT_EQ(QFileInfo(path).absolutePath(), outFolder());
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const PdfReading pdf(path);
    EXPECT_EQ(pdf.pages(), 2) << pdf.info().toStdString();
    EXPECT_TRUE(pdf.a4()) << pdf.info().toStdString();

    const struct {
        QStringList texts;
    } pages[] = {
        {{"배차확인서", "한결로지스", "SDIS20261213100000001", "경기91사5678",
          "서울 강서구 공항대로", "부산 강서구 녹산산단", "2026-12-13 14:00", "카고 5톤", "박기사",
          "010-3000-2000", "최과장 / 02-1234-5679", "파레트 12개, 냉장 유지", "150,000원",
          "후불(인수증)", "상차 확인", "하차 확인", "인수자 서명"}},
        {{"서울80바1234", "인천 남동구", "대구 달서구", "선/착불", "인수자 서명"}},
    };
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QString text = pdf.text(page);
        for (const QString& expected : pages[page - 1].texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        EXPECT_EQ(pdf.qr(page, scratch.path()), keys[page - 1]);
    }

    // Every font is embedded, and the Hangul comes from Nanum.
    const QStringList fonts = pdf.fonts();
    EXPECT_TRUE(pdf.fontsEmbedded()) << fonts.join(u'\n').toStdString();
    EXPECT_TRUE(fonts.join(u'\n').contains("Nanum")) << fonts.join(u'\n').toStdString();
}

class TruckWindowPaper : public DispatchPaper {
protected:
    void TearDown() override {
        window.reset();
        DispatchPaper::TearDown();
    }
    void open() {
        window = std::make_unique<TFrmJU_GongCha>();
        window->show();
        window->PaperMenu->Folder = outFolder();
    }
    int rowOf(const QString& dpid) const {
        for (int row = 0; row < window->GBASE2->rowCount(); ++row)
            if (window->History->row(row).DPID == dpid)
                return row;
        return -1;
    }

    std::unique_ptr<TFrmJU_GongCha> window;
};

TEST_F(TruckWindowPaper, PdfSaveOfTheCurrentRowSaysWhereItWent) {
    SKIP_WITHOUT_PDF_TOOLS();
    open();
    EXPECT_EQ(window->PaperBtn->text(), "배차확인서");
    EXPECT_TRUE(window->PaperBtn->isVisible());
    // The button must not widen the window past a 1366 pixel screen.
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    const int row = rowOf("SDIS20261213100500002");
    ASSERT_GE(row, 0);
    window->GBASE2->setCurrentCell(row, 1);
    window->PaperMenu->PdfItem->trigger();

    const QString path = QDir(outFolder()).filePath("배차확인서_20261213_103000.pdf");
    ASSERT_EQ(recorder->texts().size(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_TRUE(recorder->texts()[0].contains(path)) << recorder->texts()[0].toStdString();
    const PdfReading pdf(path);
    EXPECT_EQ(pdf.pages(), 1);
    EXPECT_TRUE(pdf.text(1).contains("서울80바1234"));
    EXPECT_EQ(pdf.qr(1, scratch.path()), "SDIS20261213100500002");
}

// Several dispatches selected by Ctrl-click print as one document, a page each.
TEST_F(TruckWindowPaper, SelectedDispatchesAreOneDocumentOfAPageEach) {
    SKIP_WITHOUT_PDF_TOOLS();
    open();
    Grid* history = window->GBASE2;
    const auto centre = [&](const QString& dpid) {
        return history->visualRect(history->model()->index(rowOf(dpid), 1)).center();
    };
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, centre("SDIS20261213100500002"));
    QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      centre("SDIS20261213100000001"));
    ASSERT_EQ(history->selectedRows().size(), 2u);
    window->PaperMenu->PdfItem->trigger();

    const PdfReading pdf(QDir(outFolder()).filePath("배차확인서_20261213_103000.pdf"));
    ASSERT_EQ(pdf.pages(), 2) << recorder->texts().join("|").toStdString();
    QStringList keys{pdf.qr(1, scratch.path()), pdf.qr(2, scratch.path())};
    keys.sort();
    EXPECT_EQ(keys, QStringList({"SDIS20261213100000001", "SDIS20261213100500002"}));
}

TEST_F(TruckWindowPaper, PrintPreviewShowsThePageOfTheCurrentRow) {
    open();
    ASSERT_GT(window->GBASE2->rowCount(), 0);
    int previewPages = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>())
            previewPages = preview->pageCount();
        dialog->reject();
    });
    window->PaperMenu->PrintItem->trigger();
    EXPECT_EQ(title, "배차확인서 미리보기");
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join("|").toStdString();
}

TEST_F(TruckWindowPaper, AnEmptyHistoryAsksForARow) {
    execute("Delete From SH_DISPATCH");
    open();
    ASSERT_EQ(window->GBASE2->rowCount(), 0);
    window->PaperMenu->PdfItem->trigger();
    EXPECT_EQ(recorder->texts(), QStringList{"출력할 배차를 선택하세요."});
    EXPECT_FALSE(QDir(outFolder()).exists() && !QDir(outFolder()).isEmpty());
}

} // namespace
