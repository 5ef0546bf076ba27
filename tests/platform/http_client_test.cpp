// The HTTP client against a real web host on loopback that answers well, refuses, floods,
// stalls or trickles.
#include "http_peer.h"
#include "platform/failure.h"
#include "platform/http_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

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

class HttpExchanges : public ::testing::TestWithParam<Exchange> {};

TEST_P(HttpExchanges, AnswerTheBodyOrFailInKorean) {
    HttpPeer web;
    if (GetParam().answer)
        web.answer(kPath, *GetParam().answer);
    const QString url =
        QStringLiteral("http://%1%2")
            .arg(GetParam().answer ? web.hostAndPort()
                                   : QStringLiteral("127.0.0.1:%1").arg(ClosedLoopbackPort()),
                 kPath);
    try {
        const QByteArray body = HttpGet(url, GetParam().limits);
        ASSERT_TRUE(GetParam().body) << "answered " << body.left(80).toStdString();
        EXPECT_EQ(body, *GetParam().body);
    } catch (const Failure& failure) {
        ASSERT_FALSE(GetParam().body) << failure.message().toStdString();
        const QString words = failure.message().section(QStringLiteral(": "), 0, 0);
        EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("^[\\x{AC00}-\\x{D7A3}]"))))
            << failure.message().toStdString();
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(url)) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().messagePart)))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpExchanges,
    ::testing::Values(
        Exchange{"answered", PeerAnswer{.body = "1002\r\n"}, kLimits, "1002\r\n", ""},
        Exchange{"body_at_the_limit", PeerAnswer{.generatedBytes = 1000, .fill = '7'}, kLimits,
                 QByteArray(1000, '7'), ""},
        Exchange{"not_found", PeerAnswer{.status = 404, .body = "1002"}, kLimits, std::nullopt,
                 "404"},
        Exchange{"server_error", PeerAnswer{.status = 503, .body = "1002"}, kLimits, std::nullopt,
                 "503"},
        Exchange{"redirect_not_followed", PeerAnswer{.status = 302}, kLimits, std::nullopt, "302"},
        // The transfer's own English text never reaches the user: the reason is told in Korean.
        Exchange{"host_down", std::nullopt, kLimits, std::nullopt, "(서버가 연결을 받지 않습니다)"},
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
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
