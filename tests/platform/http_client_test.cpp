// The HTTP client, through libcurl and directly over a socket, against a real web host on
// loopback that answers well, refuses, floods, stalls or trickles: both answer alike.
#include "http_peer.h"
#include "platform/failure.h"
#include "platform/http_client.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QString kPath = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");

// Tight limits, so that a host that breaks them is found out within a second or two.
constexpr HttpLimits kLimits{
    .maxBodyBytes = 1000, .total = 2s, .lowSpeedBytesPerSecond = 1, .lowSpeedTime = 30s};
constexpr HttpLimits kLowSpeedRule{
    .maxBodyBytes = 1000, .total = 60s, .lowSpeedBytesPerSecond = 100, .lowSpeedTime = 1s};

struct Exchange {
    const char* name;
    std::optional<PeerAnswer> answer; // nullopt: nothing listens
    HttpLimits limits;
    std::optional<QByteArray> body; // the answer expected, or
    const char* messagePart;        // a part of the failure's message
};

void PrintTo(const Exchange& c, std::ostream* out) {
    *out << c.name;
}

struct Client {
    const char* name;
    QByteArray (*get)(const QString& url, const HttpLimits& limits);
};

class HttpExchanges : public ::testing::TestWithParam<std::tuple<Exchange, Client>> {};

TEST_P(HttpExchanges, AnswerTheBodyOrFailInKorean) {
    const Exchange& exchange = std::get<Exchange>(GetParam());
    HttpPeer web;
    if (exchange.answer)
        web.answer(kPath, *exchange.answer);
    const QString url =
        QStringLiteral("http://%1%2")
            .arg(exchange.answer ? web.hostAndPort()
                                 : QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()),
                 kPath);
    try {
        const QByteArray body = std::get<Client>(GetParam()).get(url, exchange.limits);
        ASSERT_TRUE(exchange.body) << "answered " << body.left(80).toStdString();
        EXPECT_EQ(body, *exchange.body);
    } catch (const Failure& failure) {
        ASSERT_FALSE(exchange.body) << failure.message().toStdString();
        const QString words = failure.message().section(QStringLiteral(": "), 0, 0);
        EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("^[\\x{AC00}-\\x{D7A3}]"))))
            << failure.message().toStdString();
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(url)) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(exchange.messagePart)))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpExchanges,
    ::testing::Combine(
        ::testing::Values(
            Exchange{"answered", PeerAnswer{.body = "1002\r\n"}, kLimits, "1002\r\n", ""},
            Exchange{"body_at_the_limit", PeerAnswer{.generatedBytes = 1000, .fill = '7'}, kLimits,
                     QByteArray(1000, '7'), ""},
            Exchange{"not_found", PeerAnswer{.status = 404, .body = "1002"}, kLimits, std::nullopt,
                     "404"},
            Exchange{"server_error", PeerAnswer{.status = 503, .body = "1002"}, kLimits,
                     std::nullopt, "503"},
            Exchange{"redirect_not_followed", PeerAnswer{.status = 302}, kLimits, std::nullopt,
                     "302"},
            // The transfer's own English text never reaches the user: the reason is told in Korean.
            Exchange{"host_down", std::nullopt, kLimits, std::nullopt,
                     "(서버가 연결을 받지 않습니다)"},
            Exchange{"declared_body_over_the_limit", PeerAnswer{.generatedBytes = 1001}, kLimits,
                     std::nullopt, "1000바이트보다 큽니다"},
            Exchange{"streamed_body_over_the_limit",
                     PeerAnswer{.generatedBytes = 50 << 20, .declareLength = false}, kLimits,
                     std::nullopt, "1000바이트보다 큽니다"},
            Exchange{"silent_host", PeerAnswer{.body = "1002", .delaySeconds = 30}, kLimits,
                     std::nullopt, "제한 시간"},
            Exchange{"trickling_host_past_the_total",
                     PeerAnswer{.body = QByteArray(30, '1'), .secondsPerByte = 1}, kLimits,
                     std::nullopt, "제한 시간"},
            Exchange{"trickling_host_below_the_speed",
                     PeerAnswer{.body = QByteArray(30, '1'), .secondsPerByte = 1}, kLowSpeedRule,
                     std::nullopt, "너무 느립니다"}),
        ::testing::Values(Client{"curl", HttpGet}, Client{"direct", DirectHttpGet})),
    [](const auto& test) {
        return std::string(std::get<Exchange>(test.param).name) + "_" +
               std::get<Client>(test.param).name;
    });

} // namespace

namespace {

TEST(DirectHttpGet, FindsAHostByItsName) {
    HttpPeer web;
    web.serve(kPath, "1002");
    const QString url =
        QStringLiteral("http://localhost:%1%2").arg(web.hostAndPort().section(u':', 1), kPath);
    EXPECT_EQ(DirectHttpGet(url, kLimits), "1002");
}

// A host that answers with the declared length and keeps the connection open, against the
// request's "Connection: close": the body is complete, and the GET ends without waiting.
TEST(DirectHttpGet, EndsWithTheDeclaredBodyWhenTheHostKeepsTheConnection) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::promise<void> done;
    std::thread host([listener, finished = done.get_future()] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char request[4096];
        (void)!::recv(connection, request, sizeof request, 0);
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n1002";
        (void)!::send(connection, answer, sizeof answer - 1, MSG_NOSIGNAL);
        finished.wait();
        ::close(connection);
    });
    const QString url =
        QStringLiteral("http://127.0.0.1:%1%2").arg(ntohs(address.sin_port)).arg(kPath);
    QByteArray body;
    EXPECT_NO_THROW(body = DirectHttpGet(url, kLimits));
    EXPECT_EQ(body, "1002");
    done.set_value();
    host.join();
    ::close(listener);
}

// Limits of 0 are no limits, as libcurl takes them: the GET neither fails at once nor spins.
TEST(DirectHttpGet, LimitsOfZeroAreNoLimits) {
    HttpPeer web;
    web.serve(kPath, "1002");
    const HttpLimits unlimited{.maxBodyBytes = 1000, .total = 0s, .lowSpeedTime = 0s};
    EXPECT_EQ(DirectHttpGet(QStringLiteral("http://%1%2").arg(web.hostAndPort(), kPath), unlimited),
              "1002");
}

// What the direct GET leaves to libcurl: other schemes, a user or password in the address, and
// a proxy that libcurl would take from the environment.
TEST(DirectHttpGet, ServesPlainHttpWithoutAProxyOnly) {
    const struct {
        const char* url;
        const char* proxyVariable;
        bool served;
    } cases[] = {
        {"http://web.example:8080/UPDATE_CHK/DELVARO_UPDATE.txt", nullptr, true},
        {"HTTP://web.example/a.txt", nullptr, true},
        {"https://web.example/a.txt", nullptr, false},
        {"ftp://web.example/a.txt", nullptr, false},
        {"http://user:secret@web.example/a.txt", nullptr, false},
        {"http://web.example/a.txt", "http_proxy", false},
        {"http://web.example/a.txt", "ALL_PROXY", false},
        {"http://web.example/a.txt", "HTTPS_PROXY", true},
    };
    for (const auto& c : cases) {
        if (c.proxyVariable)
            qputenv(c.proxyVariable, "http://proxy.example:3128");
        EXPECT_EQ(DirectHttpGetServes(QString::fromLatin1(c.url)), c.served)
            << c.url << " " << (c.proxyVariable ? c.proxyVariable : "");
        if (c.proxyVariable)
            qunsetenv(c.proxyVariable);
    }
}

} // namespace
