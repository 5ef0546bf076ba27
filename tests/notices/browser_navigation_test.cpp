// The browser of the notice windows follows only http and https and keeps to the site it was
// asked to load: a link the person clicks to another site goes to the desktop's browser;
// whatever the page starts by itself towards another site, every other scheme and every new
// window is refused, and no program is started for them. The desktop's opener is a stand-in
// that notes what it was given.
#include "http_peer.h"
#include "notices/gui/web_browser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QTest::qWait(20);
    return done();
}

class BrowserNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        // The stand-in opener comes first on the search path.
        QFile opener(desktop.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        opener.close();
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        previousPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(desktop.path()) + ':' + previousPath);
    }
    void TearDown() override { qputenv("PATH", previousPath); }

    QStringList opened() const {
        QFile file(desktop.filePath("opened"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir desktop;
    QByteArray previousPath;
    HttpPeer web;   // the service's site
    HttpPeer other; // another site: another port of the same address is another site
};

// One link per band of 60 pixels, from the top of the page.
QByteArray LinkPage(const QStringList& links) {
    QByteArray page = "<html><head><title>links</title><style>body{margin:0}"
                      "a{display:block;height:60px}</style></head><body>";
    for (const QString& link : links)
        page += link.toUtf8();
    return page + "</body></html>";
}

TEST_F(BrowserNavigation, OnlyWebLinksAreFollowedAndOtherSitesGoToTheDesktop) {
    const QString otherSite = QStringLiteral("http://other.example/news.html");
    web.serve("/page.html", LinkPage({"<a href=\"zevtest://run?x=1\">custom</a>",
                                      "<a href=\"file:///etc/passwd\">file</a>",
                                      "<a href=\"/second.html\" target=\"_blank\">new window</a>",
                                      "<a href=\"" + otherSite + "\">other</a>",
                                      "<a href=\"/second.html\">same</a>"}));
    web.serve("/second.html", "<html><head><title>second</title></head><body>2</body></html>");
    WebBrowser browser;
    ASSERT_TRUE(browser.view()) << "the browser module was not found";
    browser.resize(400, 400);
    browser.show();
    QSignalSpy finished(&browser, &WebBrowser::loadFinished);
    const QUrl page("http://" + web.hostAndPort() + "/page.html");
    browser.load(page);
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty() && browser.title() == "links"; }));
    QWidget* surface = browser.view()->focusProxy() ? browser.view()->focusProxy() : browser.view();
    const auto click = [&](int band) {
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, band * 60 + 30));
    };

    // Custom scheme, file, new window: nothing is opened and the page stays.
    for (int band = 0; band < 3; ++band)
        click(band);
    // Another site goes to the desktop's browser; its note also shows that the clicks before
    // were handled.
    click(3);
    ASSERT_TRUE(WaitFor([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), QStringList{otherSite}) << opened().join(' ').toStdString();
    EXPECT_EQ(browser.url(), page);

    // A link of the same site is followed inside.
    click(4);
    ASSERT_TRUE(WaitFor([&] { return browser.title() == "second"; }));
    EXPECT_EQ(opened(), QStringList{otherSite}) << opened().join(' ').toStdString();
    EXPECT_EQ(web.requestedPaths().count("/second.html"), 1) << "the new window loaded nothing";
}

} // namespace

