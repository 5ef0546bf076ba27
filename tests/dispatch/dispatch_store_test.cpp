// Writing a dispatch: the checks in their order with their messages, the weight limit, the key,
// the row as written and read back, ETC_DATA, what a truck and its order take, the recent
// lists, the commands that open the entry panel and its countdown.
#include "dispatch/billing_clients.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/unsettled_saves.h"
#include "platform/failure.h"
#include "search_fixture.h"
#include "valid_entry.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 5, 9));

// Truck T1 of the entries is a shared one: each save loads it beside the loads it carries, as
// a user answering the question with OK does.
class DispatchStoreTest : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        addTruck("T1", "MIX_TYPE = '002'");
    }
    // One press of "차주전송", a question not answered.
    DispatchResult saveOnce(const DispatchEntry& entry) {
        return DispatchStore(dm->ZQuery1).save(entry, {"", "배차담당"}, counter, kNow);
    }
    DispatchResult save(DispatchEntry entry) {
        DispatchResult result;
        do {
            if (result.ask)
                entry.acceptedLoads = result.ask->DPIDs;
            result = saveOnce(entry);
        } while (result.ask);
        return result;
    }
    int dispatches() { return scalar("Select count(*) From SH_DISPATCH").toInt(); }

    qint32 counter = 0;
};

TEST(DispatchChecks, FirstFailingCheckInOrder) {
    struct Case {
        const char* name;
        DispatchEntry entry;
        QString forbiddenWord;
        QString message;
        DispatchField field;
    };
    auto with = [](auto change) {
        DispatchEntry entry = ValidEntry();
        change(entry);
        return entry;
    };
    const QString forbidden =
        "화물정보에 [마약] 금지어가 포함되어 차주전송할 수 없습니다.\r(영문의 "
        "경우 대소문자 구분합니다.)\r확인 부탁 드립니다.";
    const QString overweight = "화물중량이 거래처등록의 차량톤수 * 1.1을 초과되어 차주전송할 수 "
                               "없습니다.\r확인 부탁 드립니다.";
    const QList<Case> cases = {
        {"forbidden word before weight 0", with([](DispatchEntry& e) { e.weight = 0; }), "마약",
         forbidden, DispatchField::None},
        {"weight 0", with([](DispatchEntry& e) { e.weight = 0; }), "", "화물중량을 입력해 주세요",
         DispatchField::None},
        {"negative weight", with([](DispatchEntry& e) { e.weight = -10; }), "",
         "화물중량을 입력해 주세요", DispatchField::None},
        {"weight above the limit", with([](DispatchEntry& e) { e.weight = 5501; }), "", overweight,
         DispatchField::None},
        {"charges cancel out", with([](DispatchEntry& e) {
             e.freight = 100000;
             e.commission = -100000;
         }),
         "", "운송료 또는 수수료를 입력 하셔야 합니다.", DispatchField::Freight},
        {"no charge, detailed tab", with([](DispatchEntry& e) {
             e.freight = 0;
             e.commission = 0;
             e.detailed = true;
         }),
         "", "운송료 또는 수수료를 입력 하셔야 합니다.", DispatchField::Freight},
        {"blank cargo text", with([](DispatchEntry& e) { e.cargoText = " \t "; }), "",
         "화물정보는 필수 입력 사항 입니다.", DispatchField::CargoText},
        {"empty cargo text, detailed tab", with([](DispatchEntry& e) {
             e.cargoText.clear();
             e.detailed = true;
         }),
         "", "화물정보는 필수 입력 사항 입니다.", DispatchField::CargoText},
        {"everything missing: the weight first", with([](DispatchEntry& e) {
             e.weight = 0;
             e.freight = 0;
             e.commission = 0;
             e.cargoText.clear();
         }),
         "", "화물중량을 입력해 주세요", DispatchField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DispatchCheck> check = ValidateDispatch(c.entry, 5500, c.forbiddenWord);
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->message, c.message);
        EXPECT_EQ(check->field, c.field);
    }
    // Passing entries: charge 0 with a commission; exactly at the limit.
    EXPECT_FALSE(ValidateDispatch(with([](DispatchEntry& e) {
                                      e.freight = 0;
                                      e.commission = 5000;
                                  }),
                                  5500, ""));
    EXPECT_FALSE(ValidateDispatch(with([](DispatchEntry& e) { e.weight = 5500; }), 5500, ""));
}

