/*
 * Fetches a web address into memory in two ways, both bound by HttpLimits. HttpGet sets up a
 * libcurl handle whose callbacks fill a Reception and lets RunTransfer drive it. DirectHttpGet
 * speaks plain HTTP over its own socket: it looks up the host, connects, sends the request and
 * reads the answer, passing one shared deadline to each step. Both return the body only for a 2xx
 * status, follow no redirects and otherwise throw Failure, or TransferTooLarge when the body
 * exceeds the limit. The direct way reports its errors as curl codes so that both give the same
 * texts.
 */
#include "platform/http_client.h"

#include "platform/curl_transfer.h"
#include "platform/failure.h"
#include "platform/file_descriptor.h"

#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The answer as it arrives: the body up to the limit and the last status line.
struct Reception {
    // Must be set before the transfer starts: at 0 any non-empty body counts as too large.
    qint64 maxBodyBytes = 0;
    // Tells a refusal by ReceiveBody apart from other causes of CURLE_WRITE_ERROR.
    bool bodyTooLarge = false;
    QByteArray body;
    QByteArray statusLine;
};

// Takes a block whole or not at all. With a limit of 1000 and 900 bytes held, a block of 100 is
// kept and one of 101 ends the transfer.
size_t ReceiveBody(char* data, size_t size, size_t count, void* target) {
    auto* reception = static_cast<Reception*>(target);
    const size_t bytes = size * count;
    if (static_cast<quint64>(reception->body.size()) + bytes >
        static_cast<quint64>(reception->maxBodyBytes)) {
        // Answering fewer bytes than given ends the transfer with CURLE_WRITE_ERROR.
        reception->bodyTooLarge = true;
        return 0;
    }
    reception->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Keeps only the status line: a host that sends endless headers must not fill the memory.
size_t ReceiveHeader(char* data, size_t size, size_t count, void* target) {
    // libcurl passes one complete header line per call. A later status line replaces an earlier
    // one, so after an interim "100 Continue" the final status remains.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        static_cast<Reception*>(target)->statusLine = line;
    // Lines that are ignored are reported as taken too, because a smaller count would end the
    // transfer.
    return size * count;
}

// Both forms fill all markers in a single arg call. Chained calls would take an escape in the url,
// such as the %2 of "%2F", for a marker and put the detail there.
[[noreturn]] void Fail(const QString& why, const QString& url, const QString& detail = {}) {
    throw Failure(detail.isEmpty() ? QStringLiteral("%1: %2").arg(why, url)
                                   : QStringLiteral("%1: %2 (%3)").arg(why, url, detail));
}

// The url goes in last, so nothing is substituted into its percent escapes afterwards.
[[noreturn]] void FailTooLarge(const HttpLimits& limits, const QString& url) {
    throw TransferTooLarge(QStringLiteral("웹 호스트의 응답이 %1바이트보다 큽니다: %2")
                               .arg(limits.maxBodyBytes)
                               .arg(url));
}

// A transfer that ran past its total time or (`tooSlow`) fell below the minimum speed.
[[noreturn]] void FailOutOfTime(const QString& url, bool tooSlow) {
    Fail(tooSlow ? QStringLiteral("웹 호스트의 응답이 너무 느립니다")
                 : QStringLiteral("웹 호스트의 응답이 제한 시간 안에 끝나지 않았습니다"),
         url, DescribeTransferFailure(CURLE_OPERATION_TIMEDOUT));
}

// The status line is the host's own text: shown as such, never as the program's words.
[[noreturn]] void FailRefused(const QString& url, const QString& statusLine) {
    Fail(QStringLiteral("웹 호스트가 요청을 거절했습니다"), url,
         QStringLiteral("서버 응답 ") + QuotedServerText(statusLine));
}

} // namespace

// An empty `cancelled` is never asked, so this form ends only by itself or by its limits.
QByteArray HttpGet(const QString& url, const HttpLimits& limits) {
    return HttpGet(url, limits, {});
}

