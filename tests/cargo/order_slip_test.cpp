// The order slip: its record (the order with the dispatch that carries it) read from the store,
// and its PDF read back as a user reads it, saved from the main window's order list.
#include "cargo/gui/dispatch_journal_window.h"
#include "cargo/gui/order_list_window.h"
#include "cargo/gui/order_slip_paper.h"
#include "cargo/order_slip_record.h"
#include "cargo_fixture.h"
#include "pdf_reading.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

class OrderSlip : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        execute("Delete From SH_DISPATCH");
        execute("Delete From SH_TREINFO");
    }
    QString outFolder() const { return scratch.filePath("Documents/DELVARO"); }
    // A truck record posted from the order and a dispatch of it in `state`.
    void addDispatch(qint64 order, const QString& trecode, const QString& dpid,
                     const QString& state, const QString& carNumber) {
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS) Values "
                               "('%1', '%2', '0000114640', '40')")
                    .arg(trecode)
                    .arg(order));
        execute(QStringLiteral("Insert into SH_DISPATCH (DPID, SUCODE, CLCODE, DRV_CLCODE, "
                               "TRECODE, STATUS, CAR_NO, DRV_TEL) Values ('%1', '', 'C000000101', "
                               "'0000114640', '%2', '%3', '%4', '010-3000-2000')")
                    .arg(dpid, trecode, state, carNumber));
    }

    QTemporaryDir scratch;
};