TEST(DispatchChecks, WeightLimitOfTheTonnage) {
    const std::pair<const char*, double> cases[] = {
        {"추레라", 25000}, {"5톤", 5500}, {"3.5톤", 3850}, {"25축", 27500},
        {"", 0},           {"톤", 0},     {"005", 5500},   {" 8톤 ", 8800}};
    for (const auto& [tonnage, limit] : cases)
        EXPECT_NEAR(WeightLimitOf(QString::fromUtf8(tonnage)), limit, 1e-6) << tonnage;
    // Not a number once "톤" and "축" are gone; "추레라" only when exactly so written.
    for (const char* tonnage : {"1톤트럭", "추레라 ", "5t"})
        EXPECT_THROW(WeightLimitOf(QString::fromUtf8(tonnage)), Failure) << tonnage;
}

TEST(DispatchChecks, CommandsThatOpenThePanel) {
    struct Case {
        bool responsibilityCommand, hasRows, rowResponsible;
        DispatchPress expected;
    };
    const QString useResponsibility = "책임배차 입니다. 책임배차확정 버튼을 클릭하세요.";
    const QString useOrdinary = "공차배차 입니다. 공차배차확정 버튼을 클릭하세요.";
    const Case cases[] = {
        {false, false, false, {false, "배차확정할 데이타가 없습니다."}},
        {true, false, true, {false, "배차확정할 데이타가 없습니다."}},
        {false, true, false, {true, ""}},
        {false, true, true, {false, useResponsibility}},
        {true, true, true, {true, ""}},
        {true, true, false, {false, useOrdinary}},
    };
    for (const Case& c : cases) {
        const DispatchPress press =
            PressDispatchCommand(c.responsibilityCommand, c.hasRows, c.rowResponsible);
        EXPECT_EQ(press.open, c.expected.open);
        EXPECT_EQ(press.message, c.expected.message);
    }
}

TEST(DispatchChecks, CountdownOfThirtyMinutes) {
    const QDateTime opened(QDate(2026, 12, 13), QTime(23, 50, 0));
    const std::pair<int, int> cases[] = {{0, 1800}, {1, 1799},  {1799, 1},  {1800, 0},
                                         {1801, 0}, {86400, 0}, {-30, 1800}};
    for (const auto& [elapsed, left] : cases) {
        EXPECT_EQ(DispatchCountdown::SecondsLeft(opened, opened.addSecs(elapsed)), left) << elapsed;
        EXPECT_EQ(DispatchCountdown::Expired(opened, opened.addSecs(elapsed)), left == 0);
    }
    EXPECT_EQ(DispatchCountdown::TimedOut,
              "배차지연시간 30분이 경과되어 배차확정 화면을 종료 합니다.");
}

TEST_F(DispatchStoreTest, WritesTheRowAndReadsItBack) {
    DispatchEntry entry = ValidEntry();
    entry.responsible = true;
    entry.payOnDelivery = false;
    const DispatchResult result = save(entry);
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.DPID, "SDIS2026121314050901");
    EXPECT_EQ(result.DISPATCH_DATE, "2026-12-13 14:05:09");
    EXPECT_EQ(counter, 1);

    const std::optional<DispatchRecord> stored = DispatchStore(dm->ZQuery1).load(result.DPID);
    ASSERT_TRUE(stored);
    DispatchRecord expected;
    expected.ZEVNUM = stored->ZEVNUM;
    expected.DPID = "SDIS2026121314050901";
    expected.CUST_NAME = "한빛물산";
    expected.DRV_CLCODE = "0000114640"; // the owner of the truck, not the empty billing code
    expected.TRECODE = "T1";
    expected.STATUS = "50";
    expected.DISPATCH_TYPE = "001";
    expected.START_POI = "서울 강서구 공항대로 1";
    expected.TRANS_INFO = "파레트 10개";
    expected.DISPATCH_DATE = "2026-12-13 14:05:09";
    expected.CAR_NO = "경기91사5678"; // looked up by the owner's code
    expected.DRV_TEL = "010-3000-2000";
    expected.ACC_TYPE = "001";
    expected.TRANS_AMT = 150000;
    expected.COMM_AMT = 5000;
    expected.TRE_AMT = 150000;
    expected.RECEIVE_YN = "N";
    expected.TAX_YN = "N";
    expected.DEL_YN = "N";
    expected.WS_NEWDATE = expected.WS_EDTDATE = "2026-12-13 14:05:09";
    expected.WS_NEWUSER = expected.WS_EDTUSER = expected.USERNAME = "배차담당";
    expected.START_PIC_TITLE = "한빛물산 물류센터";
    expected.START_PIC_NAME = "최과장";
    expected.START_PIC_TEL = "02-1234-5679";
    expected.START_PIC_ADDRESS = "서울 강서구 공항대로 1";
    expected.RESPON_YN = true;
    expected.ETC_DATA = "{\"START_PIC_TITLE\":\"한빛물산 물류센터\",\"START_PIC_NAME\":\"최과장\","
                        "\"START_PIC_TEL\":\"02-1234-5679\",\"START_PIC_ADDRESS\":\"서울 강서구 "
                        "공항대로 1\",\"END_PIC_TITLE\":\"\",\"END_PIC_NAME\":\"\",\"END_PIC_TEL\":"
                        "\"\",\"END_PIC_ADDRESS\":\"\",\"CUST_NAME\":\"한빛물산\"}";
    EXPECT_EQ(*stored, expected);
}

