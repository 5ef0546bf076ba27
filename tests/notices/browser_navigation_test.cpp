// The browser of the notice windows follows only http and https: a link to another site goes
// to the desktop's browser, every other scheme and every new window is refused, and no program
// is started for them. The desktop's opener is a stand-in that notes what it was given.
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
    HttpPeer web;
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
