#include "cargo/forbidden_words.h"
#include "cargo/order_import.h"
#include "cargo/order_imported_files.h"
#include "cargo/order_saving.h"
#include "cargo_fixture.h"
#include "cutting_proxy.h"
#include "platform/failure.h"

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(TEST_FIXTURES_DIR "/sheet/") + QString::fromUtf8(name);
}

// What an import decided for each row: "number: 정상" or "number: title: message".
QStringList Results(const QList<ImportedRow>& rows) {
    QStringList results;
    for (const ImportedRow& row : rows)
        results.append(QString::number(row.number) + QStringLiteral(": ") +
                       (row.refusal
                            ? row.refusal->field + QStringLiteral(": ") + row.refusal->message
                            : QStringLiteral("정상")));
    return results;
}

// The fields of an order that an import fills or stamps, in one line.
QString OrderText(const CargoOrder& order) {
    return QStringList{order.WSD_LoadArea_Tel,
                       order.WSD_LoadArea,
                       order.WSD_LoadArea2,
                       order.WSD_QuitArea,
                       order.WSD_QuitArea2,
                       order.WSD_BIGO,
                       QString::number(order.WSD_AMT, 'f', 0),
                       order.WSD_AccType,
                       order.WSD_TonQty,
                       order.WSD_CarType,
                       order.WSD_Gubun,
                       order.WSD_Width,
                       order.WSD_Gubun2,
                       order.WSD_Load_Method,
                       order.WSD_Load_Gubun,
                       order.WSD_Load_Date,
                       order.WSD_Load_Time,
                       order.WSD_Quit_Method,
                       order.WSD_Quit_Gubun,
                       order.WSD_Quit_Date,
                       order.WSD_Quit_Time,
                       order.WSD_STATE,
                       order.CU_CODE,
                       order.CU_NAME,
                       order.WSD_DATE,
                       order.WS_NEWDATE,
                       order.WS_NEWUSER,
                       QString::number(order.WSD_CNT)}
        .join(u'|');
}

const QString kStamps =
    QStringLiteral("대기중|C000000101|한빛물산|2026-12-13|2026-12-13 10:30:00|한빛물산|1");

class OrderImport : public CargoFixture {
protected:
    QList<ImportedRow> check(const char* fixture) {
        const OrderImportContext context = OrderImportContext::Read(
            dm->ZQuery1, "C000000101", "한빛물산", "02-1234-5678", Clock::now());
        return CheckImportedRows(ReadOrderImportFile(Fixture(fixture)).rows, context);
    }
    // The stored orders in the order they were inserted.
    QStringList storedOrders() {
        QStringList orders;
        OrderStore store(dm->ZQuery1);
        for (const QString& number : joined("Select ZEVNUM From SH_KUVDSALE Order by ZEVNUM")
                                         .split(u'|', Qt::SkipEmptyParts))
            orders.append(OrderText(*store.load(number.toLongLong())));
        return orders;
    }
};

TEST_F(OrderImport, RegistersTheWorkbooksGoodRowsAndRefusesEachBadRowAtItsColumn) {
    const QList<ImportedRow> rows = check("orders.xlsx");
    EXPECT_EQ(
        Results(rows),
        QStringList({"2: 정상", "3: 정상", "4: 상 차 지(주소): 상차지주소를 입력해 주세요",
                     "5: 화주 운임: 화주운임을 입력해 주세요",
                     "6: 화주 운임: 화주운임 [abc]이(가) 금액이 아닙니다",
                     "7: 차 종: 차 종 [트럭]이(가) 코드표에 없습니다",
                     "8: 차량 톤수: 차량 톤수를 선택해 주세요",
                     "9: 상차 날짜: 상차일자 [2026-02-30]은(는) 없는 날짜입니다",
                     "10: 화물 정보: " + ForbiddenWordMessage("불법"),
                     "11: 결재 방식: 결재 방식 [카드]은(는) 인수증, 선착불 중 하나여야 합니다",
                     "12: 상차 시간: 상차 시간 [15:45]은(는) 시각이 아닙니다. 오후3시30분 "
                     "또는 15:30처럼 정시나 30분으로 입력해 주세요",
                     "13: 화주 운임: 수식(=1000*2)은 가져오지 않습니다. 값으로 바꿔 입력해 "
                     "주세요",
                     "14: 하차 날짜: 상차일자가 하차일자보다 늦습니다. 하차일자를 확인해 "
                     "주세요",
                     "15: 정상"}));

    EXPECT_EQ(RegisterImportedRows(dm->ZQuery1, rows, NewBulkSaveKey()), 3);
    EXPECT_EQ(
        storedOrders(),
        QStringList({"051-222-3333|부산 강서구 녹산산단 1로|김해|서울 송파구 문정동|성남|"
                     "파렛트 12개|350000|선착불|5톤|윙바디|독차|1m|왕복|지게차|오늘|2026-12-"
                     "14|오후3시30분|수작업|내일|2026-12-15|오전9시|" +
                         kStamps,
                     "02-1234-5678|인천 남동구 논현동||대전 유성구 봉명동||상자 30개|150000|"
                     "인수증|1톤|카고|독차|1m|긴급|지게차|지금|2026-12-13|오전1시|지게차|당착|"
                     "2026-12-13|오전1시|" +
                         kStamps,
                     "010-9999-8888|광주 북구 첨단||울산 남구 삼산동||냉동식품|80000|인수증|"
                     "2.5톤|냉동탑차|혼적|2.5m|예약|크레인|내일|2026-12-14|오전9시30분|"
                     "호이스트|월착|2026-12-21|오후2시|" +
                         kStamps}));
}

