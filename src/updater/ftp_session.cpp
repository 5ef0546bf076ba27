#include "updater/ftp_session.h"

#include "platform/cp949.h"
#include "platform/curl_transfer.h"
#include "platform/failure.h"

#include <QRegularExpression>
#include <algorithm>
#include <curl/curl.h>

namespace {

// "drwxr-xr-x 2 user group 4096 Jan 01 12:00 name": type and permissions, link count, owner
// and group (either may be missing; a numeric owner is not taken for the size), size, date (time or
// year), one blank, the name as it stands (blanks kept). A device's "4, 0" size does not match:
// such entries are no files.
const QRegularExpression
    kUnixLine(QStringLiteral(R"(^([-dlbcps])[-rwxsStTlL]{9}[+@.]?\s+\d+\s+(?:\S+\s+){0,2}(\d+)\s+)"
                             R"(\S+\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
// "01-15-24  03:21PM       <DIR>          name" / "01-15-24  03:21PM   12345 name".
const QRegularExpression kDosLine(QStringLiteral(
    R"(^\d{1,2}-\d{1,2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));

bool ParseUnixLine(const QString& line, FtpEntry& entry) {
    const QRegularExpressionMatch match = kUnixLine.match(line);
    if (!match.hasMatch())
        return false;
    const QChar type = match.captured(1).at(0);
    bool sizeOk = false;
    entry.size = match.captured(2).toLongLong(&sizeOk);
    if (!sizeOk)
        return false;
    entry.name = match.captured(3);
    switch (type.unicode()) {
    case u'-':
        entry.kind = FtpEntry::Kind::File;
        break;
    case u'd':
        entry.kind = FtpEntry::Kind::Folder;
        break;
    case u'l': {
        entry.kind = FtpEntry::Kind::Link;
        const qsizetype arrow = entry.name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0)
            entry.name.truncate(arrow);
        break;
    }
    default:
        entry.kind = FtpEntry::Kind::Other;
    }
    return true;
}

bool ParseDosLine(const QString& line, FtpEntry& entry) {
    const QRegularExpressionMatch match = kDosLine.match(line);
    if (!match.hasMatch())
        return false;
    entry.name = match.captured(2);
    if (match.captured(1) == QStringLiteral("<DIR>")) {
        entry.kind = FtpEntry::Kind::Folder;
        entry.size = 0;
        return true;
    }
    bool sizeOk = false;
    entry.size = match.captured(1).toLongLong(&sizeOk);
    entry.kind = FtpEntry::Kind::File;
    return sizeOk;
}

// A server that stops answering a command must not hold the run for ever.
constexpr long kResponseTimeoutSeconds = 60;

size_t ReceiveToBuffer(char* data, size_t size, size_t count, void* target);
size_t ReceiveToSink(char* data, size_t size, size_t count, void* target);
size_t ReceiveReply(char* data, size_t size, size_t count, void* target);
int ReportProgress(void* target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t);

struct BufferTarget {
    QByteArray bytes;
    qint64 maxBytes = 0;
    bool tooLarge = false;
};

struct SinkTarget {
    const FtpSession::Sink* sink = nullptr;
    const FtpSession::Progress* progress = nullptr;
    qint64 expected = 0;
    qint64 received = 0;
    bool overSize = false;
    qint64 reported = -1;
};

size_t ReceiveToBuffer(char* data, size_t size, size_t count, void* target) {
    auto* buffer = static_cast<BufferTarget*>(target);
    const size_t bytes = size * count;
    if (static_cast<quint64>(buffer->bytes.size()) + bytes >
        static_cast<quint64>(buffer->maxBytes)) {
        buffer->tooLarge = true;
        return 0;
    }
    buffer->bytes.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t ReceiveToSink(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<SinkTarget*>(target);
    const size_t bytes = size * count;
    // A file that runs past the size it was listed with is no longer the file listed: it
    // stops here rather than fill the disk.
    if (static_cast<quint64>(sink->received) + bytes > static_cast<quint64>(sink->expected)) {
        sink->overSize = true;
        return 0;
    }
    sink->received += static_cast<qint64>(bytes);
    return (*sink->sink)(data, static_cast<qint64>(bytes)) ? bytes : 0;
}

// Keeps the server's last answer line ("530 Login incorrect."), which messages quote.
size_t ReceiveReply(char* data, size_t size, size_t count, void* target) {
    const size_t bytes = size * count;
    const QByteArray line =
        QByteArray(data, static_cast<qsizetype>(std::min<size_t>(bytes, 200))).trimmed();
    if (!line.isEmpty())
        *static_cast<QByteArray*>(target) = line;
    return bytes;
}

int ReportProgress(void* target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
    auto* sink = static_cast<SinkTarget*>(target);
    if (sink->progress && *sink->progress && downloaded != sink->reported) {
        sink->reported = downloaded;
        (*sink->progress)(static_cast<qint64>(downloaded));
    }
    return 0;
}

} // namespace

bool ParseListLine(const QString& line, FtpEntry& entry) {
    FtpEntry parsed;
    if (!ParseUnixLine(line, parsed) && !ParseDosLine(line, parsed))
        return false;
    if (parsed.name.isEmpty())
        return false;
    entry = parsed;
    return true;
}

QList<FtpEntry> ParseListing(const QByteArray& listing) {
    QList<FtpEntry> entries;
    // Code page 949 trail bytes never take the value of CR or LF, so lines split safely.
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        FtpEntry entry;
        if (ParseListLine(FromCp949(line), entry))
            entries.append(entry);
    }
    return entries;
}

struct FtpSession::Private {
    // The control connection lives in the multi handle's connection cache from Connect to
    // Logout, so that one login serves every transfer.
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    QByteArray base; // "ftp://host:port"
    QByteArray user;
    QByteArray password;
    QString server; // "host:port", as messages name it
    bool connected = false;
    QByteArray lastReply;
    TransferCancelled cancelled;
    FtpTransferLimits limits;

    void open(std::chrono::seconds connectLimit);
    void close();
    QByteArray urlOf(const QString& remotePath) const;
    // Runs the prepared transfer of `url`; answers curl's result.
    CURLcode run(const QByteArray& url);
    // Throws `what` followed by the reason of `result` and the server's last answer.
    [[noreturn]] void fail(const QString& what, CURLcode result) const;
};

void FtpSession::Private::open(std::chrono::seconds connectLimit) {
    InitCurl();
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (!multi || !easy)
        throw Failure(QStringLiteral("FTP 통신을 시작할 수 없습니다: %1").arg(server));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    // Passive mode with PASV (an IPv4 server's own answer), binary transfers.
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
    // One "CWD /abs/folder" per folder, then RETR or LIST there.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReceiveReply);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &lastReply);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectLimit.count()));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
}

void FtpSession::Private::close() {
    // Cleaning up the multi handle closes the connection in its cache, which sends QUIT.
    if (multi) {
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
    if (easy) {
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    connected = false;
}

QByteArray FtpSession::Private::urlOf(const QString& remotePath) const {
    // The path's code page 949 bytes, percent-encoded; "%2F" first makes it absolute (the
    // server receives "CWD /www/UPDATE/DELVARO", not a folder below the login folder).
    QByteArray path = ToCp949(remotePath);
    while (path.startsWith('/'))
        path.remove(0, 1);
    return base + "/%2F" + path.toPercentEncoding("/");
}

CURLcode FtpSession::Private::run(const QByteArray& url) {
    lastReply.clear();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    return RunTransfer(easy, multi, cancelled);
}

void FtpSession::Private::fail(const QString& what, CURLcode result) const {
    // The server's own words in its code page; an answer that went well says nothing.
    const bool replyIsError = lastReply.startsWith('4') || lastReply.startsWith('5');
    throw Failure(QStringLiteral("%1 (%2)").arg(
        what, DescribeTransferFailure(result, replyIsError ? FromCp949(lastReply).toUtf8()
                                                           : QByteArray())));
}

std::chrono::milliseconds FtpTransferLimits::TimeFor(qint64 bytes) const {
    return baseTime + std::chrono::milliseconds(std::max<qint64>(bytes, 0) * 1000 /
                                                std::max<qint64>(leastAverageBytesPerSecond, 1));
}

FtpSession::FtpSession() : d(std::make_unique<Private>()) {}

void FtpSession::SetTransferLimits(const FtpTransferLimits& limits) {
    d->limits = limits;
}

FtpSession::~FtpSession() {
    Logout();
}

void FtpSession::SetCancelCheck(TransferCancelled cancelled) {
    d->cancelled = std::move(cancelled);
}

void FtpSession::Connect(const FtpAccount& account, std::chrono::seconds connectLimit) {
    Logout();
    d->server = QStringLiteral("%1:%2").arg(account.host).arg(account.port);
    const QString host = account.host.trimmed();
    if (host.isEmpty())
        throw Failure(QStringLiteral("업데이트 서버 주소가 없습니다"));
    if (account.port <= 0 || account.port > 65535)
        throw Failure(
            QStringLiteral("업데이트 서버의 포트 번호가 올바르지 않습니다: %1").arg(account.port));
    // A host name or IPv4 address only: anything else would change the address's meaning.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    if (!hostName.match(host).hasMatch())
        throw Failure(QStringLiteral("업데이트 서버 주소가 올바르지 않습니다: %1").arg(host));
    d->base = "ftp://" + host.toLatin1() + ':' + QByteArray::number(account.port);
    d->user = ToCp949(account.user);
    d->password = ToCp949(account.password);
    d->open(connectLimit);
    // Logging in and asking for nothing more: the connection stays open for what follows.
    // A host that takes the connection but never greets fails within the limit too.
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT, static_cast<long>(connectLimit.count()));
    const CURLcode result = d->run(d->base + '/');
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT, 0L);
    if (result != CURLE_OK) {
        d->close();
        d->fail(QStringLiteral("업데이트 서버에 접속할 수 없습니다: %1").arg(d->server), result);
    }
    curl_easy_setopt(d->easy, CURLOPT_NOBODY, 0L);
    d->connected = true;
}

bool FtpSession::Connected() const {
    return d->connected;
}

void FtpSession::Logout() {
    d->close();
}

QList<FtpEntry> FtpSession::List(const QString& folder) {
    if (!d->connected)
        throw Failure(QStringLiteral("업데이트 서버에 접속되어 있지 않습니다"));
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    // Listings from a server reach a few megabytes at most; more is no listing.
    BufferTarget buffer{QByteArray(), 64 * 1024 * 1024, false};
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, ReceiveToBuffer);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(d->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(0));
    // The human-readable listing: the machine-readable MLSD is never asked for.
    curl_easy_setopt(d->easy, CURLOPT_CUSTOMREQUEST, "LIST");
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(d->limits.TimeFor(buffer.maxBytes / 64).count()));
    const CURLcode result = d->run(d->urlOf(path));
    curl_easy_setopt(d->easy, CURLOPT_CUSTOMREQUEST, nullptr);
    if (result != CURLE_OK)
        d->fail(QStringLiteral("업데이트 서버의 폴더 목록을 받을 수 없습니다: %1").arg(path),
                result);
    return ParseListing(buffer.bytes);
}

void FtpSession::Download(const QString& remotePath, qint64 expectedSize, const Sink& sink,
                          const Progress& progress) {
    if (!d->connected)
        throw Failure(QStringLiteral("업데이트 서버에 접속되어 있지 않습니다"));
    SinkTarget target{&sink, &progress, expectedSize};
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, ReceiveToSink);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(d->easy, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(d->easy, CURLOPT_XFERINFODATA, &target);
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 0L);
    // A size the server announces (SIZE) above the listed one fails before the transfer.
    curl_easy_setopt(d->easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::max<qint64>(expectedSize, 1)));
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(d->limits.TimeFor(expectedSize).count()));
    const CURLcode result = d->run(d->urlOf(remotePath));
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 1L);
    const QString what =
        QStringLiteral("업데이트 서버에서 파일을 받을 수 없습니다: %1").arg(remotePath);
    if (target.overSize || result == CURLE_FILESIZE_EXCEEDED)
        throw Failure(QStringLiteral("%1 (파일이 목록의 크기 %2바이트보다 큽니다)")
                          .arg(what)
                          .arg(expectedSize));
    // A server that announces (SIZE) another size than it listed contradicts itself, whatever
    // the transfer made of it.
    curl_off_t announced = -1;
    curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0 && announced != expectedSize)
        throw Failure(QStringLiteral("%1 (서버가 알린 크기 %2바이트가 목록의 크기 %3바이트와 "
                                     "다릅니다)")
                          .arg(what)
                          .arg(announced)
                          .arg(expectedSize));
    if (result != CURLE_OK)
        d->fail(what, result);
    if (target.received != expectedSize)
        throw Failure(QStringLiteral("%1 (받은 크기 %2바이트가 목록의 크기 %3바이트와 다릅니다)")
                          .arg(what)
                          .arg(target.received)
                          .arg(expectedSize));
}

QByteArray FtpSession::DownloadSmall(const QString& remotePath, qint64 maxBytes,
                                     qint64 listedSize) {
    if (!d->connected)
        throw Failure(QStringLiteral("업데이트 서버에 접속되어 있지 않습니다"));
    BufferTarget buffer{QByteArray(), maxBytes, false};
    curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, ReceiveToBuffer);
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(d->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(
        d->easy, CURLOPT_TIMEOUT_MS,
        static_cast<long>(d->limits.TimeFor(listedSize >= 0 ? listedSize : maxBytes).count()));
    const QString what =
        QStringLiteral("업데이트 서버에서 파일을 받을 수 없습니다: %1").arg(remotePath);
    const CURLcode result = d->run(d->urlOf(remotePath));
    if (buffer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw TransferTooLarge(QStringLiteral("%1 (%2바이트보다 큽니다)").arg(what).arg(maxBytes));
    if (result != CURLE_OK)
        d->fail(what, result);
    return buffer.bytes;
}
