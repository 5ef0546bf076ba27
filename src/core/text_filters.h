#pragma once

#include <QString>

// The trimmed text with only "0" to "9", "-" and "." kept in their order; "0" when nothing
// is left.
QString DigitsOnly(const QString& text);