TEST_F(OrderSlip, RecordCarriesTheDispatchThatIsNotCancelled) {
    const qint64 waiting = addOrder("2026-12-13");
    const qint64 cancelledOnly = addOrder("2026-12-13", "배차중");
    addDispatch(cancelledOnly, "T1", "SDIS_CANCELLED1", "99", "서울11가1111");
    const qint64 carried = addOrder("2026-12-13", "배차중");
    addDispatch(carried, "T2", "SDIS_LIVE", "60", "경기91사5678");
    addDispatch(carried, "T3", "SDIS_CANCELLED2", "99", "서울22가2222");

    const struct {
        const char* name;
        qint64 order;
        QString dpid;
        QString carNumber;
        QString key;
    } cases[] = {
        {"no truck yet", waiting, "", "", QString::number(waiting)},
        {"only a cancelled dispatch", cancelledOnly, "", "", QString::number(cancelledOnly)},
        {"a live and a later cancelled one", carried, "SDIS_LIVE", "경기91사5678", "SDIS_LIVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OrderSlipRecord> slip = OrderSlipStore(dm->ZQuery1).load(c.order);
        ASSERT_TRUE(slip);
        EXPECT_EQ(slip->order.ZEVNUM, c.order);
        EXPECT_EQ(slip->order.WSD_LoadArea, "서울 강서구");
        EXPECT_EQ(slip->DPID, c.dpid);
        EXPECT_EQ(slip->CAR_NO, c.carNumber);
        EXPECT_EQ(slip->ownerName, c.dpid.isEmpty() ? "" : "박기사");
        EXPECT_EQ(slip->key(), c.key);
    }
    EXPECT_FALSE(OrderSlipStore(dm->ZQuery1).load(carried + 1000));
}

TEST_F(OrderSlip, PdfReadsBackWithPlacesTruckSignaturesAndQrCode) {
    SKIP_WITHOUT_PDF_TOOLS();
    const qint64 order = addOrder("2026-12-13", "배차중", "C000000101",
                                  "WSD_LoadArea2 = '경유 인천', SU_NAME = '대한주선', "
                                  "SU_TEL = '02-555-0101'");
    addDispatch(order, "T1", "SDIS20261213103000001", "50", "경기91사5678");
    const std::optional<OrderSlipRecord> slip = OrderSlipStore(dm->ZQuery1).load(order);
    ASSERT_TRUE(slip);
    const QString path = OrderSlipPaper("한빛물산", {*slip}).savePdf(outFolder());

    EXPECT_EQ(QFileInfo(path).fileName(), "운송장_20261213_103000.pdf");
    const PdfReading pdf(path);
    EXPECT_EQ(pdf.pages(), 1) << pdf.info().toStdString();
    EXPECT_TRUE(pdf.a4()) << pdf.info().toStdString();
    const QString text = pdf.text(1);
    for (const QString& expected :
         {QStringLiteral("운송장"), QStringLiteral("한빛물산"), QString::number(order),
          QStringLiteral("서울 강서구 경유 인천"), QStringLiteral("부산 강서구"),
          QStringLiteral("2026-12-13 지금-오전1시"), QStringLiteral("02-1234-5678"),
          QStringLiteral("대한주선 / 02-555-0101"), QStringLiteral("카고 5톤"),
          QStringLiteral("경기91사5678"), QStringLiteral("박기사"), QStringLiteral("010-3000-2000"),
          QStringLiteral("SDIS20261213103000001"), QStringLiteral("파레트 10개"),
          QStringLiteral("150,000원"), QStringLiteral("인수증"), QStringLiteral("상차 확인"),
          QStringLiteral("하차 확인"), QStringLiteral("인수자 서명")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    EXPECT_TRUE(pdf.fontsEmbedded()) << pdf.fonts().join(u'\n').toStdString();
    EXPECT_EQ(pdf.qr(1, scratch.path()), "SDIS20261213103000001");
}

TEST_F(OrderSlip, OrderListSavesTheCurrentOrdersSlipAndSaysWhere) {
    SKIP_WITHOUT_PDF_TOOLS();
    addOrder("2026-12-05");
    const qint64 second = addOrder("2026-12-06");
    TFrmSH_CARGO window;
    window.LoggedIn = true;
    window.ShowOrders();
    window.SlipMenu->Folder = outFolder();
    EXPECT_TRUE(window.SlipBtn->isVisibleTo(&window));
    int row = -1;
    for (int at = 0; at < window.GBASE->rowCount(); ++at)
        if (window.GBASE->cell(at, 0) == QString::number(second))
            row = at;
    ASSERT_GE(row, 0);
    window.GBASE->setCurrentCell(row, 0);
    window.SlipMenu->PdfItem->trigger();

    const QString path = QDir(outFolder()).filePath("운송장_20261213_103000.pdf");
    ASSERT_EQ(recorder->texts().size(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_TRUE(recorder->texts()[0].contains(path)) << recorder->texts()[0].toStdString();
    const PdfReading pdf(path);
    EXPECT_EQ(pdf.pages(), 1);
    EXPECT_TRUE(pdf.text(1).contains("배차 전"));
    // Before a dispatch the code carries the order's number.
    EXPECT_EQ(pdf.qr(1, scratch.path()), QString::number(second));
}

TEST_F(OrderSlip, JournalSavesTheSlipOfItsCurrentRowWithTheDispatchKey) {
    SKIP_WITHOUT_PDF_TOOLS();
    addOrder("2026-12-12");
    const qint64 carried = addOrder("2026-12-13", "배차중");
    addDispatch(carried, "T1", "SDIS20261213103000009", "60", "경기91사5678");
    TFrmSH_CARGO_INFO window;
    window.show();
    window.SlipMenu->Folder = outFolder();
    window.GDate1->setDate(QDate(2026, 12, 1));
    window.AllSearchBtn->click();
    int row = -1;
    for (int at = 0; at < window.GBASE->rowCount(); ++at)
        if (window.GBASE->cell(at, 0) == QString::number(carried))
            row = at;
    ASSERT_GE(row, 0);
    window.GBASE->setCurrentCell(row, 0);
    recorder->clear();
    window.SlipMenu->PdfItem->trigger();

    const QString path = QDir(outFolder()).filePath("운송장_20261213_103000.pdf");
    ASSERT_EQ(recorder->texts().size(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_TRUE(recorder->texts()[0].contains(path)) << recorder->texts()[0].toStdString();
    const PdfReading pdf(path);
    EXPECT_TRUE(pdf.text(1).contains("경기91사5678"));
    EXPECT_EQ(pdf.qr(1, scratch.path()), "SDIS20261213103000009");
}

// The journal's "배차확인서" prints the dispatch that carries the order of the row the user
// clicked, chosen from its menu by keys; an order without a dispatch is refused, saying why.
TEST_F(OrderSlip, JournalSavesTheDispatchConfirmationOfTheClickedRowsDispatch) {
    SKIP_WITHOUT_PDF_TOOLS();
    const qint64 waiting = addOrder("2026-12-12");
    const qint64 carried = addOrder("2026-12-13", "배차중");
    addDispatch(carried, "T1", "SDIS20261213103000009", "60", "경기91사5678");
    TFrmSH_CARGO_INFO window;
    window.show();
    window.PaperMenu->Folder = outFolder();
    window.GDate1->setDate(QDate(2026, 12, 1));
    QTest::mouseClick(window.AllSearchBtn, Qt::LeftButton);
    const auto rowOf = [&](qint64 order) {
        for (int at = 0; at < window.GBASE->rowCount(); ++at)
            if (window.GBASE->cell(at, 0) == QString::number(order))
                return at;
        return -1;
    };
    const auto saveFromTheMenu = [&](qint64 order) {
        const int row = rowOf(order);
        ASSERT_GE(row, 0);
        const QRect cell = window.GBASE->visualRect(window.GBASE->model()->index(row, 1));
        QTest::mouseClick(window.GBASE->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(window.GBASE->currentRow(), row);
        recorder->clear();
        QTest::mouseClick(window.PaperBtn, Qt::LeftButton);
        ASSERT_TRUE(window.PaperMenu->isVisible());
        QTest::keyClick(window.PaperMenu, Qt::Key_Down);
        QTest::keyClick(window.PaperMenu, Qt::Key_Down);
        ASSERT_EQ(window.PaperMenu->activeAction(), window.PaperMenu->PdfItem);
        QTest::keyClick(window.PaperMenu, Qt::Key_Return);
    };

    saveFromTheMenu(carried);
    const QString path = QDir(outFolder()).filePath("배차확인서_20261213_103000.pdf");
    ASSERT_EQ(recorder->texts().size(), 1) << recorder->texts().join("|").toStdString();
    EXPECT_TRUE(recorder->texts()[0].contains(path)) << recorder->texts()[0].toStdString();
    const PdfReading pdf(path);
    EXPECT_EQ(pdf.pages(), 1);
    for (const char* text :
         {"배차확인서", "SDIS20261213103000009", "경기91사5678", "운행시작", "인수자 서명"})
        EXPECT_TRUE(pdf.text(1).contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(pdf.qr(1, scratch.path()), "SDIS20261213103000009");

    saveFromTheMenu(waiting);
    EXPECT_EQ(recorder->texts(), QStringList{"배차확인서를 출력할 배차된 화물을 선택하세요."});
    EXPECT_EQ(QDir(outFolder()).entryList(QDir::Files).size(), 1);
}

} // namespace
