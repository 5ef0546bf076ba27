#include "core/gui/kept_geometry.h"

#include "core/local_settings.h"
#include "ui/handler_guard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace {

// Until the window manager framed a window its frame is not known: room for a title bar and
// borders of the usual size.
constexpr QSize kUsualFrame(16, 40);

} // namespace

KeptGeometry::KeptGeometry(QWidget& window, QString name)
    : QObject(&window), window_(window), name_(std::move(name)) {
    window.installEventFilter(this);
}

QString KeptGeometry::key() const {
    return name_ + QStringLiteral("_GEOMETRY");
}

QRect KeptGeometry::OnScreen(const QRect& saved, const QRect& area, const QSize& frame) {
    const QSize size(std::min(saved.width(), area.width() - frame.width()),
                     std::min(saved.height(), area.height() - frame.height()));
    const QSize outer = size + frame;
    const int x = std::clamp(saved.x(), area.left(), area.left() + area.width() - outer.width());
    const int y = std::clamp(saved.y(), area.top(), area.top() + area.height() - outer.height());
    return {QPoint(x, y), size};
}

bool KeptGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        // The window's own show handler runs after this one, so it may still fit the window
        // to a smaller screen.
        if (event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            Guarded([this] { restore(); })();
        } else if (event->type() == QEvent::Hide) {
            Guarded([this] { keep(); })();
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeptGeometry::restore() {
    const QStringList parts = VarSaveReadString(key(), QString()).split(u',');
    if (parts.size() < 4)
        return;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const QRect saved(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (saved.width() <= 0 || saved.height() <= 0)
        return;
    QScreen* screen = QGuiApplication::screenAt(saved.center());
    if (!screen)
        screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QSize frame = window_.frameGeometry().size() - window_.geometry().size();
    if (frame.isNull() || frame.isEmpty())
        frame = kUsualFrame;
    const QRect placed = OnScreen(saved, screen->availableGeometry(), frame);
    window_.resize(placed.size().expandedTo(window_.minimumSize()));
    window_.move(placed.topLeft());
    if (parts.value(4) == QLatin1String("max"))
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

void KeptGeometry::keep() {
    const bool maximized = window_.isMaximized();
    const QRect normal = maximized ? window_.normalGeometry() : window_.geometry();
    const QPoint at = maximized ? normal.topLeft() : window_.pos();
    QString value = QStringLiteral("%1,%2,%3,%4")
                        .arg(at.x())
                        .arg(at.y())
                        .arg(normal.width())
                        .arg(normal.height());
    if (maximized)
        value += QStringLiteral(",max");
    VarSaveWriteString(key(), value);
}

KeptGeometry* KeepWindowGeometry(QWidget& window, const QString& name) {
    return new KeptGeometry(window, name);
}
