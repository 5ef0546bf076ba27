// A file of issued invoices: every row checked and listed with its reason, nothing changed by
// the check, the usable marks written in one unit.
#include "platform/cp949.h"
#include "settlement/invoice_import.h"
#include "settlement/invoice_store.h"
#include "settlement_fixture.h"
#include "sheet/sheet_reader.h"

namespace {

const QDateTime kNow(QDate(2027, 2, 3), QTime(10, 0, 0));

class InvoiceImportTest : public SettlementFixture {};

// The title row below a line of its own, the columns in another order than the list's.
const QString kFile = QStringLiteral("1월 발행분,,\r\n"
                                     "승인번호,배차번호,작성일자\r\n"
                                     "20270203-41000000-00000001,D01,2027-02-03\r\n"
                                     "20270203-41000000-00000002,D02,2027-02-03\r\n"
                                     "20270203-41000000-00000003,D03,20270203\r\n"
                                     ",,\r\n"
                                     "20270203-41000000-00000004,D99,2027-02-03\r\n"
                                     "20270203-41000000-00000005,D04,2027-02-30\r\n"
                                     "20270203-41000000-00000006,D01,2027.02.03\r\n"
                                     ",D06,2027/02/03\r\n"
                                     "20270203-41000000-00000007,D09,\r\n");

TEST_F(InvoiceImportTest, GoodAndBadRowsAreListedAndNothingChangesUntilApplied) {
    for (const bool cp949 : {true, false}) {
        SCOPED_TRACE(cp949 ? "CP949" : "UTF-8 with its mark");
        execute("Update SH_DISPATCH set TAX_YN = 'N', TAX_NO = ''");
        const QByteArray bytes =
            cp949 ? ToCp949(kFile) : QByteArray("\xEF\xBB\xBF") + kFile.toUtf8();
        const InvoiceImportCheck check = InvoiceImport(dm->ZQuery1).check(ReadSheet(bytes));
        EXPECT_TRUE(check.fileProblem.isEmpty());
        const struct {
            int row;
            QString problem;
        } expected[] = {
            {3, ""},
            {4, "인수증을 받지 않은 후불 배차입니다."},
            {5, "운행완료되지 않은 배차입니다 (운행시작)."},
            {7, "배차번호 [D99]의 배차가 없습니다."},
            {8, "발행일자 [2027-02-30]은(는) 날짜가 아닙니다."},
            {9, "3행과 같은 배차번호입니다."},
            {10, "승인번호가 비어 있습니다."},
            {11, "발행일자가 비어 있습니다."},
        };
        ASSERT_EQ(check.rows.size(), std::size(expected));
        for (size_t at = 0; at < std::size(expected); ++at) {
            SCOPED_TRACE(expected[at].row);
            EXPECT_EQ(check.rows[at].row, expected[at].row);
            EXPECT_EQ(check.rows[at].problem, expected[at].problem);
        }
        EXPECT_EQ(check.usableCount(), 1);
        EXPECT_EQ(check.problemCount(), 7);
        EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TAX_YN = 'Y'"), "0");

        const InvoiceChange applied =
            InvoiceStore(dm->ZQuery1).issueMarks(check.usableMarks(), kNow, "담당자");
        ASSERT_TRUE(applied.changed) << applied.message.toStdString();
        EXPECT_EQ(joined("Select DPID From SH_DISPATCH Where TAX_YN = 'Y'"), "D01");
        EXPECT_EQ(field("D01", "TAX_NO"), "20270203-41000000-00000001");
        EXPECT_EQ(field("D01", "TAX_DATE"), "2027-02-03");
        // Read again, the issued row says so.
        const InvoiceImportCheck again = InvoiceImport(dm->ZQuery1).check(ReadSheet(bytes));
        EXPECT_EQ(again.rows[0].problem, "이미 같은 승인번호로 발행처리된 배차입니다.");
    }
}

TEST_F(InvoiceImportTest, RowsOfAClosedMonthIssuedElsewhereOrNotAnApprovalNumberAreNotUsed) {
    execute("Update SH_DISPATCH set TAX_YN = 'Y', TAX_NO = 'OTHER' Where DPID = 'D04'");
    execute("Update SH_DISPATCH set DISPATCH_DATE = '2026-12-05 09:00:00' Where DPID = 'D01'");
    execute("Insert into SH_CLOSED_MONTH (CLOSE_MONTH, CLOSED_YN) Values ('2026-12', 'Y')");
    const InvoiceImportCheck check =
        InvoiceImport(dm->ZQuery1)
            .check(ReadSheet("배차번호,승인번호,발행일자\n"
                             "D01,202702034100000000000001,2027-02-03\n"
                             "D04,202702034100000000000002,2027-02-03\n"
                             "D06,2027-02-03,2027-02-03\n"));
    ASSERT_EQ(check.rows.size(), 3);
    EXPECT_EQ(check.rows[0].problem, "마감된 2026년 12월의 배차입니다.");
    EXPECT_EQ(check.rows[1].problem, "이미 승인번호 [OTHER]로 발행처리된 배차입니다.");
    EXPECT_EQ(check.rows[2].problem,
              "승인번호 [2027-02-03]은(는) 전자세금계산서 승인번호가 아닙니다.\r" +
                  InvoiceStore::ApprovalNumberRule);
}

TEST_F(InvoiceImportTest, AFileWithoutTheTitleRowIsRefusedWhole) {
    const InvoiceImportCheck check =
        InvoiceImport(dm->ZQuery1).check(ReadSheet("D01,N-1,2027-02-03\nD04,N-2,2027-02-03\n"));
    EXPECT_FALSE(check.fileProblem.isEmpty());
    EXPECT_TRUE(check.rows.isEmpty());
}

TEST(InvoiceImportDates, TheFormsFilesWriteAreRead) {
    const struct {
        const char* text;
        const char* day;
    } cases[] = {
        {"2027-01-31", "2027-01-31"},
        {"20270131", "2027-01-31"},
        {"2027.01.31", "2027-01-31"},
        {"2027/01/31", "2027-01-31"},
        {"2027-01-31 09:30:00", "2027-01-31"},
        {"2027-02-29", ""},
        {"31/01/2027", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvoiceImport::DateOf(c.text), c.day) << c.text;
}

} // namespace
