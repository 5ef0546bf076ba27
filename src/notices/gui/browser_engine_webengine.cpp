// The module notices_browser: the browser engine of the notice windows on Qt WebEngine.
#include "notices/gui/browser_engine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <deque>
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

// Counts the person's left clicks and presses of Enter or Space in the view. The engine reports a
// script's "location =" as a clicked link, clicked or not; like the browsers' own rule for
// pop-ups, each click of the last few seconds lets one such navigation count as the person's.
class UserActivation : public QObject {
public:
    explicit UserActivation(QWidget* view) : view_(view) {
        clock_.start();
        qApp->installEventFilter(this);
    }

    // True, once for each, while a click or key press of the last few seconds is left.
    bool take() {
        while (!inputs_.empty() && clock_.elapsed() - inputs_.front() >= kActivationMs)
            inputs_.pop_front();
        if (inputs_.empty())
            return false;
        inputs_.pop_front();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool input = (type == QEvent::MouseButtonRelease &&
                            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ||
                           (type == QEvent::KeyPress &&
                            QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}.contains(
                                static_cast<QKeyEvent*>(event)->key()));
        if (input && watched->isWidgetType() &&
            (watched == view_ || view_->isAncestorOf(static_cast<QWidget*>(watched))))
            inputs_.push_back(clock_.elapsed());
        return false;
    }

private:
    static constexpr qint64 kActivationMs = 5000;
    QWidget* view_;
    QElapsedTimer clock_;
    std::deque<qint64> inputs_; // when, on clock_
};

// The pages of the service's site (the one the browser was asked to load), and nothing else:
// only http and https are followed (any other scheme would start whatever program the desktop
// registered for it), a link that the person clicked to another site goes to the desktop's
// browser, and whatever else would lead to another site (a redirect, a refresh, a form, a
// script, a frame) is refused, neither shown here nor handed on. New windows are refused. The
// web site's console output is dropped rather than logged: it names the address it came from,
// and the account page's address carries a password.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile* profile, UserActivation& activation)
        : QWebEnginePage(profile), activation_(activation) {}

    std::function<void(const QUrl&)> externalLink;
    QUrl home; // the address last given to load()

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // A click counts for one page navigation that follows it, on this site or not: the page
        // a clicked link opened cannot use it to send the person elsewhere.
        const bool clicked = isMainFrame && activation_.take() && type == NavigationTypeLinkClicked;
        if (!IsWebScheme(url))
            return false;
        if (!home.isEmpty() && SameSite(url, home))
            return true;
        if (clicked && externalLink)
            externalLink(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    UserActivation& activation_;
};

class WebEngineBrowser final : public BrowserEngine {
public:
    explicit WebEngineBrowser(QWidget* parent)
        : profile_(new QWebEngineProfile), view_(new QWebEngineView(parent)), activation_(view_),
          page_(new GuardedPage(profile_, activation_)) {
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
    void load(const QUrl& url) override {
        page_->home = url;
        view_->load(url);
    }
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
    QWebEngineView* view_;
    UserActivation activation_;
    GuardedPage* page_;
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