QByteArray HttpGet(const QString& url, const HttpLimits& limits,
                   const TransferCancelled& cancelled) {
    const CurlFunctions& functions = Curl();
    std::unique_ptr<CURL, decltype(functions.easy_cleanup)> curl(functions.easy_init(),
                                                                 functions.easy_cleanup);
    if (!curl)
        Fail(QStringLiteral("웹 통신을 시작할 수 없습니다"), url);

    const QByteArray address = url.toUtf8();
    Reception reception;
    reception.maxBodyBytes = limits.maxBodyBytes;
    CURL* handle = curl.get();
    functions.easy_setopt(handle, CURLOPT_URL, address.constData());
    // Any other scheme ends with CURLE_UNSUPPORTED_PROTOCOL, so an address cannot make libcurl
    // read a local file, for example.
    functions.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    functions.easy_setopt(handle, CURLOPT_WRITEFUNCTION, ReceiveBody);
    functions.easy_setopt(handle, CURLOPT_WRITEDATA, &reception);
    functions.easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    functions.easy_setopt(handle, CURLOPT_HEADERDATA, &reception);
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    functions.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A declared length over the limit is refused before any of the body is read.
    functions.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(limits.maxBodyBytes));
    // easy_setopt is variadic and converts nothing: the argument must already have the type the
    // option reads, long here and curl_off_t for the size above.
    functions.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    functions.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    functions.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                          static_cast<long>(limits.lowSpeedTime.count()));

    const CURLcode result = RunTransfer(handle, cancelled);
    const QString detail = DescribeTransferFailure(result);
    // Checked first, because a body stopped by ReceiveBody ends with CURLE_WRITE_ERROR and would
    // otherwise be told as a communication failure.
    if (reception.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        FailTooLarge(limits, url);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // The same code ends a transfer that ran out of time and one that fell below the
        // minimum speed; the time spent tells them apart.
        curl_off_t elapsedMicroseconds = 0;
        // libcurl gives microseconds and the limit is in milliseconds; 50 ms of slack covers a
        // transfer stopped slightly early. With a limit of 30000, 29960000 µs gives 29960 + 50 =
        // 30010, so the time was spent; 12000000 µs gives 12050, so the host was too slow. Without
        // a total limit the failure is told as too slow.
        functions.easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &elapsedMicroseconds);
        const bool totalSpent =
            limits.total.count() > 0 && elapsedMicroseconds / 1000 + 50 >= limits.total.count();
        FailOutOfTime(url, !totalSpent);
    }
    if (result != CURLE_OK)
        Fail(QStringLiteral("웹 호스트와 통신할 수 없습니다"), url, detail);
    long status = 0;
    functions.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A redirect such as 301 ends here as refused, since libcurl follows redirects only when told
    // to.
    if (status < 200 || status >= 300)
        FailRefused(url, reception.statusLine.isEmpty()
                             ? QStringLiteral("HTTP %1").arg(status)
                             : QString::fromLatin1(reception.statusLine));
    return reception.body;
}

namespace {

using Clock = std::chrono::steady_clock;

// The most bytes of status line and headers taken before the body.
constexpr qsizetype kMostHeaderBytes = 64 * 1024;

// A failure of the direct GET, told with the reasons libcurl's failures are told with.
class DirectFailure {
public:
    explicit DirectFailure(const QString& url) : url_(url) {}
    // A time-out is told here as the total time running out. DirectHttpGet reports a host below
    // the minimum speed through FailOutOfTime itself.
    [[noreturn]] void fail(CURLcode reason) const {
        if (reason == CURLE_OPERATION_TIMEDOUT)
            FailOutOfTime(url_, false);
        Fail(QStringLiteral("웹 호스트와 통신할 수 없습니다"), url_,
             DescribeTransferFailure(reason));
    }

private:
    // Only a reference: the url must outlive this object, as DirectHttpGet's parameter does.
    const QString& url_;
};

// The host's addresses, looked up on a thread of their own so that a name server that does not
// answer holds the caller no longer than `deadline` (the lookup finishes unwatched).
struct Lookup {
    // Runs when the last owner lets go. If the caller gave up at the deadline, that is the lookup
    // thread, so a late answer is still freed.
    ~Lookup() {
        if (addresses)
            ::freeaddrinfo(addresses);
    }
    // Guards the three results below until `finished` is true; the thread writes nothing after
    // that, so the caller may then read them without the lock.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int result = EAI_FAIL;
    addrinfo* addresses = nullptr;
};

// Answers null only when the deadline passed. A lookup that failed in time still returns an
// object, with the error in `result`.
std::shared_ptr<Lookup> LookUp(const QByteArray& host, const QByteArray& port,
                               Clock::time_point deadline) {
    auto lookup = std::make_shared<Lookup>();
    // Everything is captured by value, because the detached thread may run on after this call has
    // returned.
    std::thread([lookup, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type, getaddrinfo may list the same address once for each type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* addresses = nullptr;
        // Called without the lock: wait_until must take the mutex again before it can return, so
        // holding it here would keep the caller past its deadline.
        const int result = ::getaddrinfo(host.constData(), port.constData(), &hints, &addresses);
        const std::lock_guard lock(lookup->mutex);
        lookup->result = result;
        lookup->addresses = addresses;
        lookup->finished = true;
        lookup->done.notify_one();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The condition covers a lookup that finished before the wait began, as well as wake-ups
    // without cause.
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; }))
        return nullptr;
    return lookup;
}

