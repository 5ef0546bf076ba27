#include "notices/gui/web_browser.h"

#include "notices/gui/browser_engine.h"
#include "platform/program_location.h"
#include "platform/shell.h"
#include "ui/handler_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

// Loads the engine module once, from the running program's folder or the program folder.
CreateBrowserEngineFunction EngineFactory() {
    static const CreateBrowserEngineFunction factory = []() -> CreateBrowserEngineFunction {
        for (const QString& folder :
             {QCoreApplication::applicationDirPath(), ProgramLocation::ProgramFolder()}) {
            QLibrary module(QDir(folder).filePath(QStringLiteral("notices_browser")));
            if (auto create = reinterpret_cast<CreateBrowserEngineFunction>(
                    module.resolve(kCreateBrowserEngine)))
                return create;
        }
        return nullptr;
    }();
    return factory;
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (CreateBrowserEngineFunction createEngine = EngineFactory()) {
        engine_.reset(createEngine(this));
        layout->addWidget(engine_->widget());
        engine_->onLoadFinished([this](bool ok) { emit loadFinished(ok); });
        engine_->onExternalLink(Guarded([](const QUrl& url) { ShellOpen(url.toString()); }));
    } else {
        auto* missing = new QLabel(
            QStringLiteral("웹 페이지를 표시할 수 없습니다. (브라우저 모듈이 없습니다)"), this);
        missing->setAlignment(Qt::AlignCenter);
        layout->addWidget(missing);
    }
}

WebBrowser::~WebBrowser() {
    // The engine's view is one of this control's children: it goes with the engine, first.
    engine_.reset();
}

void WebBrowser::load(const QUrl& url) {
    requested_ = url;
    if (engine_)
        engine_->load(url);
}

void WebBrowser::reload() {
    if (engine_)
        engine_->reload();
}

QUrl WebBrowser::url() const {
    return engine_ ? engine_->url() : QUrl();
}

QString WebBrowser::title() const {
    return engine_ ? engine_->title() : QString();
}

bool WebBrowser::isOffTheRecord() const {
    return !engine_ || engine_->isOffTheRecord();
}

QWidget* WebBrowser::view() const {
    return engine_ ? engine_->widget() : nullptr;
}
