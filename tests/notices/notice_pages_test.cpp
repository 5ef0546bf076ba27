// The notice pages, the day rule of the board and the account login address.
#include "core/service_profile.h"
#include "notices/account_page.h"
#include "notices/notice_pages.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticePages, EachCategoryValueNamesItsPage) {
    EXPECT_EQ(NoticePagePath("001"), "/notice_m.html");
    EXPECT_EQ(NoticePagePath("002"), "/inform_m.html");
    EXPECT_EQ(NoticePagePath("003"), "/news_m.html");
    // The match is exact: "1" without its zeros and " 001" with a blank in front both give an
    // empty path.
    for (const char* other : {"", "004", "1", " 001"})
        EXPECT_EQ(NoticePagePath(other), QString()) << other;
}

TEST(AccountLoginUrl, EncodesIdAndPasswordSoTheyArriveAsTyped) {
    ServiceProfile profile;
    struct Case {
        const char* webHost;
        const char* id;
        const char* password;
        const char* address;
    };
    for (const Case& c : {
             Case{"127.0.0.1:18080", "demo", "demo1234",
                  "http://127.0.0.1:18080/login_dorvel2_ok.php?u_id=demo&u_pw=demo1234"},
             Case{"web.example:81", "a&b=c", "x#y z+%",
                  "http://web.example:81/login_dorvel2_ok.php?u_id=a%26b%3Dc&u_pw=x%23y%20z%2B%25"},
             Case{"https://web.example/", "한빛", "",
                  "https://web.example/login_dorvel2_ok.php?u_id=%ED%95%9C%EB%B9%9B&u_pw="},
         }) {
        profile.WebHost = c.webHost;
        const QUrl url =
            AccountLoginUrl(profile, QString::fromUtf8(c.id), QString::fromUtf8(c.password));
        // Compared in encoded form, because a decoded address would hide which characters were
        // escaped.
        EXPECT_EQ(url.toEncoded(), QByteArray(c.address)) << c.id;
        EXPECT_TRUE(url.isValid());
        // A bare "#" in "x#y z+%" would start the fragment, and only "x" would arrive as the
        // password.
        EXPECT_TRUE(url.fragment().isEmpty()) << "a \"#\" does not cut the password";
    }
}

} // namespace
