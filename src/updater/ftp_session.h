#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One entry of an FTP folder listing (the LIST command), in either of the two formats servers
// send: Unix ("drwxr-xr-x 2 user group 4096 Jan 01 12:00 name") or DOS/IIS
// ("01-15-24  03:21PM       <DIR>          name", "01-15-24  03:21PM  12345 name").
struct FtpEntry {
    enum class Kind { File, Folder, Link, Other };
    Kind kind = Kind::Other;
    QString name;
    qint64 size = 0; // bytes (64-bit: files over 2 GiB are ordinary)
};

// Parses one listing line (already decoded). Answers false for a line that is no entry
// ("total 12", blank or garbage lines).
bool ParseListLine(const QString& line, FtpEntry& entry);
// Parses a whole listing as received: lines in code page 949, CR LF or LF line ends.
QList<FtpEntry> ParseListing(const QByteArray& listing);

// Where and as whom to log in.
struct FtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
};

// An FTP client over libcurl: passive mode, binary transfers, IPv4 only, file names in code
// page 949 on the wire, listings from LIST (never MLSD/MLST). The control connection stays open
// from Connect to Logout. Every call blocks its caller but keeps the application's windows
// painted (events are pumped at least every 50 ms). Failures throw Failure with a Korean
// message naming the server or the file, followed by the transfer's own text.
class FtpSession {
public:
    FtpSession();
    ~FtpSession(); // logs out when still connected
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in (the settings dialog's connection test uses this, then Logout).
    void Connect(const FtpAccount& account);
    bool Connected() const;
    // Sends QUIT and closes the connection; never throws.
    void Logout();

    // Lists a folder ("/www/UPDATE/DELVARO/", absolute, ending in "/").
    QList<FtpEntry> List(const QString& folder);

    // Bytes of the file received so far; called often during a transfer.
    using Progress = std::function<void(qint64 bytesDone)>;
    // Receives a file in binary mode; every received piece goes to `sink`, which answers false
    // to stop the transfer (a write error). `remotePath` is absolute.
    using Sink = std::function<bool(const char* data, qint64 size)>;
    void Download(const QString& remotePath, const Sink& sink, const Progress& progress = {});
    // Receives a small file into memory; a file over `maxBytes` fails.
    QByteArray DownloadSmall(const QString& remotePath, qint64 maxBytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
