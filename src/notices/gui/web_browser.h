#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

class BrowserEngine;

// The browser control of the notice windows. The engine is loaded with the first control, so
// that the program starts without it; each control works in an off-the-record profile of its
// own: pages, cache, cookies and history stay in memory and end with the control, so an address
// that carries a password never reaches the disk, and nothing carries over from one window to
// the next. Without the engine module the control says that pages cannot be shown.
class WebBrowser : public QWidget {
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    void load(const QUrl& url);
    // Loads the current page again.
    void reload();
    QUrl url() const;
    QString title() const;
    // The address last given to load(), while it loads or when it failed.
    QUrl requestedUrl() const { return requested_; }
    bool isOffTheRecord() const;
    // The engine's view; null without the engine.
    QWidget* view() const;

signals:
    void loadFinished(bool ok);

private:
    std::unique_ptr<BrowserEngine> engine_;
    QUrl requested_;
};
