#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 (pyftpdlib) serving a folder of its own, read-only, to one
// user. Names travel in code page 949 unless told otherwise; the files lie on disk under their
// own names. What it is told (refuse, drop, listing format) holds from the next command on.
class FtpPeer {
public:
    explicit FtpPeer(QString user = QStringLiteral("delvaro"),
                     QString password = QStringLiteral("Upd#Test9"));
    ~FtpPeer();

    // Puts a file under the served folder ("/www/UPDATE/DELVARO/sub/a.dll").
    void serve(const QString& ftpPath, const QByteArray& content);
    void makeFolder(const QString& ftpPath);
    // The served file or folder on disk.
    QString diskPath(const QString& ftpPath) const;

    // UTF-8 names on the wire, as pyftpdlib speaks by default.
    void useUtf8Names();
    // LIST lines in the DOS/IIS format.
    void useDosListing();
    // RETR of the file is answered "550 Permission denied.".
    void refuse(const QString& ftpPath);
    // RETR of the file sends it one byte every half second (the whole server waits meanwhile).
    void trickle(const QString& ftpPath);
    // RETR of the file sends half of it, then the connection closes.
    void dropMidway(const QString& ftpPath);
    // SIZE of the file answers `bytes` whatever it holds; a negative count refuses SIZE.
    void answerSize(const QString& ftpPath, qint64 bytes);
    // RETR of the file sends `bytes` bytes (its own, then filler) and ends normally; a
    // negative count streams without end.
    void sendBytes(const QString& ftpPath, qint64 bytes);
    // Adds a line, as it stands, to the listing of a folder ("/www/UPDATE/DELVARO/").
    void addListLine(const QString& folder, const QString& line);
    void addListLines(const QString& folder, const QStringList& lines);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    const QString& user() const { return user_; }
    const QString& password() const { return password_; }
    // The commands received so far, in order ("PASS ***" for the password).
    QStringList commands() const;

private:
    void writeConfig();

    QTemporaryDir root_;
    QProcess process_;
    QJsonObject config_;
    QString user_;
    QString password_;
    int port_ = 0;
};
