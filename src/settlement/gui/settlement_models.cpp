#include "settlement/gui/settlement_models.h"

#include "dispatch/dispatch_record.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QString YesNo(const QString& flag) {
    return flag == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
}

// A customer or owner of no code: the dispatches written without one.
QString NameOr(const QString& name, const QString& code) {
    if (!name.isEmpty())
        return name;
    return code.isEmpty() ? QStringLiteral("(미지정)") : code;
}

} // namespace

QString PaymentName(const QString& accType) {
    return accType == DispatchRecord::PayOnReceipt ? QStringLiteral("후불(인수증)")
                                                   : QStringLiteral("선/착불");
}

const ListColumn CustomerSumModel::kColumns[] = {
    {"거래처코드", 95},
    {"거래처명", 150, kLeft},
    {"건수", 60, kRight, ValueFormat::Number},
    {"운송료", 100, kRight, ValueFormat::Amount},
    {"수수료", 90, kRight, ValueFormat::Amount},
    {"청구액", 100, kRight, ValueFormat::Amount},
    {"선/착불", 100, kRight, ValueFormat::Amount},
    {"후불(인수증)", 100, kRight, ValueFormat::Amount},
    {"인수증미회수", 90, kRight, ValueFormat::Number},
};

CustomerSumModel::CustomerSumModel() : ValueListModel(GridColumnsOf(kColumns)) {}

QVariant CustomerSumModel::valueOf(const CustomerSum& row, int column) const {
    switch (static_cast<Column>(column)) {
    case Code:
        return row.CLCODE;
    case Name:
        return NameOr(row.CLNAME, row.CLCODE);
    case Count:
        return double(row.count);
    case Trans:
        return row.TRANS_AMT;
    case Comm:
        return row.COMM_AMT;
    case Charged:
        return row.TRANS_AMT + row.COMM_AMT;
    case Prepaid:
        return row.prepaid;
    case Postpaid:
        return row.postpaid;
    case ReceiptsOut:
        return double(row.receiptsOut);
    }
    return {};
}

const ListColumn OwnerSumModel::kColumns[] = {
    {"차주코드", 95},
    {"차주명", 120, kLeft},
    {"차량번호", 110},
    {"건수", 60, kRight, ValueFormat::Number},
    {"차량운임", 110, kRight, ValueFormat::Amount},
    {"인수증미회수", 90, kRight, ValueFormat::Number},
};

OwnerSumModel::OwnerSumModel() : ValueListModel(GridColumnsOf(kColumns)) {}

QVariant OwnerSumModel::valueOf(const OwnerSum& row, int column) const {
    switch (static_cast<Column>(column)) {
    case Code:
        return row.DRV_CLCODE;
    case Name:
        return NameOr(row.DRV_NAME, row.DRV_CLCODE);
    case CarNumber:
        return row.CAR_NO;
    case Count:
        return double(row.count);
    case TruckCharge:
        return row.TRE_AMT;
    case ReceiptsOut:
        return double(row.receiptsOut);
    }
    return {};
}

const ListColumn SettledDispatchModel::kColumns[] = {
    {"배차번호", 185},
    {"배차일시", 140},
    {"상태", 70},
    {"거래처", 110, kLeft},
    {"차주", 80},
    {"차량번호", 100},
    {"발주처(화주)", 100},
    {"상차지", 150, kLeft},
    {"하차지", 150, kLeft},
    {"결재방식", 90},
    {"운송료", 90, kRight, ValueFormat::Amount},
    {"수수료", 80, kRight, ValueFormat::Amount},
    {"차량운임", 90, kRight, ValueFormat::Amount},
    {"인수증", 55},
    {"계산서", 55},
};

SettledDispatchModel::SettledDispatchModel() : ValueListModel(GridColumnsOf(kColumns)) {}

QVariant SettledDispatchModel::valueOf(const SettledDispatch& row, int column) const {
    switch (static_cast<Column>(column)) {
    case Key:
        return row.DPID;
    case Dispatched:
        return row.DISPATCH_DATE;
    case State:
        return DispatchRecord::StateName(row.STATUS);
    case Customer:
        return NameOr(row.CLNAME, row.CLCODE);
    case Owner:
        return NameOr(row.DRV_NAME, row.DRV_CLCODE);
    case CarNumber:
        return row.CAR_NO;
    case Orderer:
        return row.CUST_NAME;
    case Loading:
        return row.START_POI;
    case Unloading:
        return row.END_POI;
    case Payment:
        return PaymentName(row.ACC_TYPE);
    case Trans:
        return row.TRANS_AMT;
    case Comm:
        return row.COMM_AMT;
    case TruckCharge:
        return row.TRE_AMT;
    case Receipt:
        return YesNo(row.RECEIVE_YN);
    case Invoice:
        return YesNo(row.TAX_YN);
    }
    return {};
}

const ListColumn InvoiceModel::kColumns[] = {
    {"배차번호", 185},
    {"배차일시", 140},
    {"완료일시", 140},
    {"거래처", 110, kLeft},
    {"사업자번호", 100},
    {"발주처(화주)", 100},
    {"결재방식", 90},
    {"공급가액", 100, kRight, ValueFormat::Amount},
    {"세액", 80, kRight, ValueFormat::Amount},
    {"합계", 100, kRight, ValueFormat::Amount},
    {"발행", 45},
    {"승인번호", 190},
    {"발행일자", 85},
    {"처리자", 70},
    {"처리일시", 140},
    {"취소사유", 150, kLeft},
};

InvoiceModel::InvoiceModel() : ValueListModel(GridColumnsOf(kColumns)) {}

QVariant InvoiceModel::valueOf(const SettledDispatch& row, int column) const {
    switch (static_cast<Column>(column)) {
    case Key:
        return row.DPID;
    case Dispatched:
        return row.DISPATCH_DATE;
    case Finished:
        return row.FINISH_DATE;
    case Customer:
        return NameOr(row.CLNAME, row.CLCODE);
    case BusinessNumber:
        return row.CLSAUPNO;
    case Orderer:
        return row.CUST_NAME;
    case Payment:
        return PaymentName(row.ACC_TYPE);
    case Supply:
        return double(row.invoiceAmounts().supply);
    case Vat:
        return double(row.invoiceAmounts().vat);
    case Total:
        return double(row.invoiceAmounts().total);
    case Issued:
        return YesNo(row.TAX_YN);
    case TaxNo:
        return row.TAX_NO;
    case TaxDate:
        return row.TAX_DATE;
    case MarkedBy:
        return row.TAX_USER;
    case MarkedAt:
        return row.TAX_STAMP;
    case CancelReason:
        return row.TAX_CANCEL_REASON;
    }
    return {};
}
