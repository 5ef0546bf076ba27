#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// What the notice windows need of a browser engine. The engine lives in a module of its own
// (notices_browser, next to the program) that is loaded when the first browser is made, so the
// program starts without the engine's libraries.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;

    // The engine's view, a child of the parent it was made for.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // True when nothing of the pages (cache, cookies, history) is kept on disk.
    virtual bool isOffTheRecord() const = 0;
    virtual void onLoadFinished(std::function<void(bool)> handler) = 0;
    // A link the person clicked to another site: the engine does not follow it but hands it
    // here, so that the desktop's browser shows it.
    virtual void onExternalLink(std::function<void(const QUrl&)> handler) = 0;
};

// The module's one entry point: a browser for `parent`, working in an off-the-record profile
// of its own. It follows only http and https within the site of the address last loaded: a
// link the person clicks to another site goes to onExternalLink; whatever the page starts by
// itself towards another site (a redirect, a refresh, a form, a script, a frame), every other
// scheme, downloads and new windows are refused silently.
using CreateBrowserEngineFunction = BrowserEngine* (*)(QWidget* parent);
inline constexpr const char* kCreateBrowserEngine = "CreateBrowserEngine";