// Tries the addresses in the order given and returns the first connected socket, which the caller
// must close. An address that refuses is passed over, so a host whose IPv6 address fails is still
// reached by IPv4. The deadline is shared by all addresses, so running out of time on one ends the
// whole attempt.
int Connect(const addrinfo* addresses, Clock::time_point deadline, const DirectFailure& failure) {
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     address->ai_protocol);
        if (socket < 0)
            continue;
        if (::connect(socket, address->ai_addr, address->ai_addrlen) == 0)
            return socket;
        if (errno == EINPROGRESS) {
            // No FileDescriptor owns the socket yet, so it is closed by hand before the failure is
            // thrown.
            if (!WaitForDescriptor(socket, POLLOUT, deadline)) {
                ::close(socket);
                failure.fail(CURLE_OPERATION_TIMEDOUT);
            }
            int error = 0;
            socklen_t length = sizeof error;
            // A socket also becomes writable when its connection failed; SO_ERROR tells which it
            // was.
            if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return socket;
        }
        ::close(socket);
    }
    failure.fail(CURLE_COULDNT_CONNECT);
}

// The socket does not block, so send may take only part: if 150 of 200 bytes are accepted, the
// next call starts at byte 150. A full send buffer is waited out, and an interrupted call is
// simply repeated.
void SendAll(int socket, const QByteArray& request, Clock::time_point deadline,
             const DirectFailure& failure) {
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns writing to a connection the host has closed into an error; SIGPIPE
        // would by default end the program.
        const ssize_t count = ::send(socket, request.constData() + sent,
                                     static_cast<size_t>(request.size() - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
        } else if (count < 0 && errno == EAGAIN) {
            if (!WaitForDescriptor(socket, POLLOUT, deadline))
                failure.fail(CURLE_OPERATION_TIMEDOUT);
        } else if (!(count < 0 && errno == EINTR)) {
            failure.fail(CURLE_SEND_ERROR);
        }
    }
}

// The answer's status code and declared body length (-1: not declared) from its head.
struct Head {
    int status = 0;
    QByteArray statusLine;
    qint64 declaredLength = -1;
};

// Expects the head without its closing blank line. Splitting at '\n' and trimming handles both
// kinds of line end: "HTTP/1.1 200 OK\r\nContent-Length: 5" gives status 200 and length 5. Answers
// nullopt for a malformed status line or length; if the length is declared more than once, the
// last one counts.
std::optional<Head> ParseHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    Head parsed;
    parsed.statusLine = lines.front().trimmed();
    const QList<QByteArray> status = parsed.statusLine.split(' ');
    bool isNumber = false;
    if (!parsed.statusLine.startsWith("HTTP/") || status.size() < 2)
        return std::nullopt;
    parsed.status = status.at(1).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
            parsed.declaredLength = line.mid(colon + 1).trimmed().toLongLong(&isNumber);
            // An unreadable or negative length spoils the whole head; passing it over would
            // confuse it with -1, which means not declared.
            if (!isNumber || parsed.declaredLength < 0)
                return std::nullopt;
        }
    }
    return parsed;
}

} // namespace

