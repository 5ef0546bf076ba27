// Registering an order again on other days, without its dialog: the days of the rules, the
// orders a repeat makes and the one unit of work that writes them.
#include "cargo/forbidden_words.h"
#include "cargo/order_repeat.h"
#include "cargo/order_saving.h"
#include "cargo_fixture.h"
#include "cutting_proxy.h"
#include "platform/failure.h"

#include <QRegularExpression>

namespace {

QList<QDate> Dates(const QStringList& texts) {
    QList<QDate> dates;
    for (const QString& text : texts)
        dates.append(QDate::fromString(text, Qt::ISODate));
    return dates;
}

QStringList Texts(const QList<QDate>& dates) {
    QStringList texts;
    for (const QDate& date : dates)
        texts.append(date.toString(Qt::ISODate));
    return texts;
}

// The clock of CargoFixture stands on Sunday 2026-12-13.
const QDate kToday(2026, 12, 13);

TEST(RepeatRules, DaysAfterTheOrdersDateUpToTheEndAndNoneBeforeToday) {
    const struct {
        const char* name;
        RepeatRule rule;
        const char* orderDate; // 2026-12-30 is a Wednesday
        const char* until;
        QStringList expected;
    } cases[] = {
        {"every Wednesday across the year's end",
         RepeatRule::SameWeekday,
         "2026-12-30",
         "2027-01-27",
         {"2027-01-06", "2027-01-13", "2027-01-20", "2027-01-27"}},
        {"weekdays across the year's end skip the weekend",
         RepeatRule::Weekdays,
         "2026-12-30",
         "2027-01-05",
         {"2026-12-31", "2027-01-01", "2027-01-04", "2027-01-05"}},
        {"an order of the past repeats from today on",
         RepeatRule::SameWeekday,
         "2026-11-04",
         "2026-12-31",
         {"2026-12-16", "2026-12-23", "2026-12-30"}},
        {"weekdays from Friday past a Sunday today",
         RepeatRule::Weekdays,
         "2026-12-11",
         "2026-12-15",
         {"2026-12-14", "2026-12-15"}},
        {"an end before the next such day",
         RepeatRule::SameWeekday,
         "2026-12-30",
         "2027-01-05",
         {}},
        {"an end before the order's date", RepeatRule::Weekdays, "2026-12-30", "2026-12-20", {}},
        {"an order date that is no date", RepeatRule::Weekdays, "2026-13-01", "2027-01-05", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(RepeatRuleDates(c.rule, c.orderDate, kToday,
                                        QDate::fromString(c.until, Qt::ISODate))),
                  c.expected)
            << c.name;
}

TEST(RepeatRules, DaysThatCannotBeRepeatedOnAreRefusedWithTheReason) {
    QList<QDate> tooMany;
    for (int day = 0; day <= kMostRepeatedOrders; ++day)
        tooMany.append(kToday.addDays(day));
    const QList<QDate> most = tooMany.mid(1);
    const struct {
        const char* name;
        const char* orderDate;
        QList<QDate> dates;
        QString refusal; // empty: allowed
    } cases[] = {
        {"none chosen", "2026-12-01", {}, "반복등록할 날짜를 선택해 주세요."},
        {"yesterday among them", "2026-12-01", Dates({"2026-12-20", "2026-12-12"}),
         "지난 날짜(2026-12-12)에는 반복등록할 수 없습니다.\r오늘(2026-12-13)부터의 날짜를 선택해 "
         "주세요."},
        {"today", "2026-12-01", Dates({"2026-12-13"}), ""},
        {"the most in one repeat", "2026-12-01", most, ""},
        {"one more than the most", "2026-12-01", tooMany,
         "한 번에 100건까지 반복등록할 수 있습니다. (선택한 날짜 101일)"},
        {"a day chosen twice counts once", "2026-12-01", most + most.mid(0, 1), ""},
        {"an order date that is no date", "", Dates({"2026-12-20"}),
         "화물의 상차일자()가 날짜가 아니어서 반복등록할 수 없습니다."},
    };
    for (const auto& c : cases) {
        CargoOrder source = TestOrder(c.orderDate);
        const std::optional<QString> refusal = RefuseRepeatDates(source, c.dates, kToday);
        EXPECT_EQ(refusal.value_or(QString()), c.refusal) << c.name;
    }
}

// The schedule moves with the order's date, over a month's and a year's end too.
TEST(RepeatRules, TheOrdersMoveTheirScheduleDatesByTheSameDaysAndAreStampedAsACopy) {
    CargoOrder source = TestOrder("2026-12-30", "배차중");
    source.ZEVNUM = 41;
    source.WSD_Load_Date = "2026-12-30";
    source.WSD_Quit_Date = "2026-12-31";
    source.WS_NEWDATE = "2026-12-01 09:00:00";
    source.WS_NEWUSER = "예전 담당";
    source.SU_NAME = "대한주선";
    source.SU_TEL = "02-555-0101";
    source.SU_SelectTime = "2026-12-01 10:00:00";
    const QDateTime now(kToday, QTime(10, 30, 0));
    const QList<CargoOrder> orders = RepeatedOrders(
        source, Dates({"2027-01-02", "2026-12-31", "2027-01-02"}), "C000000101", "한빛물산", now);
    ASSERT_EQ(orders.size(), 2);
    const struct {
        const char* date;
        const char* loadDate;
        const char* quitDate;
    } expected[] = {{"2026-12-31", "2026-12-31", "2027-01-01"},
                    {"2027-01-02", "2027-01-02", "2027-01-03"}};
    for (int i = 0; i < 2; ++i) {
        CargoOrder wanted = source;
        wanted.ZEVNUM = 0;
        wanted.SU_NAME.clear();
        wanted.SU_TEL.clear();
        wanted.SU_SelectTime.clear();
        wanted.WSD_DATE = expected[i].date;
        wanted.WSD_Load_Date = expected[i].loadDate;
        wanted.WSD_Quit_Date = expected[i].quitDate;
        wanted.WSD_STATE = "대기중";
        wanted.CU_CODE = "C000000101";
        wanted.WS_NEWDATE = wanted.WS_EDTDATE = "2026-12-13 10:30:00";
        wanted.WS_NEWUSER = wanted.WS_EDTUSER = "한빛물산";
        EXPECT_EQ(orders[i], wanted) << expected[i].date;
    }

    source.WSD_Quit_Date = "미정";
    EXPECT_EQ(RepeatedOrder(source, QDate(2027, 1, 2), "C000000101", "한빛물산", now).WSD_Quit_Date,
              "미정")
        << "a schedule date that is no date is not made up";
}

class RepeatOrderTest : public CargoFixture {
protected:
    const QDateTime now{kToday, QTime(10, 30, 0)};

    std::optional<OrderCheck> repeat(const CargoOrder& source, const QStringList& dates,
                                     const QString& attempt = NewBulkSaveKey()) {
        return RepeatOrder(dm->ZQuery1, source, Dates(dates), "C000000101", "한빛물산", now,
                           attempt);
    }
    QString orders() { return scalar("Select count(*) From SH_KUVDSALE"); }
    // A column of the orders after `number`, in date order, joined by "|".
    QString after(qint64 number, const QString& column) {
        return joined(
            QStringLiteral("Select %1 From SH_KUVDSALE Where ZEVNUM > %2 Order by WSD_DATE")
                .arg(column)
                .arg(number));
    }
};

TEST_F(RepeatOrderTest, RegistersOneWaitingOrderPerDayWithItsScheduleMoved) {
    const qint64 source =
        addOrder("2026-12-30", "배차중", "C000000101",
                 "WSD_Quit_Date = '2026-12-31', WSD_Load_Gubun = '오늘', SU_NAME = '대한주선'");
    const CargoOrder stored = *OrderStore(dm->ZQuery1).load(source);
    ASSERT_FALSE(repeat(stored, {"2027-01-02", "2026-12-31", "2027-01-01"}));
    EXPECT_EQ(orders(), "4");
    EXPECT_EQ(after(source, "WSD_DATE"), "2026-12-31|2027-01-01|2027-01-02");
    EXPECT_EQ(after(source, "WSD_Load_Date"), "2026-12-31|2027-01-01|2027-01-02");
    EXPECT_EQ(after(source, "WSD_Quit_Date"), "2027-01-01|2027-01-02|2027-01-03");
    EXPECT_EQ(after(source, "WSD_STATE"), "대기중|대기중|대기중");
    EXPECT_EQ(after(source, "WSD_Load_Gubun"), "오늘|오늘|오늘");
    EXPECT_EQ(after(source, "WS_NEWDATE"),
              "2026-12-13 10:30:00|2026-12-13 10:30:00|2026-12-13 10:30:00");
    EXPECT_EQ(after(source, "WS_NEWUSER"), "한빛물산|한빛물산|한빛물산");
    EXPECT_EQ(after(source, "CU_CODE"), "C000000101|C000000101|C000000101");
    EXPECT_EQ(after(source, "WSD_AMT"), "150000|150000|150000");
    EXPECT_EQ(orderField(source, "WSD_STATE"), "배차중") << "the order itself stays";
    EXPECT_EQ(orderField(source, "WSD_DATE"), "2026-12-30");
}

TEST_F(RepeatOrderTest, ARefusedRepeatWritesNothing) {
    const CargoOrder good = TestOrder("2026-12-10");
    CargoOrder forbidden = good;
    forbidden.WSD_BIGO = "도박 기구";
    CargoOrder noPlace = good;
    noPlace.WSD_QuitArea = " ";
    CargoOrder noCharge = good;
    noCharge.WSD_AMT = 0;
    const struct {
        const char* name;
        CargoOrder source;
        QStringList dates;
        QString message;
    } cases[] = {
        {"forbidden word", forbidden, {"2026-12-20"}, ForbiddenWordMessage("도박")},
        {"no unloading place", noPlace, {"2026-12-20"}, "하차지주소를 입력해 주세요"},
        {"no charge", noCharge, {"2026-12-20"}, "화주운임을 입력해 주세요"},
        {"a past day", good, {"2026-12-20", "2026-12-12"}, ""},
        {"no day", good, {}, "반복등록할 날짜를 선택해 주세요."},
    };
    for (const auto& c : cases) {
        const std::optional<OrderCheck> refusal = repeat(c.source, c.dates);
        ASSERT_TRUE(refusal) << c.name;
        if (!c.message.isEmpty())
            EXPECT_EQ(refusal->message, c.message) << c.name;
        else
            EXPECT_TRUE(refusal->message.startsWith("지난 날짜(2026-12-12)")) << c.name;
    }
    EXPECT_EQ(orders(), "0");
}

// The third of four inserts fails: the two before it are undone with it, and the retry of the
// same attempt, on the same connection, registers each day once.
TEST_F(RepeatOrderTest, AFailureInTheMiddleWritesNothing) {
    const qint64 source = addOrder("2026-12-30");
    const CargoOrder stored = *OrderStore(dm->ZQuery1).load(source);
    refuseWrites("third_day", "INSERT", "SH_KUVDSALE", "저장 거부", "NEW.WSD_DATE = '2027-01-01'");
    const QStringList days = {"2026-12-31", "2027-01-04", "2027-01-01", "2026-12-30"};
    const QString attempt = NewBulkSaveKey();
    try {
        repeat(stored, days, attempt);
        ADD_FAILURE() << "the refused insert was not reported";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "저장 거부");
        EXPECT_TRUE(failure.details().startsWith(
            QStringLiteral("화물 %1 반복등록 > 2027-01-01 등록").arg(source)))
            << failure.details().toStdString();
    }
    EXPECT_EQ(orders(), "1");

    allowWrites("third_day", "SH_KUVDSALE");
    ASSERT_FALSE(repeat(stored, days, attempt));
    EXPECT_EQ(after(source, "WSD_DATE"), "2026-12-30|2026-12-31|2027-01-01|2027-01-04");
}

// A repeat whose answer was lost, registered again by the user who was told it failed, stored
// every day twice. Each order carries its own key of the attempt; the retry finds them stored.
TEST_F(RepeatOrderTest, ARetryOfARepeatTheStoreTookStoresNothingAgain) {
    const qint64 source = addOrder("2026-12-30");
    const CargoOrder stored = *OrderStore(dm->ZQuery1).load(source);
    const QStringList days = {"2026-12-31", "2027-01-01", "2027-01-04"};
    const QString attempt = NewBulkSaveKey();
    EXPECT_TRUE(QRegularExpression("^SBLK[0-9A-F]{24}$").match(attempt).hasMatch())
        << attempt.toStdString();
    ASSERT_FALSE(repeat(stored, days, attempt));
    EXPECT_EQ(after(source, "WSD_SAVEKEY"),
              QStringList({attempt + "-0", attempt + "-1", attempt + "-2"}).join(u'|'));
    ASSERT_FALSE(repeat(stored, days, attempt)) << "the retry is told the repeat is stored";
    EXPECT_EQ(orders(), "4");
    ASSERT_FALSE(repeat(stored, days)) << "another attempt";
    EXPECT_EQ(orders(), "7");
}

// The connection cut when the server had answered a statement of the unit: after the commit
// the repeat is found stored and reported so; before it, nothing is stored and the user is told
// that registering again is safe; with the server out of reach the user is told it could not be
// found out. Each time the retry of the same attempt leaves the days stored once.
TEST_F(RepeatOrderTest, ARepeatWhoseAnswerIsCutIsFoundOutAndStoredOnce) {
    if (!TestsRunOnPostgres())
        GTEST_SKIP() << "a connection to a database server";
    const qint64 source = addOrder("2026-12-30");
    const CargoOrder stored = *OrderStore(dm->ZQuery1).load(source);
    CuttingProxy proxy(backend.value("SqlPort").toInt());
    useServiceProfile({{"SqlPort", QString::number(proxy.port())}});
    const struct {
        const char* name;
        QByteArray cutAfter;
        bool serverOutOfReach;
        const char* told; // the start of the failure; none: reported stored
        const char* storedAfterCut;
    } cases[] = {
        {"the commit's answer", "COMMIT", false, nullptr, "3"},
        {"the first insert's answer", "INSERT 0 1", false, "", "0"},
        {"the commit's answer, server then gone", "COMMIT", true,
         "서버와의 연결이 끊어져 화물 3건이 등록되었는지 확인하지 못했습니다.", "3"},
    };
    int cuts = 0;
    for (const auto& c : cases) {
        execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM > %1").arg(source));
        const QString attempt = NewBulkSaveKey();
        const QStringList days = {"2026-12-31", "2027-01-01", "2027-01-04"};
        proxy.cutAfterServerSays(c.cutAfter);
        proxy.setRefusing(c.serverOutOfReach);
        try {
            EXPECT_FALSE(repeat(stored, days, attempt)) << c.name;
            EXPECT_FALSE(c.told) << c.name << ": reported stored";
        } catch (const Failure& failure) {
            ASSERT_TRUE(c.told) << c.name << ": " << failure.message().toStdString();
            EXPECT_EQ(failure.kind(), Failure::Kind::ConnectionLost) << c.name;
            EXPECT_TRUE(failure.message().startsWith(QString::fromUtf8(c.told))) << c.name;
            if (!c.serverOutOfReach) {
                EXPECT_TRUE(failure.message().endsWith(
                    "화물은 한 건도 등록되지 않았습니다. 다시 등록해도 두 번 등록되지 않습니다."))
                    << c.name << ": " << failure.message().toStdString();
            }
        }
        EXPECT_EQ(proxy.cuts(), ++cuts) << c.name;
        proxy.setRefusing(false);
        EXPECT_EQ(
            scalar(
                QStringLiteral("Select count(*) From SH_KUVDSALE Where ZEVNUM > %1").arg(source)),
            c.storedAfterCut)
            << c.name;
        ASSERT_FALSE(repeat(stored, days, attempt)) << c.name << ": the retry";
        EXPECT_EQ(after(source, "WSD_DATE"), "2026-12-31|2027-01-01|2027-01-04") << c.name;
    }
}

} // namespace
