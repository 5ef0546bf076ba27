// Fixed vehicles and text messages on the embedded store: the list, the question before the
// refusal, the removal of every relation of an owner, the truck list afterwards, and the
// message gateway with its invitation.
#include "core/service_profile.h"
#include "dispatch/fixed_vehicles.h"
#include "dispatch/text_messages.h"
#include "dispatch/truck_search.h"
#include "search_fixture.h"

namespace {

// The helpers go through separate query objects: fixed() uses ZQuery1 and trucks() uses ZQuery2.
// What a test changes through one is seen by the other through the store.
class FixedVehiclesTest : public SearchFixture {
protected:
    // Builds a new object on each call, so a list loaded after a change comes from the store and
    // not from what an earlier object remembered.
    FixedVehicles fixed() { return FixedVehicles(dm->ZQuery1, "", ""); }
    int relations() { return scalar("Select count(*) From USER_RELATION").toInt(); }
    // Asks the search for the TRECODE column alone and collects it row by row through the
    // callback. The keys are sorted because the tests compare whole lists and say nothing about
    // the order in which the search hands over its rows.
    QStringList trucks(bool fixedOnly) {
        TruckSearchFilter filter;
        filter.fixedOnly = fixedOnly;
        QStringList keys;
        TruckSearch(dm->ZQuery2).run(filter, Columns({"TRECODE"}), [&](TruckRow&& row) {
            keys.append(row.value(TruckRow::TRECODE));
        });
        keys.sort();
        return keys;
    }
};

TEST_F(FixedVehiclesTest, ListShowsTheUsersOwners) {
    keepFixed("0000114641");
    keepFixed("0000114639");
    // Two rows that must stay out of the list, both for owner 0000114640: one under company code
    // 07, one with relation 002. If either came through, the size below would not be 2.
    execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) Values "
            "('07', '', '001', '0000114640'), ('', '', '002', '0000114640')");
    QList<FixedVehicle> listed = fixed().load();
    // Sorted by owner code so that the indexes below are fixed: 0000114639 comes first although it
    // was stored second.
    std::sort(listed.begin(), listed.end(), [](const FixedVehicle& a, const FixedVehicle& b) {
        return a.ownerCode < b.ownerCode;
    });
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].carNumber, "서울80바1234");
    EXPECT_EQ(listed[0].ownerName, "케스트란공차");
    EXPECT_EQ(listed[0].ownerCode, "0000114639");
    EXPECT_EQ(listed[1].carNumber, "부산85아4321");
    EXPECT_EQ(listed[1].ownerName, "이차주");
}

// The question is a static call that gets just a flag for an empty list and the car number, so it
// cannot know about duplicates. The duplicate is found later by registerVehicle, which compares
// with the car numbers handed to it.
TEST_F(FixedVehiclesTest, QuestionComesBeforeTheRefusal) {
    // An empty truck list: nothing is asked and nothing happens.
    EXPECT_FALSE(FixedVehicles::RegisterQuestion(true, "경기91사5678"));

    // A car number the list already holds is still asked about first.
    const std::optional<FixedVehicleQuestion> question =
        FixedVehicles::RegisterQuestion(false, "경기91사5678");
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "현재 선택하신 [경기91사5678]을(를) 등록 하시겠습니까?");
    EXPECT_EQ(FixedVehicleQuestion::Caption, "알림사항");

    const FixedVehicle vehicle{"경기91사5678", "박기사", "0000114640"};
    const FixedRegistration refused =
        fixed().registerVehicle({"서울80바1234", "경기91사5678"}, vehicle);
    EXPECT_FALSE(refused.registered);
    EXPECT_EQ(refused.message, "이미 고정차량으로 등록되어 있습니다.");
    EXPECT_EQ(relations(), 0); // the test looks at the list only, not at the database

    // The same vehicle passes once its number is missing from the list handed in. The stored row
    // holds the relation 001 and the owner code.
    const FixedRegistration registered = fixed().registerVehicle({"서울80바1234"}, vehicle);
    EXPECT_TRUE(registered.registered);
    EXPECT_EQ(scalar("Select SUCODE || '|' || USERNO || '|' || RELATION || '|' || REF_CODE From "
                     "USER_RELATION"),
              "||001|0000114640");
}