// True only for what DirectHttpGet can do itself: it has no TLS, sends no credentials and knows no
// proxy. One non-empty proxy variable is enough for false, whatever the host.
bool DirectHttpGetServes(const QString& url) {
    const QUrl address(url);
    if (address.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0 ||
        address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    // The variables libcurl reads for an http address.
    for (const char* proxy : {"http_proxy", "all_proxy", "ALL_PROXY"})
        if (!qEnvironmentVariableIsEmpty(proxy))
            return false;
    return true;
}

// Blocks the calling thread without pumping events and cannot be cancelled. The status is judged
// only after the body has been read, so an error page above the size limit is told as too large,
// not as refused.
QByteArray DirectHttpGet(const QString& url, const HttpLimits& limits) {
    const DirectFailure failure(url);
    const QUrl address(url);
    if (!DirectHttpGetServes(url))
        failure.fail(CURLE_UNSUPPORTED_PROTOCOL);
    // As for libcurl, a limit of 0 is no limit.
    const Clock::time_point deadline =
        limits.total.count() > 0 ? Clock::now() + limits.total : Clock::time_point::max();
    // The fully encoded host is plain ASCII even for an international name, so toLatin1 loses
    // nothing.
    const QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    const int port = address.port(80);
    const std::shared_ptr<Lookup> lookup = LookUp(host, QByteArray::number(port), deadline);
    if (!lookup)
        failure.fail(CURLE_OPERATION_TIMEDOUT);
    if (lookup->result != 0)
        failure.fail(CURLE_COULDNT_RESOLVE_HOST);
    // Owns the socket from here on, so each failure thrown below closes it. `lookup` keeps the
    // address list alive while Connect walks it.
    const FileDescriptor socket(Connect(lookup->addresses, deadline, failure));

    QByteArray target =
        address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    // An IPv6 address is named in brackets, as in the address.
    QByteArray hostHeader = host.contains(':') ? '[' + host + ']' : host;
    if (port != 80)
        hostHeader += ':' + QByteArray::number(port);
    // Asking as HTTP/1.0 keeps a host from answering in chunks, which the reading below does not
    // decode. The body therefore ends at its declared length or when the connection closes.
    SendAll(socket.get(),
            "GET " + target + " HTTP/1.0\r\nHost: " + hostHeader +
                "\r\nAccept: */*\r\nConnection: close\r\n\r\n",
            deadline, failure);

    // Holds head and body together as they arrive; `bodyStart` marks where the body begins once
    // the head is complete.
    QByteArray received;
    std::optional<Head> head;
    qsizetype bodyStart = 0;
    Clock::time_point periodStart = Clock::now();
    qint64 periodBytes = 0;
    char buffer[16 * 1024];
    for (;;) {
        // The wait must also end with the speed period, or a silent host would be noticed only at
        // the deadline.
        const Clock::time_point periodEnd =
            limits.lowSpeedTime.count() > 0 ? periodStart + limits.lowSpeedTime : deadline;
        if (!WaitForDescriptor(socket.get(), POLLIN, std::min(deadline, periodEnd))) {
            if (Clock::now() >= deadline)
                failure.fail(CURLE_OPERATION_TIMEDOUT);
        }
        // The wait may have ended with the period and nothing to read. MSG_DONTWAIT then gives
        // EAGAIN, and the speed check below still runs.
        const ssize_t count = ::recv(socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0)
            break;
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            failure.fail(CURLE_RECV_ERROR);
        if (count > 0) {
            received.append(buffer, count);
            periodBytes += count;
        }
        if (limits.lowSpeedTime.count() > 0 && Clock::now() >= periodEnd) {
            // Compares the bytes of the period, header bytes included, with the least allowed: at
            // 100 bytes per second over 30 seconds, 2999 bytes fail and 3000 pass. Each period is
            // then counted afresh, so an early burst does not excuse a later stall.
            if (periodBytes < limits.lowSpeedBytesPerSecond * limits.lowSpeedTime.count())
                FailOutOfTime(url, true);
            periodStart = Clock::now();
            periodBytes = 0;
        }
        if (!head) {
            // A blank line ends the head; bare line feeds are accepted when no "\r\n\r\n" is
            // found.
            qsizetype end = received.indexOf("\r\n\r\n");
            qsizetype separator = 4;
            if (end < 0) {
                end = received.indexOf("\n\n");
                separator = 2;
            }
            if (end < 0) {
                // Checked only while the end of the head is missing, so a body that arrives in the
                // same read does not count against it.
                if (received.size() > kMostHeaderBytes)
                    failure.fail(CURLE_WEIRD_SERVER_REPLY);
                continue;
            }
            head = ParseHead(received.left(end));
            if (!head)
                failure.fail(CURLE_WEIRD_SERVER_REPLY);
            // Refuses by the declared length before waiting for more; the check below catches a
            // body that declared none or too little.
            if (head->declaredLength > limits.maxBodyBytes)
                FailTooLarge(limits, url);
            bodyStart = end + separator;
        }
        if (received.size() - bodyStart > limits.maxBodyBytes)
            FailTooLarge(limits, url);
        // A host that keeps the connection open after the declared body is not waited for.
        if (head->declaredLength >= 0 && received.size() - bodyStart >= head->declaredLength)
            break;
    }
    // Reached when the host closed the connection before the head was complete: either nothing
    // came at all, or something that is no whole head.
    if (!head)
        failure.fail(received.isEmpty() ? CURLE_GOT_NOTHING : CURLE_WEIRD_SERVER_REPLY);
    QByteArray body = received.mid(bodyStart);
    // With 5 bytes declared, 3 received are a partial file and 7 are cut to 5. Without a declared
    // length, whatever came before the close is the body.
    if (head->declaredLength >= 0) {
        if (body.size() < head->declaredLength)
            failure.fail(CURLE_PARTIAL_FILE);
        body.truncate(head->declaredLength);
    }
    if (head->status < 200 || head->status >= 300)
        FailRefused(url, QString::fromLatin1(head->statusLine));
    return body;
}
