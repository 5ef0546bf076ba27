#pragma once

#include <QString>

// The object particle for `word`: "을" after a final consonant, "를" after a vowel, judged by the
// last Hangul syllable or digit (digits as they are read: 1 "일", 2 "이", …), brackets, spaces
// and punctuation after it left aside. "을(를)" where the last sound cannot be told (a Latin
// letter, no letter at all).
QString ObjectParticle(const QString& word);
