#include "settlement/settled_dispatch.h"

#include "dispatch/dispatch_record.h"

namespace {

using D = SettledDispatch;
const RecordField<D> kFields[] = {
    {"DPID", &D::DPID},
    {"DISPATCH_DATE", &D::DISPATCH_DATE},
    {"FINISH_DATE", &D::FINISH_DATE},
    {"STATUS", &D::STATUS},
    {"CLCODE", &D::CLCODE},
    {"CLNAME", &D::CLNAME},
    {"CLSAUPNO", &D::CLSAUPNO},
    {"DRV_CLCODE", &D::DRV_CLCODE},
    {"DRV_NAME", &D::DRV_NAME},
    {"CAR_NO", &D::CAR_NO},
    {"CUST_NAME", &D::CUST_NAME},
    {"START_POI", &D::START_POI},
    {"END_POI", &D::END_POI},
    {"ACC_TYPE", &D::ACC_TYPE},
    {"TRANS_AMT", &D::TRANS_AMT},
    {"COMM_AMT", &D::COMM_AMT},
    {"TRE_AMT", &D::TRE_AMT},
    {"RECEIVE_YN", &D::RECEIVE_YN},
    {"TAX_YN", &D::TAX_YN},
    {"TAX_NO", &D::TAX_NO},
    {"TAX_DATE", &D::TAX_DATE},
    {"TAX_USER", &D::TAX_USER},
    {"TAX_STAMP", &D::TAX_STAMP},
    {"TAX_CANCEL_REASON", &D::TAX_CANCEL_REASON},
};

} // namespace

std::span<const RecordField<SettledDispatch>> SettledDispatch::Fields() {
    return kFields;
}

bool SettledDispatch::payOnReceipt() const {
    return ACC_TYPE == DispatchRecord::PayOnReceipt;
}

bool SettledDispatch::receiptOutstanding() const {
    return STATUS == DispatchRecord::Completed && payOnReceipt() &&
           RECEIVE_YN != QLatin1String("Y");
}

bool SettledDispatch::invoiceable() const {
    return STATUS == DispatchRecord::Completed &&
           (!payOnReceipt() || RECEIVE_YN == QLatin1String("Y"));
}
