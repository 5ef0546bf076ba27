// The settlement windows opened from the main window's menu "결재정보" and driven by mouse and
// keyboard: the groups and their dispatches, the statement, the closing of a month, the invoice
// marks and the export of the invoice list.
#include "cargo/gui/order_list_window.h"
#include "core/local_settings.h"
#include "core/session_context.h"
#include "login/gui/login_window.h"
#include "pdf_reading.h"
#include "settlement/gui/invoice_import_dialog.h"
#include "settlement/gui/invoice_mark_dialogs.h"
#include "settlement/gui/settlement_window.h"
#include "settlement/gui/statement_paper.h"
#include "settlement/gui/tax_invoice_window.h"
#include "settlement/invoice_store.h"
#include "settlement_fixture.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/paper_command_menu.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

namespace {

class SettlementWindows : public SettlementFixture {
protected:
    void SetUp() override {
        SettlementFixture::SetUp();
        SessionContext& session = SessionContext::instance();
        session = SessionContext();
        session.CustomerCode = kShipper;
        session.CustomerName = "한빛물산";
        session.CustomerId = "hanbit";
        session.CompanyName = "케스트란물류";
        // The last second of January: the default period is the whole month.
        Clock::Fix(QDateTime(QDate(2027, 1, 31), QTime(23, 59, 59)));
    }
    void TearDown() override {
        Clock::Release();
        SettlementFixture::TearDown();
    }
    void forwarderStaff() { VarSaveWriteString("FORWARDER_MENU", "1"); }

    // The main window as the program shows it, the login passed, with the settlement openers.
    std::unique_ptr<TFrmSH_CARGO> mainWindow() {
        auto window = std::make_unique<TFrmSH_CARGO>();
        window->OpenSettlement = OpenSettlementWindow;
        window->OpenTaxInvoices = OpenTaxInvoiceWindow;
        QTimer passLogin;
        QObject::connect(&passLogin, &QTimer::timeout, [] {
            if (auto* login = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget())) {
                login->LoggedIn = true;
                login->accept();
            }
        });
        passLogin.start(10);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window->LoggedIn; }));
        return window;
    }

    // Clicks "결재정보" and then `item` with the mouse, and runs `inside` on the modal window
    // of type W that opens, which `inside` closes.
    template <typename W>
    void openFromMenu(TFrmSH_CARGO& window, QAction* item, const std::function<void(W&)>& inside) {
        QMenuBar* bar = window.menuBar();
        QAction* payments = nullptr;
        for (QAction* action : bar->actions())
            if (action->text() == QStringLiteral("결재정보"))
                payments = action;
        ASSERT_TRUE(payments);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(payments).center());
            QMenu* menu = payments->menu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
            QTimer::singleShot(0, [&] {
                auto* opened = qobject_cast<W*>(QApplication::activeModalWidget());
                ASSERT_TRUE(opened);
                ran = true;
                inside(*opened);
                if (opened->isVisible())
                    opened->reject();
            });
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 20000));
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static void clickRow(Grid* grid, int row, Qt::KeyboardModifiers keys = {}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
    }
};

TEST_F(SettlementWindows, TheStatusOpensFromTheMenuWithTheMonthsGroupsAndTheirDispatches) {
    forwarderStaff();
    auto window = mainWindow();
    openFromMenu<TFrmSH_SETTLE>(*window, window->N7, [](TFrmSH_SETTLE& settle) {
        EXPECT_EQ(settle.GDate1->dateText(), "2027-01-01");
        ASSERT_EQ(settle.GCUSTOMER->rowCount(), 2);
        EXPECT_EQ(settle.GCUSTOMER->model()->index(0, 1).data().toString(), "한빛물류");
        EXPECT_EQ(settle.lbCustomerTotal->text(),
                  "합계  건수 5건   운송료 500,001   수수료 37,000   청구액 537,001   "
                  "선/착불 135,001   후불 402,000   인수증미회수 1건");
        // The first customer's dispatches, then the second's by a click, then back by keys.
        EXPECT_EQ(settle.Details.rowCount(), 3);
        clickRow(settle.GCUSTOMER, 1);
        EXPECT_EQ(settle.Details.rowCount(), 2);
        EXPECT_EQ(settle.lbDetail->text(), "배차내역: 대성상사 (2건)");
        settle.GCUSTOMER->setFocus();
        QTest::keyClick(settle.GCUSTOMER, Qt::Key_Up);
        EXPECT_EQ(settle.Details.rowCount(), 3);
        // The owners' tab: the dispatch without an owner is a group of its own.
        QTabBar* tabs = settle.PageControl->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(settle.GOWNER->rowCount(), 3);
        EXPECT_EQ(settle.lbOwnerTotal->text(),
                  "합계  건수 5건   차량운임 500,001   인수증미회수 1건");
        EXPECT_EQ(settle.Details.row(0).DPID, "D06");
        EXPECT_TRUE(settle.CloseMonthBtn->isVisible());
        click(settle.CloseBtn);
    });
}

