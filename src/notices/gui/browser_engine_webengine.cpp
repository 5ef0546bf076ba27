// The module notices_browser: the browser engine of the notice windows on Qt WebEngine.
#include "notices/gui/browser_engine.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>
#include <unistd.h>

// Exported by the engine's library: makes the OpenGL context that the engine shares with the
// application, for an engine loaded after the application started (as this module is). Linked
// into the program, the engine would make it at every start, before the first window.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

int PortOf(const QUrl& url) {
    return url.port(url.scheme().toLower() == QStringLiteral("https") ? 443 : 80);
}

bool SameSite(const QUrl& a, const QUrl& b) {
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && PortOf(a) == PortOf(b);
}

// The pages of the service's web host, and nothing else: only http and https are followed
// (any other scheme would start whatever program the desktop registered for it), a link to
// another site goes to the desktop's browser, new windows are refused. The web site's console
// output is dropped rather than logged: it names the address it came from, and the account
// page's address carries a password.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    std::function<void(const QUrl&)> externalLink;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!IsWebScheme(url))
            return false;
        if (type == NavigationTypeLinkClicked && isMainFrame && !this->url().isEmpty() &&
            !SameSite(url, this->url())) {
            if (externalLink)
                externalLink(url);
            return false;
        }
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

class WebEngineBrowser final : public BrowserEngine {
public:
    explicit WebEngineBrowser(QWidget* parent)
        : profile_(new QWebEngineProfile), page_(new GuardedPage(profile_)),
          view_(new QWebEngineView(parent)) {
        // A profile made without a storage name is off the record; these say so once more.
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Nothing a page offers is saved to the disk.
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, view_,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        view_->setPage(page_);
    }
    ~WebEngineBrowser() override {
        // The view does not own the page, and the page must go before its profile.
        delete view_;
        delete page_;
        delete profile_;
    }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->load(url); }
    void reload() override { view_->reload(); }
    QUrl url() const override { return view_->url(); }
    QString title() const override { return view_->title(); }
    bool isOffTheRecord() const override { return profile_->isOffTheRecord(); }
    void onLoadFinished(std::function<void(bool)> handler) override {
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, std::move(handler));
    }
    void onExternalLink(std::function<void(const QUrl&)> handler) override {
        page_->externalLink = std::move(handler);
    }

private:
    QWebEngineProfile* profile_;
    GuardedPage* page_;
    QWebEngineView* view_;
};

} // namespace

extern "C" Q_DECL_EXPORT BrowserEngine* CreateBrowserEngine(QWidget* parent) {
    static const bool initialised = [] {
        // The engine runs its pages in a sandbox. The sandbox cannot start as root, and the
        // engine then ends the whole program rather than run without it: only for root (a
        // container, a kiosk set up that way) is it switched off; every other user keeps it.
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(initialised);
    return new WebEngineBrowser(parent);
}