namespace {

struct SelfStarted {
    const char* name;
    // The page's own part, "OTHER" standing for the other site's address.
    QByteArray page;
    Qt::MouseButton click; // the person clicks the second band first with it, or not at all
    bool pageEndsRefused;  // the refusal ends a page load (a frame's does not)
    const char* shownPath = "/start.html";
};

void PrintTo(const SelfStarted& c, std::ostream* out) {
    *out << c.name;
}

class SelfStartedNavigations : public BrowserNavigation,
                               public ::testing::WithParamInterface<SelfStarted> {};

// A navigation to another site that the page starts by itself is neither shown in the board
// nor handed to the desktop, and sends nothing there (a form's fields included); a link the
// person clicks there afterwards still goes to the desktop.
TEST_P(SelfStartedNavigations, StayOutOfTheBoardAndOffTheDesktop) {
    const QByteArray otherSite = "http://" + other.hostAndPort().toUtf8();
    other.serve("/landing.html", "<html><head><title>other</title></head><body>o</body></html>");
    web.answer("/moved.html", {.status = 302, .location = otherSite + "/landing.html"});
    const QByteArray control = otherSite + "/clicked.html";
    // The link to the other site in the first band, the case's part below it.
    const auto page = [&](const QByteArray& part) {
        return "<html><head><title>start</title><style>body{margin:0}a,button{display:block;"
               "height:60px;width:100%}</style></head><body><a href=\"" +
               control + "\">control</a>" + QByteArray(part).replace("OTHER", otherSite) +
               "</body></html>";
    };
    web.serve("/start.html", page(GetParam().page));
    // Its script leaves once the page has loaded: a script run while the page still loads cuts
    // that load short, and the refusal then ends no load of its own.
    web.serve("/onward.html", page("<script>addEventListener('load', () => setTimeout(() => "
                                   "{ location = 'OTHER/landing.html' }, 0))</script>"));
    WebBrowser browser;
    ASSERT_TRUE(browser.view()) << "the browser module was not found";
    browser.resize(400, 400);
    browser.show();
    QList<bool> loads;
    QObject::connect(&browser, &WebBrowser::loadFinished, [&](bool ok) { loads.append(ok); });
    const QUrl start("http://" + web.hostAndPort() + "/start.html");
    browser.load(start);
    QWidget* surface = nullptr;
    const auto click = [&](int band, Qt::MouseButton button) {
        surface = browser.view()->focusProxy() ? browser.view()->focusProxy() : browser.view();
        QTest::mouseClick(surface, button, {}, QPoint(20, band * 60 + 30));
    };
    if (GetParam().click != Qt::NoButton) {
        ASSERT_TRUE(WaitFor([&] { return loads.contains(true) && browser.title() == "start"; }));
        loads.clear();
        click(1, GetParam().click);
    }
    // The refused navigation ends as a failed load; a refused frame lets its page load. One that
    // the page starts while it is still loading may instead cut that load short without a failed
    // load of its own (seen under the sanitizers): then the end of the page's load is enough.
    const bool refusalEnded = WaitFor([&] { return loads.contains(!GetParam().pageEndsRefused); });
    ASSERT_TRUE(refusalEnded || !loads.isEmpty()) << "no load ended";

    EXPECT_EQ(browser.url().path(), GetParam().shownPath);
    EXPECT_EQ(browser.url().authority(), web.hostAndPort());
    EXPECT_EQ(browser.title(), "start");
    EXPECT_TRUE(other.requestedPaths().isEmpty()) << other.requestedPaths().join(' ').toStdString();
    // The person's own click on a link there goes to the desktop, and it alone.
    // A page whose own navigation was refused while it loaded may take its first click before it
    // lays out its links (seen in the sanitizer build): the click is given again until the
    // desktop receives the link, and it must receive it once.
    bool sent = false;
    for (int attempt = 0; attempt < 3 && !sent; ++attempt) {
        click(0, Qt::LeftButton);
        sent = WaitFor([&] { return !opened().isEmpty(); }, 5000);
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(opened(), QStringList{QString::fromUtf8(control)})
        << opened().join(' ').toStdString();
    EXPECT_TRUE(other.requestedPaths().isEmpty()) << other.requestedPaths().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelfStartedNavigations,
    ::testing::Values(
        SelfStarted{"same_site_link_redirected_elsewhere", "<a href=\"/moved.html\">moved</a>",
                    Qt::LeftButton, true},
        SelfStarted{"meta_refresh",
                    "<meta http-equiv=\"refresh\" content=\"0; url=OTHER/landing.html\">",
                    Qt::NoButton, true},
        SelfStarted{"form_posted_by_its_page",
                    "<form id=\"f\" method=\"post\" action=\"OTHER/submit\"><input name=\"id\" "
                    "value=\"demo\"></form><script>document.getElementById('f').submit()</script>",
                    Qt::NoButton, true},
        SelfStarted{"form_posted_by_a_click",
                    "<form method=\"post\" action=\"OTHER/submit\"><input type=\"hidden\" "
                    "name=\"id\" value=\"demo\"><button>send</button></form>",
                    Qt::LeftButton, true},
        SelfStarted{"script_location", "<script>location = 'OTHER/landing.html'</script>",
                    Qt::NoButton, true},
        // A right click is no click on a link.
        SelfStarted{"script_location_on_a_right_click",
                    "<a href=\"/second.html\" oncontextmenu=\"location = 'OTHER/landing.html'; "
                    "return false\">menu</a>",
                    Qt::RightButton, true},
        // The click that opened a page of the site counts for that page alone.
        SelfStarted{"script_location_of_a_page_opened_by_a_click",
                    "<a href=\"/onward.html\">onward</a>", Qt::LeftButton, true, "/onward.html"},
        SelfStarted{"frame_of_another_site", "<iframe src=\"OTHER/landing.html\"></iframe>",
                    Qt::NoButton, false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