TEST_F(SettlementWindows, AShipperSeesItsOwnTransportsAndNoCommandThatChanges) {
    auto window = mainWindow();
    openFromMenu<TFrmSH_SETTLE>(*window, window->N7, [](TFrmSH_SETTLE& settle) {
        EXPECT_FALSE(settle.CloseMonthBtn->isVisible());
        EXPECT_FALSE(settle.ReopenMonthBtn->isVisible());
        EXPECT_TRUE(settle.lbCustomerTotal->text().startsWith("합계  건수 3건"));
    });
    openFromMenu<TFrmSH_TAXBILL>(*window, window->N6, [](TFrmSH_TAXBILL& bills) {
        EXPECT_FALSE(bills.IssueBtn->isVisible());
        EXPECT_FALSE(bills.CancelBtn->isVisible());
        ASSERT_EQ(bills.Invoices.rowCount(), 1);
        EXPECT_EQ(bills.Invoices.row(0).DPID, "D01");
    });
}

// A shipper whose customer code is empty was shown the whole company's transports.
TEST_F(SettlementWindows, AShipperWithoutACustomerCodeSeesNoTransport) {
    SessionContext::instance().CustomerCode.clear();
    auto window = mainWindow();
    openFromMenu<TFrmSH_SETTLE>(*window, window->N7, [](TFrmSH_SETTLE& settle) {
        EXPECT_EQ(settle.GCUSTOMER->rowCount(), 0);
        EXPECT_EQ(settle.Details.rowCount(), 0);
        EXPECT_FALSE(settle.CloseMonthBtn->isVisible());
    });
    openFromMenu<TFrmSH_TAXBILL>(*window, window->N6, [](TFrmSH_TAXBILL& bills) {
        EXPECT_EQ(bills.Invoices.rowCount(), 0);
        EXPECT_FALSE(bills.IssueBtn->isVisible());
    });
}

TEST_F(SettlementWindows, ClosingAndReopeningTheMonthAreAskedAndKept) {
    forwarderStaff();
    TFrmSH_SETTLE settle;
    settle.show();
    EXPECT_EQ(settle.lbMonth->text(), "2027-01 미마감");
    recorder->answerNextQuestions({false});
    click(settle.CloseMonthBtn);
    EXPECT_EQ(settle.lbMonth->text(), "2027-01 미마감");
    // The messages name the month as "2027년 1월" (they said "2027-01월").
    EXPECT_TRUE(recorder->texts().last().startsWith("2027년 1월을 마감하시겠습니까?\r"));
    click(settle.CloseMonthBtn);
    EXPECT_EQ(settle.lbMonth->text(), "2027-01 마감 (2027-01-31 23:59:59 hanbit)");
    EXPECT_EQ(recorder->texts().last(), "2027년 1월을 마감했습니다.");
    click(settle.CloseMonthBtn);
    EXPECT_TRUE(recorder->texts().last().startsWith("2027년 1월은 이미 마감되었습니다 ("));
    click(settle.ReopenMonthBtn);
    EXPECT_EQ(recorder->texts().last(), "2027년 1월의 마감을 취소했습니다.");
    EXPECT_EQ(settle.lbMonth->text(), "2027-01 미마감");
    EXPECT_EQ(scalar("Select REOPEN_USER From SH_CLOSED_MONTH"), "hanbit");
    // A period of two months is no month to close.
    settle.Gdate2->setDate(QDate(2027, 2, 3));
    click(settle.CloseMonthBtn);
    EXPECT_TRUE(recorder->texts().last().startsWith("마감은 한 달 단위로 합니다."));
}

