#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One running copy of a program per program folder: a lock that the system frees when the
// copy ends (also when it dies), and a local channel through which a second copy asks the
// first to come forward. The channel is a socket in the system's abstract namespace (no file
// to leave behind), answered only for copies run by the same user.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `scope` names what is guarded (the program folder).
    explicit SingleInstance(const QString& scope, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy holds the lock; that copy is then asked to show the window of
    // `title`. False when this copy got the lock (it keeps it until it ends) or when no lock
    // can be made at all.
    bool anotherCopyIsRunning(const QString& title);

signals:
    // Another copy asked this one to bring the window of `title` forward.
    void showRequested(const QString& title);

private:
    void listen();
    void acceptRequests();
    void readRequest(int connection);

    QString lockPath_;
    QByteArray channelName_;
    int lockFile_ = -1;
    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr; // watches listener_
};
