#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy of a program per program folder: a lock that the system frees when the
// copy ends (also when it dies), and a local channel through which a second copy asks the
// first to come forward.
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

    QString lockPath_;
    QString channelName_;
    int lockFile_ = -1;
    QLocalServer* server_ = nullptr;
};
