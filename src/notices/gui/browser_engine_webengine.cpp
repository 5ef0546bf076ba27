// The module notices_browser: the browser engine of the notice windows on Qt WebEngine.
#include "notices/gui/browser_engine.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <unistd.h>

// Exported by the engine's library: makes the OpenGL context that the engine shares with the
// application, for an engine loaded after the application started (as this module is). Linked
// into the program, the engine would make it at every start, before the first window.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

// Drops the web site's console output rather than logging it: it names the address it came
// from, and the account page's address carries a password.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

class WebEngineBrowser final : public BrowserEngine {
public:
    explicit WebEngineBrowser(QWidget* parent)
        : profile_(new QWebEngineProfile), page_(new QuietPage(profile_)),
          view_(new QWebEngineView(parent)) {
        // A profile made without a storage name is off the record; these say so once more.
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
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

private:
    QWebEngineProfile* profile_;
    QWebEnginePage* page_;
    QWebEngineView* view_;
};

} // namespace

extern "C" Q_DECL_EXPORT BrowserEngine* CreateBrowserEngine(QWidget* parent) {
    static const bool initialised = [] {
        // The engine's sandbox cannot run as root, and the engine ends the whole program
        // rather than start without it; a root user gets the engine unsandboxed.
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(initialised);
    return new WebEngineBrowser(parent);
}
