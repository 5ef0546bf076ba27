#pragma once

#include "core/record_fields.h"
#include "settlement/vat.h"

#include <QString>
#include <span>

// A dispatch as settlement reads it: the money of the transport, who is billed and who carried
// it, the receipt and the tax invoice mark, with the names of the billing customer and the
// truck owner from CLIENT.
struct SettledDispatch {
    QString DPID;
    QString DISPATCH_DATE;
    QString FINISH_DATE;
    QString STATUS;
    QString CLCODE;     // billing customer
    QString CLNAME;     // its name
    QString CLSAUPNO;   // its business number
    QString DRV_CLCODE; // truck owner
    QString DRV_NAME;
    QString CAR_NO;
    QString CUST_NAME; // the ordering party
    QString START_POI;
    QString END_POI;
    QString ACC_TYPE;
    double TRANS_AMT = 0;
    double COMM_AMT = 0;
    double TRE_AMT = 0;
    QString RECEIVE_YN;
    QString TAX_YN;
    QString TAX_NO;
    QString TAX_DATE;
    QString TAX_USER;
    QString TAX_STAMP;
    QString TAX_CANCEL_REASON;

    static std::span<const RecordField<SettledDispatch>> Fields();

    // What the billing customer is charged for the transport: the freight and the commission.
    double charged() const { return TRANS_AMT + COMM_AMT; }
    // The invoice line of the charge: supply amount, VAT and total in whole won.
    InvoiceAmounts invoiceAmounts() const { return InvoiceAmountsOf(charged()); }
    bool issued() const { return TAX_YN == QLatin1String("Y"); }
    bool payOnReceipt() const; // 후불(인수증)
    // A completed 후불 transport whose receipt has not come back.
    bool receiptOutstanding() const;
    // Completed, and for 후불 with its receipt back: a tax invoice may be issued for it.
    bool invoiceable() const;
};
