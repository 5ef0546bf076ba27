#include "settlement/vat.h"

#include <cmath>

namespace {

// Below this a stored amount is taken as its nearest whole won: a sum of stored decimals may
// miss it by a rounding error, never by as much.
constexpr double kStoredError = 1e-6;

} // namespace

qint64 WholeWon(double amount) {
    const double nearest = std::round(amount);
    if (std::abs(amount - nearest) < kStoredError)
        return static_cast<qint64>(nearest);
    return static_cast<qint64>(std::trunc(amount));
}

qint64 VatOf(qint64 supply) {
    // Integer division drops the remainder towards zero.
    return supply / 10;
}

InvoiceAmounts InvoiceAmountsOf(double supply) {
    InvoiceAmounts amounts;
    amounts.supply = WholeWon(supply);
    amounts.vat = VatOf(amounts.supply);
    amounts.total = amounts.supply + amounts.vat;
    return amounts;
}