TEST_F(SettlementWindows, TheStatementOfTheCurrentCustomerListsItsLinesAndTotals) {
    if (const QString missing = PdfTools::Missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    forwarderStaff();
    TFrmSH_SETTLE settle;
    settle.show();
    clickRow(settle.GCUSTOMER, 0);
    QTemporaryDir papers;
    settle.StatementMenu->Folder = papers.path();
    settle.StatementMenu->PdfItemClick();
    const QStringList pdfs = QDir(papers.path()).entryList({"*.pdf"});
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs[0].startsWith("거래명세서_"));
    const QString text =
        PdfTools::Run("pdftotext", {"-layout", papers.filePath(pdfs[0]), "-"}).simplified();
    for (const char* expected : {"거래명세서", "한빛물류", "123-45-67890", "케스트란물류",
                                 "2027-01-01 ~ 2027-01-31", "D01", "D02", "D03", "215,000",
                                 "21,500", "236,500", "합계 3건", "380,000", "38,000", "418,000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// Whether a cell's text is cut off: the grid then offers it whole as the tooltip of its cell.
bool CutOff(Grid* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &hover);
    const QString text = grid->model()->index(row, column).data().toString();
    return QToolTip::isVisible() && QToolTip::text() == text;
}

// The dispatch numbers and the codes the service writes (SDIS, the time and a counter of up to
// four digits; ten-digit customer and owner codes) show whole in every list; they were cut to
// "SDIS2027010409594…" and "C000000…", and the owners' codes all read alike.
TEST_F(SettlementWindows, TheListsShowDispatchNumbersAndCodesWhole) {
    forwarderStaff();
    addDispatch({"SDIS202701040959461000", "2027-01-06 09:00:00", "90", "002", "C000000301",
                 "0000114700", 90000, 9000, "N", "C000000101"});
    TFrmSH_SETTLE settle;
    settle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settle));
    int customer = 0;
    while (customer < settle.GCUSTOMER->rowCount() &&
           settle.GCUSTOMER->model()->index(customer, 0).data().toString() != "C000000301")
        ++customer;
    ASSERT_LT(customer, settle.GCUSTOMER->rowCount());
    EXPECT_FALSE(CutOff(settle.GCUSTOMER, customer, 0)) << "customer code";
    clickRow(settle.GCUSTOMER, customer);
    ASSERT_EQ(settle.Details.rowCount(), 1);
    EXPECT_FALSE(CutOff(settle.GDETAIL, 0, 0)) << "dispatch number";
    QTabBar* tabs = settle.PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    int owner = 0;
    while (owner < settle.GOWNER->rowCount() &&
           settle.GOWNER->model()->index(owner, 0).data().toString() != "0000114700")
        ++owner;
    ASSERT_LT(owner, settle.GOWNER->rowCount());
    EXPECT_FALSE(CutOff(settle.GOWNER, owner, 0)) << "owner code";
    settle.reject();

    TFrmSH_TAXBILL bills;
    bills.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bills));
    int transport = 0;
    while (transport < bills.Invoices.rowCount() &&
           bills.Invoices.row(transport).DPID != "SDIS202701040959461000")
        ++transport;
    ASSERT_LT(transport, bills.Invoices.rowCount());
    EXPECT_FALSE(CutOff(bills.GBASE, transport, 0)) << "dispatch number";
}

