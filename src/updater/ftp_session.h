#pragma once

#include "platform/curl_transfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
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

// How long a transfer may take: one that moves fewer than `lowSpeedBytesPerSecond` over
// `lowSpeedTime` fails, and so does one that runs past `baseTime` plus its size at
// `leastAverageBytesPerSecond`.
struct FtpTransferLimits {
    long lowSpeedBytesPerSecond = 1024;
    std::chrono::seconds lowSpeedTime{30};
    std::chrono::seconds baseTime{60};
    qint64 leastAverageBytesPerSecond = 32 * 1024;

    std::chrono::milliseconds TimeFor(qint64 bytes) const;
};

// An FTP client over libcurl: passive mode, binary transfers, IPv4 only, file names in code
// page 949 on the wire, listings from LIST (never MLSD/MLST). The control connection stays open
// from Connect to Logout. Every call blocks its caller but keeps the application's windows
// painted (events are pumped at least every 50 ms). Failures throw Failure with a Korean
// message naming the server or the file, followed by the reason in Korean and the server's
// own answer.
class FtpSession {
public:
    FtpSession();
    ~FtpSession(); // logs out when still connected
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in (the settings dialog's connection test uses this, then Logout),
    // giving up when the login has not succeeded after `connectLimit`.
    void Connect(const FtpAccount& account,
                 std::chrono::seconds connectLimit = std::chrono::seconds(30));
    bool Connected() const;
    // Sends QUIT and closes the connection; never throws.
    void Logout();

    // Lists a folder ("/www/UPDATE/DELVARO/", absolute, ending in "/").
    QList<FtpEntry> List(const QString& folder);

    // Bytes of the file received so far; called often during a transfer.
    using Progress = std::function<void(qint64 bytesDone)>;
    // Receives a file of `expectedSize` bytes in binary mode; every received piece goes to
    // `sink`, which answers false to stop the transfer (a write error). `remotePath` is
    // absolute. Fails as soon as more arrives than expected, and when the server announces
    // (SIZE) or sends another size.
    using Sink = std::function<bool(const char* data, qint64 size)>;
    void Download(const QString& remotePath, qint64 expectedSize, const Sink& sink,
                  const Progress& progress = {});
    // Receives a small file into memory; a file over `maxBytes` throws TransferTooLarge. The
    // time it may take is reckoned from `listedSize`, or from `maxBytes` when not listed (-1).
    QByteArray DownloadSmall(const QString& remotePath, qint64 maxBytes, qint64 listedSize = -1);

    // The limits of the transfers from the next Connect on.
    void SetTransferLimits(const FtpTransferLimits& limits);

    // Asked between two rounds of every transfer: true stops it at once (it fails).
    void SetCancelCheck(TransferCancelled cancelled);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
