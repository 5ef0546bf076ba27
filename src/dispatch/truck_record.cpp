/*
 * Maps the members of a truck record to their column names in one table, so that code handling a
 * whole record can loop over the entries instead of naming each member. Both functions return
 * views of that same table, one complete and one without its first entry. The order of the entries
 * therefore matters: it is the column order that callers see, and the first place decides what an
 * insert leaves out.
 */
#include "dispatch/truck_record.h"

namespace {

// ZEVNUM, then the insert's columns in their order.
const RecordField<TruckRecord> kFields[] = {
    {"ZEVNUM", &TruckRecord::ZEVNUM},
    {"TRECODE", &TruckRecord::TRECODE},
    {"SHCODE", &TruckRecord::SHCODE},
    {"CLCODE", &TruckRecord::CLCODE},
    {"STATUS", &TruckRecord::STATUS},
    {"DEL_YN", &TruckRecord::DEL_YN},
    {"ACTIVE_YN", &TruckRecord::ACTIVE_YN},
    {"ACTIVE_CNT", &TruckRecord::ACTIVE_CNT},
    {"ACTIVE_DATE", &TruckRecord::ACTIVE_DATE},
    {"START_POI", &TruckRecord::START_POI},
    {"END_POI", &TruckRecord::END_POI},
    {"START_DTTM", &TruckRecord::START_DTTM},
    {"END_DTTM", &TruckRecord::END_DTTM},
    {"START_TYPE", &TruckRecord::START_TYPE},
    {"END_TYPE", &TruckRecord::END_TYPE},
    {"TRK_TYPE", &TruckRecord::TRK_TYPE},
    {"TRK_TON", &TruckRecord::TRK_TON},
    {"EXP_LOAD_TIME", &TruckRecord::EXP_LOAD_TIME},
    {"TRK_LENGTH", &TruckRecord::TRK_LENGTH},
    {"TRK_HEIGHT", &TruckRecord::TRK_HEIGHT},
    {"TRK_AREA", &TruckRecord::TRK_AREA},
    {"TR_METHOD", &TruckRecord::TR_METHOD},
    {"TR_TYPE", &TruckRecord::TR_TYPE},
    {"MIX_TYPE", &TruckRecord::MIX_TYPE},
    {"START_X", &TruckRecord::START_X},
    {"START_Y", &TruckRecord::START_Y},
    {"END_X", &TruckRecord::END_X},
    {"END_Y", &TruckRecord::END_Y},
    {"TRY_CLIENT", &TruckRecord::TRY_CLIENT},
    {"TRY_DATE", &TruckRecord::TRY_DATE},
    {"DISP_CNT", &TruckRecord::DISP_CNT},
    {"DISP_CLCODE", &TruckRecord::DISP_CLCODE},
    {"DISP_START_DATE", &TruckRecord::DISP_START_DATE},
    {"DISP_END_DATE", &TruckRecord::DISP_END_DATE},
    {"DISP_ACC_TYPE", &TruckRecord::DISP_ACC_TYPE},
    {"CONFIRM_DATE", &TruckRecord::CONFIRM_DATE},
    {"SUMARRY_01", &TruckRecord::SUMARRY_01},
    {"SUMARRY_02", &TruckRecord::SUMARRY_02},
    {"SUMARRY_03", &TruckRecord::SUMARRY_03},
    {"SUMARRY_04", &TruckRecord::SUMARRY_04},
    {"SUMARRY_05", &TruckRecord::SUMARRY_05},
    {"SUMARRY_DATE", &TruckRecord::SUMARRY_DATE},
    {"DRIVER_MOBILE_NO", &TruckRecord::DRIVER_MOBILE_NO},
    {"WS_NEWDATE", &TruckRecord::WS_NEWDATE},
    {"WS_EDTDATE", &TruckRecord::WS_EDTDATE},
    {"WS_NEWUSER", &TruckRecord::WS_NEWUSER},
    {"WS_EDTUSER", &TruckRecord::WS_EDTUSER},
    {"AMOUNT", &TruckRecord::AMOUNT},
    {"TRY_CNT", &TruckRecord::TRY_CNT},
    {"CONFIRM_CNT", &TruckRecord::CONFIRM_CNT},
    {"CANCEL_CNT", &TruckRecord::CANCEL_CNT},
    {"DISP_TRANS_AMT", &TruckRecord::DISP_TRANS_AMT},
    {"DISP_COMM_AMT", &TruckRecord::DISP_COMM_AMT},
    {"RESPON_YN", &TruckRecord::RESPON_YN},
};

} // namespace

// Returns a view, not a copy; the table is a constant with static storage, so the span stays valid
// after the call.
std::span<const RecordField<TruckRecord>> TruckRecord::Fields() {
    return kFields;
}

std::span<const RecordField<TruckRecord>> TruckRecord::InsertFields() {
    // Skips by position, not by name: of the 54 entries 53 remain, starting with TRECODE. ZEVNUM
    // must stay first in the table; with another entry in front of it, that column would silently
    // drop out of the insert and ZEVNUM would get in. A column added anywhere after it appears in
    // both views.
    return std::span<const RecordField<TruckRecord>>(kFields).subspan(1);
}