// A line's day and its dispatch number, as the service writes them (SDIS, the time and a counter
// of up to four digits), are printed whole, whatever digits the number holds (the paper's digits
// differ in width); both were cut to "2027-01-…" and "SDIS20270104095…", and the customer could
// not match the line with the dispatch.
TEST_F(SettlementWindows, TheStatementPrintsEachLinesDayAndDispatchNumberWhole) {
    if (const QString missing = PdfTools::Missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    QList<SettledDispatch> lines;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SettledDispatch line;
        line.DPID = QStringLiteral("SDIS") + QString(18, QLatin1Char(digit));
        line.DISPATCH_DATE = "2027-01-04 09:59:46";
        line.START_POI = "서울 강서구";
        line.END_POI = "인천 남동구";
        line.TRANS_AMT = 12345000;
        line.COMM_AMT = 1234000;
        lines.append(line);
    }
    QTemporaryDir papers;
    const QString pdf =
        StatementPaper("케스트란물류", "한빛물산", "110-81-33333", "2027-01-01 ~ 2027-01-31", lines)
            .paper()
            .savePdf(papers.path());
    const QString text = PdfTools::Run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(text.count("2027-01-04"), 10) << text.toStdString();
    for (const SettledDispatch& line : lines)
        EXPECT_EQ(text.count(line.DPID), 1) << line.DPID.toStdString();
    for (const char* amount :
         {"13,579,000", "1,357,900", "14,936,900", "135,790,000", "149,369,000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(amount))) << amount;
}

TEST_F(SettlementWindows, TaxInvoicesAreIssuedAndTakenBackByMouseAndKeyboard) {
    forwarderStaff();
    auto window = mainWindow();
    openFromMenu<TFrmSH_TAXBILL>(*window, window->N6, [this](TFrmSH_TAXBILL& bills) {
        ASSERT_EQ(bills.Invoices.rowCount(), 2);
        EXPECT_EQ(bills.lbTotal->text(), "공급가액 190,001   세액 19,000   합계 209,001");
        // Two customers under one invoice number are refused.
        clickRow(bills.GBASE, 0);
        clickRow(bills.GBASE, 1, Qt::ControlModifier);
        ASSERT_EQ(bills.SelectedInvoices().size(), 2);
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<TFrmTAX_ISSUE*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // A number of another form is refused in the dialog, which stays open for it.
            QTest::keyClicks(dialog->edTaxNo, "N-2");
            QTest::keyClick(dialog->edTaxNo, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(recorder->texts().last().endsWith(InvoiceStore::ApprovalNumberRule));
            dialog->edTaxNo->clear();
            QTest::keyClicks(dialog->edTaxNo, "202701314100000000000002");
            QTest::keyClick(dialog->edTaxNo, Qt::Key_Return);
        });
        click(bills.IssueBtn);
        EXPECT_TRUE(recorder->texts().last().startsWith("거래처가 다른 배차는"));
        EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TAX_YN = 'Y'"), "0");

        // D04 alone, its number typed and Enter pressed.
        const int d04 = bills.Invoices.row(0).DPID == "D04" ? 0 : 1;
        clickRow(bills.GBASE, d04);
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TFrmTAX_ISSUE*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            QTest::keyClicks(dialog->edTaxNo, "20270131-41000000-00000004");
            QTest::keyClick(dialog->edTaxNo, Qt::Key_Return);
        });
        click(bills.IssueBtn);
        EXPECT_EQ(field("D04", "TAX_NO"), "20270131-41000000-00000004");
        EXPECT_EQ(field("D04", "TAX_DATE"), "2027-01-31");
        EXPECT_EQ(field("D04", "TAX_USER"), "hanbit");

        // Only the issued ones, chosen by keys in "발행여부", then the mark taken back.
        bills.cbIssued->setFocus();
        QTest::keyClick(bills.cbIssued, Qt::Key_Down);
        QTest::keyClick(bills.cbIssued, Qt::Key_Down);
        EXPECT_EQ(bills.cbIssued->currentText(), "발행");
        click(bills.SearchBtn);
        ASSERT_EQ(bills.Invoices.rowCount(), 1);
        clickRow(bills.GBASE, 0);
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TFrmTAX_CANCEL*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // Hangul arrives as the input method commits it.
            QInputMethodEvent typed;
            typed.setCommitString("공급가액 정정");
            QApplication::sendEvent(dialog->edReason, &typed);
            click(dialog->OkBtn);
        });
        click(bills.CancelBtn);
        EXPECT_EQ(field("D04", "TAX_YN"), "N");
        EXPECT_EQ(field("D04", "TAX_CANCEL_REASON"), "공급가액 정정");
        EXPECT_EQ(bills.Invoices.rowCount(), 0);
    });
}