TEST_F(FixedVehiclesTest, RemovalTakesEveryRelationOfTheOwner) {
    addTruck("T1");
    // T2 is given to owner 0000114641, while T1 keeps the default owner, 0000114640. That
    // difference lets the searches below show whose trucks drop out.
    addTruck("T2", "CLCODE = '0000114641'");
    keepFixed("0000114640");
    keepFixed("0000114640"); // listed twice
    keepFixed("0000114641");
    execute("Insert into USER_RELATION (SUCODE, USERNO, RELATION, REF_CODE) Values "
            "('07', '', '001', '0000114640')"); // another company's: stays
    EXPECT_EQ(trucks(true), QStringList({"T1", "T2"}));

    EXPECT_FALSE(FixedVehicles::RemoveQuestion(true, "박기사"));
    EXPECT_EQ(FixedVehicles::RemoveQuestion(false, "박기사")->text,
              "현재 선택하신 [박기사]을(를) 삭제 하시겠습니까?");
    fixed().remove("0000114640");
    EXPECT_EQ(scalar("Select count(*) From USER_RELATION Where REF_CODE = '0000114640' and "
                     "SUCODE = ''"),
              "0");
    // Four relations were stored and the two of 0000114640 are gone, which leaves that of
    // 0000114641 and the one of company 07.
    EXPECT_EQ(relations(), 2);

    // The list and the fixed-only search follow; the plain search lists every truck.
    ASSERT_EQ(fixed().load().size(), 1);
    // T1 is gone although company 07 still has a relation to its owner, so the fixed-only search
    // must not count another company's relations.
    EXPECT_EQ(trucks(true), QStringList({"T2"}));
    EXPECT_EQ(trucks(false), QStringList({"T1", "T2"}));
}

TEST_F(FixedVehiclesTest, TextMessagesGoThroughTheGateway) {
    TextMessages messages(dm->R_QUERY3, dm->profile().SmsSender);
    // One call with two receivers writes two rows that differ in the receiver. The quotation marks
    // check that the text reaches the outbox unchanged.
    messages.send({"010-1111-2222", "010-3333-4444"}, "배차 안내 \"긴급\"", "배차담당");
    EXPECT_EQ(scalar("Select count(*) From SMS_OUTBOX"), "2");
    EXPECT_EQ(joined("Select SENDER_NO || '>' || RECEIVER_NO || ':' || MESSAGE || '@' || "
                     "INPUT_USER From SMS_OUTBOX Order By SMS_NO"),
              dm->profile().SmsSender + ">010-1111-2222:배차 안내 \"긴급\"@배차담당|" +
                  dm->profile().SmsSender + ">010-3333-4444:배차 안내 \"긴급\"@배차담당");
}

TEST(TextMessageReceivers, NumbersAreCheckedBeforeSending) {
    struct Case {
        const char* typed;
        QStringList numbers;
        const char* named; // the number the refusal names; empty: accepted
    };
    // Numbers are split at commas and trimmed at both ends, but a space inside one is refused. One
    // bad entry empties the whole result: "010-1111-2222,abc" gives no numbers and names [abc]. A
    // trailing comma leaves an empty last entry, named as [].
    const Case cases[] = {
        {"010-1111-2222", {"010-1111-2222"}, ""},
        {"01011112222", {"01011112222"}, ""},
        {"02-1234-5678", {"02-1234-5678"}, ""},
        {" 010-1111-2222 ,\n010-3333-4444 ", {"010-1111-2222", "010-3333-4444"}, ""},
        {"abc", {}, "[abc]"},
        {"010-1111-2222,abc", {}, "[abc]"},
        {"010-111-222", {}, "[010-111-222]"},
        {"010-1111-22223", {}, "[010-1111-22223]"},
        {"010 1111 2222", {}, "[010 1111 2222]"},
        {"010-1111-2222,", {}, "[]"},
        {"010-1111-2222;010-3333-4444", {}, "[010-1111-2222;010-3333-4444]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const TextMessages::Receivers receivers =
            TextMessages::CheckReceivers(QString::fromUtf8(c.typed));
        EXPECT_EQ(receivers.numbers, c.numbers);
        if (QString(c.named).isEmpty())
            EXPECT_TRUE(receivers.refusal.isEmpty()) << receivers.refusal.toStdString();
        else
            EXPECT_TRUE(receivers.refusal.contains(QString::fromUtf8(c.named)))
                << receivers.refusal.toStdString();
    }
    // Blank input has its own message, unlike the empty entry after a trailing comma, which is
    // refused as [].
    for (const char* none : {"", "  ", "\n"})
        EXPECT_EQ(TextMessages::CheckReceivers(none).refusal, TextMessages::NoReceivers);
}

TEST(Invitation, FourLinesFromTheServiceProfile) {
    ServiceProfile profile;
    profile.OperatorName = "케스트란";
    profile.AppLink = "http://app.example/d";
    // The third of the four lines is empty, hence the two CR LF pairs before the link.
    EXPECT_EQ(TextMessages::Invitation(profile),
              "케스트란\r\n아래 주소를 클릭하여 차주모바일APP 설치부탁드리겠습니다.\r\n\r\n"
              "http://app.example/d");
}

} // namespace
