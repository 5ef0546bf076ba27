#include "ui/korean_particle.h"

namespace {

constexpr char16_t kFirstSyllable = u'가';
constexpr char16_t kLastSyllable = u'힣';
constexpr int kFinals = 28; // the final consonants of a syllable block, the first none

QString ForFinal(bool hasFinal) {
    return hasFinal ? QStringLiteral("을") : QStringLiteral("를");
}

} // namespace

QString ObjectParticle(const QString& word) {
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        const QChar last = word[i];
        if (last.unicode() >= kFirstSyllable && last.unicode() <= kLastSyllable)
            return ForFinal((last.unicode() - kFirstSyllable) % kFinals != 0);
        if (last >= u'0' && last <= u'9') {
            // 영 일 이 삼 사 오 육 칠 팔 구
            static constexpr bool kDigitHasFinal[] = {true,  true, false, true, false,
                                                      false, true, true,  true, false};
            return ForFinal(kDigitHasFinal[last.unicode() - u'0']);
        }
        if (last.isLetter())
            break;
    }
    return QStringLiteral("을(를)");
}