TEST_F(DispatchStoreTest, DetailedTabWritesTheUnloadingSide) {
    DispatchEntry entry = ValidEntry();
    entry.detailed = true;
    entry.endTitle = "부산 창고";
    entry.endName = "정대리";
    entry.endTel = "051-000-0000";
    entry.endAddress = "부산 강서구";
    entry.billingName = "한빛물산";
    const DispatchRecord written = *DispatchStore(dm->ZQuery1).load(save(entry).DPID);
    EXPECT_EQ(written.END_POI, "부산 강서구");
    EXPECT_EQ(written.END_PIC_TITLE, "부산 창고");
    EXPECT_EQ(written.END_PIC_TEL, "051-000-0000");
    EXPECT_EQ(written.ACC_TYPE, "002");
    EXPECT_EQ(written.CLCODE, "C000000101");

    // The simple tab ignores an unloading side the window may still hold.
    entry.detailed = false;
    const DispatchRecord simple = *DispatchStore(dm->ZQuery1).load(save(entry).DPID);
    EXPECT_EQ(simple.END_POI, "");
    EXPECT_EQ(simple.END_PIC_NAME, "");
    EXPECT_EQ(simple.CLCODE, "") << "the simple tab has no billing customer";
}

TEST_F(DispatchStoreTest, EtcDataIsValidJsonWhateverIsTyped) {
    DispatchEntry entry = ValidEntry();
    entry.custName = "\"큰따옴표\" 상사";
    entry.startTitle = "역슬래시 \\ 상회";
    entry.startName = "줄\r\n바꿈\t탭";
    entry.startTel = "{\"x\":1}";
    const DispatchRecord written = *DispatchStore(dm->ZQuery1).load(save(entry).DPID);

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(written.ETC_DATA.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << written.ETC_DATA.toStdString();
    const QJsonObject object = document.object();
    EXPECT_EQ(object.size(), 9);
    EXPECT_EQ(object["CUST_NAME"].toString(), entry.custName);
    EXPECT_EQ(object["START_PIC_TITLE"].toString(), entry.startTitle);
    EXPECT_EQ(object["START_PIC_NAME"].toString(), entry.startName);
    EXPECT_EQ(object["START_PIC_TEL"].toString(), entry.startTel);
    // The members in their order, without blanks between them.
    EXPECT_TRUE(written.ETC_DATA.startsWith("{\"START_PIC_TITLE\":"));
    EXPECT_TRUE(written.ETC_DATA.contains("\",\"START_PIC_NAME\":\""));
    EXPECT_TRUE(written.ETC_DATA.endsWith(",\"CUST_NAME\":\"\\\"큰따옴표\\\" 상사\"}"));
}

TEST_F(DispatchStoreTest, RefusalsWriteNothing) {
    DispatchEntry entry = ValidEntry();
    entry.weight = 0;
    entry.cargoText = "마약 운송";
    DispatchResult result = save(entry);
    EXPECT_FALSE(result.written);
    ASSERT_TRUE(result.refused);
    EXPECT_TRUE(result.refused->message.startsWith("화물정보에 [마약] 금지어가"));

    entry = ValidEntry();
    entry.cargoText.clear(); // passes the word and weight checks, then is refused
    result = save(entry);
    ASSERT_TRUE(result.refused);
    EXPECT_EQ(result.refused->message, "화물정보는 필수 입력 사항 입니다.");

    entry = ValidEntry();
    entry.tonnage = "1톤트럭";
    EXPECT_THROW(save(entry), Failure);

    EXPECT_EQ(dispatches(), 0);
    EXPECT_EQ(counter, 0);
}

TEST_F(DispatchStoreTest, TrailerCarriesUpTo25000Kilograms) {
    DispatchEntry entry = ValidEntry();
    entry.tonnage = "추레라";
    entry.weight = 25000;
    EXPECT_TRUE(save(entry).written);
    entry.weight = 25000.001;
    const DispatchResult refused = save(entry);
    ASSERT_TRUE(refused.refused);
    EXPECT_TRUE(refused.refused->message.startsWith("화물중량이 거래처등록의 차량톤수"));
    EXPECT_EQ(dispatches(), 1);
}

TEST_F(DispatchStoreTest, KeysWithinOneSecondDifferByTheCounter) {
    EXPECT_EQ(save(ValidEntry()).DPID, "SDIS2026121314050901");
    EXPECT_EQ(save(ValidEntry()).DPID, "SDIS2026121314050902");

    // Another window took this second's next key first: the save moves on.
    addDispatch("SDIS2026121314050903", "2026-12-13 14:05:09");
    EXPECT_EQ(save(ValidEntry()).DPID, "SDIS2026121314050904");
    EXPECT_EQ(counter, 4);

    counter = 99;
    EXPECT_EQ(save(ValidEntry()).DPID, "SDIS20261213140509100");
    EXPECT_EQ(dispatches(), 5);
}

TEST_F(DispatchStoreTest, DispatchRefersToTheTruckThePanelWasOpenedFor) {
    addTruck("T2", "CLCODE = '0000114641'");
    // The panel opened on T1; the user then clicked T2 in the list. The entry keeps T1.
    DispatchEntry entry = ValidEntry();
    const DispatchRecord written = *DispatchStore(dm->ZQuery1).load(save(entry).DPID);
    EXPECT_EQ(written.TRECODE, "T1");
    EXPECT_EQ(written.DRV_CLCODE, "0000114640");
    EXPECT_EQ(written.CAR_NO, "경기91사5678");
    // The truck record itself is not changed by a dispatch.
    EXPECT_EQ(scalar("Select STATUS From SH_TREINFO Where TRECODE = 'T1'"), "20");
}

// A whole truck ("독차", or a kind the code table does not call "혼적") takes one live
// dispatch: a second was written beside it before, two trucks booked for one load.
TEST_F(DispatchStoreTest, WholeTruckTakesOneLiveDispatchAndNamesItWhenRefusing) {
    addTruck("W1");
    DispatchEntry entry = ValidEntry();
    entry.TRECODE = "W1";
    const DispatchResult first = saveOnce(entry);
    ASSERT_TRUE(first.written);
    const QString carried = "[" + first.DPID + "] %1 - 한빛물산 / 파레트 10개";
    struct Case {
        const char* state; // of the first dispatch
        QString refusal;   // of a second one; empty: written
    } cases[] = {{"50", DispatchMessages::TruckHeld(carried.arg("배차확정"))},
                 {"60", DispatchMessages::TruckHeld(carried.arg("운행시작"))},
                 {"90", {}},
                 {"99", {}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        execute(QStringLiteral("Update SH_DISPATCH set STATUS = '%1' Where DPID = '%2'")
                    .arg(test.state, first.DPID));
        // Agreeing to share changes nothing for a whole truck.
        entry.acceptedLoads = {first.DPID};
        const DispatchResult second = saveOnce(entry);
        if (test.refusal.isEmpty()) {
            EXPECT_TRUE(second.written);
            execute("Delete From SH_DISPATCH Where DPID = '" + second.DPID + "'");
        } else {
            ASSERT_TRUE(second.refused);
            EXPECT_EQ(second.refused->message, test.refusal);
            EXPECT_EQ(dispatches(), 1);
        }
    }
    execute("Update SH_TREINFO set MIX_TYPE = '' Where TRECODE = 'W1'");
    execute("Update SH_DISPATCH set STATUS = '50' Where DPID = '" + first.DPID + "'");
    EXPECT_TRUE(saveOnce(entry).refused) << "a truck of no kind is a whole one";
    EXPECT_EQ(dispatches(), 1);
}

TEST_F(DispatchStoreTest, SharedTruckAsksNamingTheLoadsItCarriesBeforeTakingAnother) {
    const DispatchResult first = saveOnce(ValidEntry());
    ASSERT_TRUE(first.written);
    addDispatch("OLD", "2026-12-12 10:00:00", "STATUS = '99'"); // cancelled: carries nothing

    DispatchEntry entry = ValidEntry();
    entry.cargoText = "상자 3개";
    const DispatchResult asked = saveOnce(entry);
    EXPECT_FALSE(asked.written);
    ASSERT_TRUE(asked.ask);
    EXPECT_EQ(asked.ask->DPIDs, QStringList{first.DPID});
    EXPECT_EQ(asked.ask->text, DispatchMessages::ShareTruck(
                                   {"[" + first.DPID + "] 배차확정 - 한빛물산 / 파레트 10개"}));
    EXPECT_EQ(dispatches(), 2);
    EXPECT_EQ(counter, 1) << "a question takes no key";

    entry.acceptedLoads = asked.ask->DPIDs;
    const DispatchResult second = saveOnce(entry);
    ASSERT_TRUE(second.written);

    // Agreed to the first load only: the truck took the second meanwhile, so it asks again.
    const DispatchResult again = saveOnce(entry);
    ASSERT_TRUE(again.ask);
    EXPECT_EQ(again.ask->DPIDs, QStringList({first.DPID, second.DPID}));
    EXPECT_TRUE(again.ask->text.contains("[" + second.DPID + "] 배차확정 - 한빛물산 / 상자 3개"));
    EXPECT_EQ(dispatches(), 3);
}

// "차주전송" went through while the shipper had cancelled the order, or the truck had been
// withdrawn, meanwhile: the dispatch now checks both in its unit.
TEST_F(DispatchStoreTest, DispatchIsWrittenOnlyForAnActiveTruckOfADispatchingOrder) {
    struct Case {
        const char* name;
        const char* truck;      // changes of the truck; "gone": no truck record
        const char* orderState; // of the order the truck was posted from; "" none, "deleted"
        QString refusal;        // "%1" the order's number; empty: written
    } cases[] = {
        {"truck of no order", "", "", {}},
        {"order dispatching", "", "배차중", {}},
        {"order cancelled", "", "대기중", DispatchMessages::OrderMoved("%1", "대기중")},
        {"order deleted", "", "deleted", DispatchMessages::OrderDeleted("%1")},
        {"truck withdrawn", "ACTIVE_YN = 'N'", "배차중", DispatchMessages::TruckWithdrawn},
        {"truck deleted", "DEL_YN = 'Y'", "", DispatchMessages::TruckWithdrawn},
        {"truck gone", "gone", "", DispatchMessages::TruckWithdrawn},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString trecode = QStringLiteral("C%1").arg(++index);
        QString order;
        if (*test.orderState) {
            const bool deleted = QString(test.orderState) == "deleted";
            order = QString::number(addOrder("2026-12-13", deleted ? "배차중" : test.orderState));
            if (deleted)
                execute("Delete From SH_KUVDSALE Where ZEVNUM = " + order);
        }
        if (QString(test.truck) != "gone")
            addTruck(trecode, "SHCODE = '" + order + "'" +
                                  (*test.truck ? ", " + QString(test.truck) : QString()));
        DispatchEntry entry = ValidEntry();
        entry.TRECODE = trecode;
        const int before = dispatches();
        const DispatchResult result = saveOnce(entry);
        if (test.refusal.isEmpty()) {
            EXPECT_TRUE(result.written);
            continue;
        }
        ASSERT_TRUE(result.refused);
        EXPECT_EQ(result.refused->message,
                  test.refusal.contains("%1") ? test.refusal.arg(order) : test.refusal);
        EXPECT_EQ(dispatches(), before);
    }
}

// The save of before whose commit this workstation never heard back about, and so retried: it
// finds its own row and says it was written.
TEST_F(DispatchStoreTest, RetryOfADispatchWhoseOutcomeWasUnknownFindsTheUsersOwn) {
    addTruck("W1");
    DispatchEntry entry = ValidEntry();
    entry.TRECODE = "W1";
    const DispatchResult first = saveOnce(entry);
    ASSERT_TRUE(first.written);
    UnsettledSaves::Add(first.DPID);
    const DispatchResult retried = saveOnce(entry);
    EXPECT_TRUE(retried.written);
    EXPECT_EQ(retried.DPID, first.DPID);
    EXPECT_EQ(dispatches(), 1);
    // Settled now: one more is refused as the truck's load.
    EXPECT_TRUE(saveOnce(entry).refused);
}

// The detailed tab's required billing customer was stored nowhere.
TEST_F(DispatchStoreTest, DetailedTabTakesOnlyARegisteredBillingCustomer) {
    execute("Insert into CLIENT (CLCODE, CLNAME) Values ('C000000201', '중복상사')");
    execute("Insert into CLIENT (CLCODE, CLNAME) Values ('C000000202', '중복상사')");
    struct Case {
        const char* name;
        const char* code; // picked by "검색" or "추가"
        QString refusal;  // empty: written
        const char* stored;
    } cases[] = {
        {"", "", DispatchMessages::NoBilling, ""},
        {"없는상사", "", DispatchMessages::UnknownBilling("없는상사"), ""},
        {" 한빛물산 ", "", {}, "C000000101"},
        {"한빛물산", "C000000101", {}, "C000000101"},
        {"한빛물산", "C000000202", {}, "C000000101"}, // a code of another name is not taken
        {"중복상사", "", DispatchMessages::AmbiguousBilling("중복상사"), ""},
        {"중복상사", "C000000202", {}, "C000000202"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.name) + "/" + test.code);
        DispatchEntry entry = ValidEntry();
        entry.detailed = true;
        entry.billingName = test.name;
        entry.billingCode = test.code;
        const DispatchResult result = save(entry);
        if (!test.refusal.isEmpty()) {
            ASSERT_TRUE(result.refused);
            EXPECT_EQ(result.refused->message, test.refusal);
            EXPECT_EQ(result.refused->field, DispatchField::Billing);
            continue;
        }
        ASSERT_TRUE(result.written);
        EXPECT_EQ(DispatchStore(dm->ZQuery1).load(result.DPID)->CLCODE, test.stored);
    }
}

TEST_F(DispatchStoreTest, BillingCustomersAreSearchedAndRegisteredUnderTheNextCode) {
    BillingClients clients(dm->ZQuery1);
    EXPECT_EQ(clients.search("빛").value(0).CLCODE, "C000000101");
    EXPECT_TRUE(clients.search("없는").isEmpty());
    const BillingClient added = clients.add(" 새한물류 ");
    EXPECT_EQ(added, (BillingClient{"C000000102", "새한물류", ""}));
    EXPECT_EQ(clients.add("새한물류"), added) << "a name registered once";
    EXPECT_EQ(clients.named("새한물류"), QList<BillingClient>{added});
    // Another workstation took the next code meanwhile: the registration moves on.
    execute("Insert into CLIENT (CLCODE, CLNAME) Values ('C000000103', '먼저')");
    EXPECT_EQ(clients.add("다음상사").CLCODE, "C000000104");
    EXPECT_EQ(BillingClients::NextCode(""), "C000000001");
}

TEST_F(DispatchStoreTest, RecentCompaniesAndCargoTexts) {
    for (int i = 1; i <= 12; ++i)
        addDispatch(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("2026-12-%1 10:00:00").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("START_PIC_TITLE = '상호%1', TRANS_INFO = '화물%1'").arg(i));
    addDispatch("E1", "2026-12-30 10:00:00", "START_PIC_TITLE = ''"); // no company: never listed
    addDispatch("O1", "2026-12-31 10:00:00", "SUCODE = '07', START_PIC_TITLE = '남의상호'");
    // A later change counts over the creation.
    execute("Update SH_DISPATCH set WS_EDTDATE = '2026-12-29 00:00:00' Where DPID = 'D01'");

    DispatchStore store(dm->ZQuery1);
    const QList<RecentCompany> companies = store.recentCompanies("");
    ASSERT_EQ(companies.size(), 10);
    EXPECT_EQ(companies[0].title, "상호1");
    EXPECT_EQ(companies[1].title, "상호12");
    EXPECT_EQ(companies[9].title, "상호4");
    EXPECT_EQ(companies[0].name, "최과장");
    EXPECT_EQ(companies[0].tel, "02-1234-5679");

    const QStringList texts = store.recentCargoTexts("");
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[0], "화물1");
    EXPECT_EQ(texts[1], "화물12");

    // The administrator sees every company's dispatches.
    EXPECT_EQ(store.recentCompanies("99")[0].title, "남의상호");
    EXPECT_EQ(store.recentCargoTexts("07"), QStringList({"파레트"}));
}

} // namespace
