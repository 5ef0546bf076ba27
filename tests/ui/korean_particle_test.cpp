// The object particle chosen by the last sound of a name.
#include "ui/korean_particle.h"

#include <gtest/gtest.h>

namespace {

// The papers' save message said "거래명세서을(를) 저장했습니다".
TEST(ObjectParticle, FollowsTheLastSyllablesFinalConsonant) {
    const struct {
        const char* word;
        const char* particle;
    } cases[] = {
        {"거래명세서", "를"}, {"배차확인서", "를"},
        {"인수증", "을"},     {"전자세금계산서 목록", "을"},
        {"운송장", "을"},     {"견적서 (1월)", "을"},
        {"견적서 (2)", "를"}, {"[배차확인서]", "를"},
        {"통계_2027", "을"},  {"명세 2", "를"},
        {"명세 1", "을"},     {"명세 3", "을"},
        {"명세 10", "을"},    {"명세 5", "를"},
        {"PDF", "을(를)"},    {"배차 PDF", "을(를)"},
        {"", "을(를)"},       {"...", "을(를)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectParticle(QString::fromUtf8(c.word)), QString::fromUtf8(c.particle))
            << c.word;
}

} // namespace
