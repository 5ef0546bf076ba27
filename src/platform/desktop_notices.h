#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Notices on the desktop beside the windows: a title and a few lines of text that the desktop
// shows for a while, and that a user may click. They only add to what a window shows, so with no
// desktop service to show them a notice is dropped without a word.
class DesktopNotices : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotices(QObject* parent = nullptr);
    ~DesktopNotices() override;

    // Shows a notice; `body` is plain text, shown as written whatever it holds. A click on the
    // notice emits clicked(tag).
    void show(const QString& summary, const QString& body, const QString& tag);

signals:
    void clicked(const QString& tag);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    // The tags of the notices shown and not yet closed, by the desktop's number for them.
    QHash<uint, QString> tags_;
    bool listening_ = false;
};