TEST_F(OrderImport, CsvInUtf8AndCp949GiveTheSameOrdersWithQuotedCommasAndLineBreaks) {
    const QList<ImportedRow> utf8 = check("orders_utf8.csv");
    const QList<ImportedRow> cp949 = check("orders_cp949.csv");
    ASSERT_EQ(Results(utf8),
              QStringList({"2: 정상", "3: 정상", "4: 화물 정보: " + ForbiddenWordMessage("마약")}));
    ASSERT_EQ(Results(cp949), Results(utf8));
    for (qsizetype i = 0; i < utf8.size(); ++i)
        EXPECT_EQ(cp949[i].order, utf8[i].order) << i;

    EXPECT_EQ(RegisterImportedRows(dm->ZQuery1, cp949, NewBulkSaveKey()), 2);
    // Without an unloading date a row unloads on its loading day.
    EXPECT_EQ(storedOrders(),
              QStringList({"02-555-1212|서울 중구 을지로 1, 2층||경기 수원시 \"영통\" 물류센터||"
                           "박스 20개\r\n취급주의, 파손주의|1200000|인수증|11톤|탑차|독차|1m|긴급|"
                           "지게차|지금|2026-12-14|오전1시|지게차|당착|2026-12-14|오전1시|" +
                               kStamps,
                           "02-1234-5678|인천 서구 가좌동||부산 사하구||철근, 10톤|95000|인수증|"
                           "1톤|카고|독차|1m|긴급|지게차|지금|2026-12-13|오전1시|지게차|당착|2026-"
                           "12-13|오전1시|" +
                               kStamps}));
}

TEST_F(OrderImport, TheRejectedRowsSheetImportsAgainToTheSameRefusals) {
    const QList<ImportedRow> rows = check("orders.xlsx");
    const QList<QStringList> rejected = RejectedRowsSheet(rows);
    ASSERT_EQ(rejected.size(), 1 + 11);
    EXPECT_EQ(rejected.first().last(), "오류 내용");
    // Row 4 as read: no loading place, unloading in 대전, the charge as the file held it.
    EXPECT_EQ(rejected[1].mid(1, 6), QStringList({"", "", "대전", "", "상자", "1000"}));
    EXPECT_EQ(rejected[1].last(), "상 차 지(주소): 상차지주소를 입력해 주세요");

    // The error file read back: its rows are the rejected ones, refused again for the same
    // reasons, but for the formula, which the file holds as its text.
    QList<SheetRow> sheet;
    for (qsizetype r = 0; r < rejected.size(); ++r) {
        SheetRow row{int(r + 1), {}};
        for (const QString& text : rejected[r])
            row.cells.append(text.isEmpty() ? SheetCell{} : SheetCell{SheetCell::Kind::Text, text});
        sheet.append(row);
    }
    const OrderImportContext context = OrderImportContext::Read(
        dm->ZQuery1, "C000000101", "한빛물산", "02-1234-5678", Clock::now());
    const QList<ImportedRow> again = CheckImportedRows(sheet, context);
    ASSERT_EQ(again.size(), 11);
    qsizetype refused = 0;
    for (const ImportedRow& row : rows) {
        if (!row.refusal)
            continue;
        const ImportedRow& second = again[refused++];
        ASSERT_TRUE(second.refusal.has_value()) << row.number;
        if (row.refusal->message.startsWith(QStringLiteral("수식")))
            EXPECT_EQ(second.refusal->message, "화주운임 [=1000*2]이(가) 금액이 아닙니다");
        else
            EXPECT_EQ(second.refusal->message, row.refusal->message) << row.number;
    }
}

// The store refuses the last good row: none is registered, and the retry of the same attempt
// registers each once.
TEST_F(OrderImport, ARegistrationTheStoreRefusesRegistersNoneOfTheRows) {
    const QList<ImportedRow> rows = check("orders.xlsx");
    refuseWrites("refuse_frozen", "INSERT", "SH_KUVDSALE", "냉동 화물 거부",
                 "NEW.WSD_BIGO = '냉동식품'");
    const QString attempt = NewBulkSaveKey();
    try {
        RegisterImportedRows(dm->ZQuery1, rows, attempt);
        ADD_FAILURE() << "the third order was written";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("냉동 화물 거부")))
            << failure.message().toStdString();
        EXPECT_TRUE(failure.details().contains(QStringLiteral("15행 등록")))
            << failure.details().toStdString();
    }
    allowWrites("refuse_frozen", "SH_KUVDSALE");
    EXPECT_EQ(scalar("Select count(*) From SH_KUVDSALE"), "0");
    EXPECT_EQ(RegisterImportedRows(dm->ZQuery1, rows, attempt), 3);
    EXPECT_EQ(storedOrders().size(), 3);
}