// The transport marked issued stays the selected one once the list is read again, so that
// "발행취소" pressed next takes back that mark; the first row was selected instead, and the
// cancel acted on a transport the user had not chosen.
TEST_F(SettlementWindows, TheTransportJustIssuedStaysSelectedForItsCancel) {
    forwarderStaff();
    TFrmSH_TAXBILL bills;
    bills.show();
    ASSERT_EQ(bills.Invoices.rowCount(), 2);
    const QString chosen = bills.Invoices.row(1).DPID;
    clickRow(bills.GBASE, 1);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFrmTAX_ISSUE*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::keyClicks(dialog->edTaxNo, "20270131-41000000-00000009");
        QTest::keyClick(dialog->edTaxNo, Qt::Key_Return);
    });
    click(bills.IssueBtn);
    ASSERT_EQ(field(chosen, "TAX_YN"), "Y");
    ASSERT_EQ(bills.SelectedInvoices().size(), 1);
    EXPECT_EQ(bills.SelectedInvoices().first().DPID, chosen);
    EXPECT_EQ(bills.GBASE->currentRow(), 1);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFrmTAX_CANCEL*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QInputMethodEvent typed;
        typed.setCommitString("승인번호 오기");
        QApplication::sendEvent(dialog->edReason, &typed);
        click(dialog->OkBtn);
    });
    click(bills.CancelBtn);
    EXPECT_EQ(field(chosen, "TAX_YN"), "N");
    EXPECT_EQ(field(chosen, "TAX_CANCEL_REASON"), "승인번호 오기");
    EXPECT_EQ(bills.SelectedInvoices().first().DPID, chosen);
}

// 발행처리 names the customer of the transports as the list does; one written without a customer
// began its question with a blank (" 1건, 합계 …").
TEST_F(SettlementWindows, IssuingATransportWithoutACustomerNamesItUnassigned) {
    forwarderStaff();
    execute("Delete From SH_DISPATCH");
    addDispatch(
        {"D20", "2027-01-06 09:00:00", "90", "002", "", "SD01", 100000, 10000, "N", "C000000101"});
    TFrmSH_TAXBILL bills;
    bills.show();
    ASSERT_EQ(bills.Invoices.rowCount(), 1);
    clickRow(bills.GBASE, 0);
    QString asked;
    QTimer::singleShot(0, [&asked] {
        auto* dialog = qobject_cast<TFrmTAX_ISSUE*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        asked = dialog->lbWhat->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(bills.IssueBtn);
    EXPECT_EQ(asked, "(미지정) 1건, 합계 121,000원");
    EXPECT_EQ(field("D20", "TAX_YN"), "N");
}

// What the workbook holds is what an issuing service takes: the key, the customer and its
// business number, the amounts as numbers.
TEST_F(SettlementWindows, TheInvoiceListExportsItsAmountsAsNumbers) {
    forwarderStaff();
    TFrmSH_TAXBILL bills;
    bills.show();
    QTemporaryDir books;
    QString path;
    bills.RealExcel1 = GridExporter(books.path(), [&path](const QString& shown) { path = shown; });
    click(bills.ExcelBtn);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("전자세금계산서_"));
    const QJsonArray rows = WorkbookRows(path);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "전자세금계산서 (2027-01-01 ~ 2027-01-31)");
    ASSERT_EQ(rows.size(), 4); // title, header, D01, D04
    const QJsonArray header = rows[1].toArray();
    EXPECT_EQ(header[0].toString(), "배차번호");
    EXPECT_EQ(header[7].toString(), "공급가액");
    const QJsonArray d04 = rows[3].toArray();
    EXPECT_EQ(d04[0].toString(), "D04");
    EXPECT_EQ(d04[3].toString(), "대성상사");
    EXPECT_EQ(d04[4].toString(), "123-45-67890");
    EXPECT_EQ(d04[7].toDouble(), 80001);
    EXPECT_EQ(d04[8].toDouble(), 8000);
    EXPECT_EQ(d04[9].toDouble(), 88001);
}

