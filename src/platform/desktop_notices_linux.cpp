// Desktop notices through the freedesktop notification service (org.freedesktop.Notifications)
// on the session bus.
#include "platform/desktop_notices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a service invokes when the notice itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

// A service may read a body as markup; the text shows as written only with its markup
// characters escaped.
QString EscapedBody(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent) {}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::show(const QString& summary, const QString& body, const QString& tag) {
    // The bus is reached only with the first notice, so that a program that shows none never
    // connects to it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!listening_) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        listening_ = true;
    }
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << 0u << QString() << summary << EscapedBody(body)
           << QStringList{kDefaultAction, QStringLiteral("보기")} << QVariantMap() << -1;
    // Never waited for: a slow or missing service must not hold up the window. Without a
    // service the answer is an error, and the notice is gone.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, tag](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<uint> reply = *call;
                if (!reply.isError())
                    tags_.insert(reply.value(), tag);
                call->deleteLater();
            });
}

void DesktopNotices::actionInvoked(uint id, const QString& action) {
    const auto shown = tags_.constFind(id);
    if (action == kDefaultAction && shown != tags_.constEnd())
        emit clicked(*shown);
}

void DesktopNotices::notificationClosed(uint id, uint) {
    tags_.remove(id);
}
