#pragma once

#include <QtGlobal>

// The amounts of a tax invoice line in whole won: the supply amount (공급가액), the value-added
// tax of 10% (세액) and their total (합계금액).
struct InvoiceAmounts {
    qint64 supply = 0;
    qint64 vat = 0;
    qint64 total = 0;

    bool operator==(const InvoiceAmounts&) const = default;
};

// A stored amount (a floating-point number of the store) in whole won, the part below one won
// dropped as the tax office drops it; a stored 999.9999999 (a sum of decimals) counts as 1,000.
qint64 WholeWon(double amount);

// The tax of a supply amount: 10%, the part below one won dropped (원 미만 절사), towards zero
// for a negative (correcting) amount, as the tax office computes it.
qint64 VatOf(qint64 supply);

// A line of an invoice for a stored supply amount.
InvoiceAmounts InvoiceAmountsOf(double supply);