// The list's own workbook, its numbers and dates filled in by the issuing service (openpyxl
// here), reads back: the filled row is marked once the user agreed to leave out the row
// without a number, and nothing is marked before.
TEST_F(SettlementWindows, TheExportedListFilledInReadsBackAsMarks) {
    forwarderStaff();
    TFrmSH_TAXBILL bills;
    bills.show();
    QTemporaryDir books;
    QString path;
    bills.RealExcel1 = GridExporter(books.path(), [&path](const QString& shown) { path = shown; });
    click(bills.ExcelBtn);
    ASSERT_FALSE(path.isEmpty());
    QProcess python;
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, openpyxl\n"
                                      "book = openpyxl.load_workbook(sys.argv[1])\n"
                                      "sheet = book.active\n"
                                      "for row in sheet.iter_rows(min_row=3):\n"
                                      "    if row[0].value == 'D04':\n"
                                      "        row[11].value = '20270203-41000000-00000009'\n"
                                      "        row[12].value = '2027-02-03'\n"
                                      "book.save(sys.argv[1])\n",
                                      path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    bills.ChooseImportFile = [&path](QWidget*) { return path; };
    int shown = 0;
    const auto inDialog = [&shown, this](bool agree) {
        QTimer::singleShot(0, [&shown, this, agree] {
            auto* dialog = qobject_cast<TFrmTAX_IMPORT*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            ++shown;
            ASSERT_EQ(dialog->Rows.rowCount(), 2);
            EXPECT_EQ(dialog->Rows.text(0, ImportedMarkModel::Result), "승인번호가 비어 있습니다.");
            EXPECT_EQ(dialog->Rows.text(1, ImportedMarkModel::Result), "발행처리 가능");
            recorder->answerNextQuestions({agree});
            click(dialog->ApplyBtn);
            if (dialog->isVisible())
                click(dialog->CloseBtn);
        });
    };
    inDialog(false);
    click(bills.ImportBtn);
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TAX_YN = 'Y'"), "0");
    inDialog(true);
    click(bills.ImportBtn);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(joined("Select DPID From SH_DISPATCH Where TAX_YN = 'Y'"), "D04");
    EXPECT_EQ(field("D04", "TAX_NO"), "20270203-41000000-00000009");
    EXPECT_EQ(field("D04", "TAX_DATE"), "2027-02-03");
    EXPECT_EQ(recorder->texts().last(), "1건을 발행처리했습니다.");
    // The list was searched again and shows the mark.
    const int d04 = bills.Invoices.row(0).DPID == "D04" ? 0 : 1;
    EXPECT_EQ(bills.Invoices.text(d04, InvoiceModel::TaxNo), "20270203-41000000-00000009");
}

// "엑셀" writes the list the user was last in, though the click moves the focus to the button.
TEST_F(SettlementWindows, TheStatusExportsTheListLastWorkedIn) {
    forwarderStaff();
    TFrmSH_SETTLE settle;
    settle.show();
    QApplication::setActiveWindow(&settle);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settle));
    QTemporaryDir books;
    QString path;
    settle.RealExcel1 = GridExporter(books.path(), [&path](const QString& shown) { path = shown; });
    clickRow(settle.GCUSTOMER, 0);
    click(settle.ExcelBtn);
    ASSERT_FALSE(path.isEmpty());
    QJsonArray rows = WorkbookRows(path);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "결재현황_거래처별 (2027-01-01 ~ 2027-01-31)");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].toArray()[1].toString(), "한빛물류");
    EXPECT_EQ(rows[2].toArray()[5].toDouble(), 380000);

    clickRow(settle.GDETAIL, 1);
    click(settle.ExcelBtn);
    rows = WorkbookRows(path);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "결재현황_배차내역 (2027-01-01 ~ 2027-01-31)");
    ASSERT_EQ(rows.size(), 5); // title, header, D01, D02, D03
    EXPECT_EQ(rows[3].toArray()[0].toString(), "D02");
}

} // namespace