// An import whose answer was lost, registered again by the user who was told it failed, stored
// every row twice. Each order carries the attempt's key and its row's number; the retry of the
// attempt finds them stored, and so does the look-up after a commit whose answer was cut.
TEST_F(OrderImport, ARetryOfAnImportTheStoreTookStoresNothingAgain) {
    const QList<ImportedRow> rows = check("orders.xlsx");
    const QString attempt = NewBulkSaveKey();
    ASSERT_EQ(RegisterImportedRows(dm->ZQuery1, rows, attempt), 3);
    EXPECT_EQ(joined("Select WSD_SAVEKEY From SH_KUVDSALE Order by ZEVNUM"),
              QStringList({attempt + "-2", attempt + "-3", attempt + "-15"}).join(u'|'));
    EXPECT_EQ(RegisterImportedRows(dm->ZQuery1, rows, attempt), 3)
        << "the retry is told the rows are stored";
    EXPECT_EQ(storedOrders().size(), 3);

    if (!TestsRunOnPostgres())
        return;
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});
    proxy.cutAfterServerSays("COMMIT");
    EXPECT_EQ(RegisterImportedRows(dm->ZQuery1, rows, NewBulkSaveKey()), 3);
    EXPECT_EQ(proxy.cuts(), 1);
    EXPECT_EQ(storedOrders().size(), 6);
}

TEST_F(OrderImport, RefusesATitleRowWithoutTheTemplatesTitlesOrWithOneTwice) {
    const OrderImportContext context = OrderImportContext::Read(
        dm->ZQuery1, "C000000101", "한빛물산", "02-1234-5678", Clock::now());
    const struct {
        QList<SheetRow> rows;
        QString refusal;
    } cases[] = {
        {{}, "파일에 가져올 행이 없습니다."},
        {{{1, {{SheetCell::Kind::Text, "주소"}, {SheetCell::Kind::Text, "금액"}}}},
         "첫 행에서 양식의 제목을 찾지 못했습니다.\r'양식 받기'로 받은 양식의 제목 행을 그대로 "
         "두고 입력해 주세요."},
        {{{1, {{SheetCell::Kind::Text, "화물 정보"}, {SheetCell::Kind::Text, "화물정보"}}}},
         "첫 행에 제목 [화물정보]이(가) 두 번 있습니다. 하나만 남겨 주세요."},
    };
    for (const auto& refused : cases) {
        try {
            CheckImportedRows(refused.rows, context);
            ADD_FAILURE() << refused.refusal.toStdString();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), refused.refusal);
        }
    }
}

TEST_F(OrderImport, TheTemplateImportsAsOneGoodOrder) {
    const OrderImportContext context = OrderImportContext::Read(
        dm->ZQuery1, "C000000101", "한빛물산", "02-1234-5678", Clock::now());
    const QList<QStringList> workbook = OrderImportTemplate(context);
    ASSERT_EQ(workbook.size(), 2);
    QList<SheetRow> sheet;
    for (qsizetype r = 0; r < workbook.size(); ++r) {
        SheetRow row{int(r + 1), {}};
        for (const QString& text : workbook[r])
            row.cells.append(
                {text.isEmpty() ? SheetCell::Kind::Empty : SheetCell::Kind::Text, text});
        sheet.append(row);
    }
    const QList<ImportedRow> rows = CheckImportedRows(sheet, context);
    EXPECT_EQ(Results(rows), QStringList({"2: 정상"}));
    EXPECT_EQ(rows.first().order.WSD_CarType, "카고");
    EXPECT_EQ(rows.first().order.WSD_TonQty, "1톤");
    EXPECT_EQ(rows.first().order.WSD_Load_Date, "2026-12-14");
}

// The imported files live in the local layout file, per shipper, by their bytes.
TEST_F(OrderImport, AFileImportedBeforeIsKnownByItsContentForItsShipper) {
    Query local(dm->SQLITEDB);
    dm->SQLITEDB.setSettings({folder.path("DATA/KUVENV.db3"), {}, {}, {}, 0});
    dm->SQLITEDB.open();
    ImportedOrderFiles files(local);
    const QByteArray hash = ReadOrderImportFile(Fixture("orders_utf8.csv")).hash;
    EXPECT_FALSE(files.find(hash, "C000000101"));
    files.remember({hash, "C000000101", "orders_utf8.csv", 2, "2026-12-13 10:30:00"});
    const std::optional<ImportedOrderFile> found = files.find(hash, "C000000101");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->orderCount, 2);
    EXPECT_EQ(found->importedAt, "2026-12-13 10:30:00");
    EXPECT_FALSE(files.find(hash, "C000000102"));
    EXPECT_FALSE(files.find(ReadOrderImportFile(Fixture("orders_cp949.csv")).hash, "C000000101"));
}

} // namespace
