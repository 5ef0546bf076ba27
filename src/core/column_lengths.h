#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

// The longest text, in characters, that each text column of the company database takes: the
// lengths of the server schemas (VARCHAR(n) in db/postgres, NVARCHAR(n) in db/mssql; a test
// holds the schemas to this table), to which the embedded store (TEXT without a length) is held
// as well, so that every store takes the same texts. 0 marks a column of unbounded text.
struct TextColumn {
    std::string_view table;
    std::string_view column;
    int length;
};

inline constexpr auto kTextColumns = std::to_array<TextColumn>({
    // CUST
    {"CUST", "CUST_ID", 100},
    {"CUST", "CUST_PW", 100},
    {"CUST", "CUCODE", 100},
    {"CUST", "CUST_NAME", 100},
    {"CUST", "CUST_PHONE", 100},
    {"CUST", "WS_NEWDATE", 100},
    // Version
    {"Version", "version", 100},
    {"Version", "P_ID", 100},
    {"Version", "P_PW", 100},
    {"Version", "P_INIT", 100},
    {"Version", "P_HOST", 100},
    // DAYCLASS
    {"DAYCLASS", "DACLASS", 100},
    {"DAYCLASS", "DACODE", 100},
    {"DAYCLASS", "DANAME", 100},
    // ForbiddenCode
    {"ForbiddenCode", "FNAME", 100},
    // ZevFormEnv
    {"ZevFormEnv", "UserNO", 100},
    {"ZevFormEnv", "SubCode", 100},
    {"ZevFormEnv", "ZevFieldName", 100},
    {"ZevFormEnv", "ZevCaption", 100},
    {"ZevFormEnv", "ZevReadOnly", 100},
    {"ZevFormEnv", "ZevFormAlign", 100},
    {"ZevFormEnv", "ZevPrtAlign", 100},
    {"ZevFormEnv", "ZevGridVisible", 100},
    {"ZevFormEnv", "ZEVPRTVISIBLE", 100},
    {"ZevFormEnv", "ZEVUSE", 100},
    {"ZevFormEnv", "ZevDataType", 100},
    {"ZevFormEnv", "ZevEditStyle", 100},
    {"ZevFormEnv", "ZevDefaults", 100},
    {"ZevFormEnv", "ZevBaseTable", 100},
    {"ZevFormEnv", "ZEVBASEJOIN", 100},
    {"ZevFormEnv", "ZevIFCompo", 100},
    {"ZevFormEnv", "ZevFormCompo", 100},
    {"ZevFormEnv", "ZevFBCaption", 100},
    {"ZevFormEnv", "ZevFBigo", 100},
    {"ZevFormEnv", "ZevFCTABLE", 100},
    {"ZevFormEnv", "ZevFCFIELD", 100},
    {"ZevFormEnv", "ZEVFPCOLOR", 100},
    {"ZevFormEnv", "ZEVFPCOLORMIRROR", 100},
    {"ZevFormEnv", "ZEVFPCOLORMIRRORTO", 100},
    {"ZevFormEnv", "ZEVFPCOLORTO", 100},
    {"ZevFormEnv", "ZEVFORMCOMPO_WHERE", 100},
    {"ZevFormEnv", "ZEVGRIDSELECT", 100},
    {"ZevFormEnv", "ZEVGRIDCOMBO", 0},
    {"ZevFormEnv", "ZEVGRIDVALUE", 0},
    {"ZevFormEnv", "ZEVGROUPNAME", 100},
    {"ZevFormEnv", "cxEditProperty", 100},
    {"ZevFormEnv", "ZEVIFVALUE", 100},
    {"ZevFormEnv", "ZEVTITLEALIGN", 100},
    // SH_KUVDSALE
    {"SH_KUVDSALE", "WSD_DATE", 100},
    {"SH_KUVDSALE", "WSD_STATE", 100},
    {"SH_KUVDSALE", "CU_CODE", 100},
    {"SH_KUVDSALE", "CU_NAME", 100},
    {"SH_KUVDSALE", "WSD_LoadArea_Tel", 1000},
    {"SH_KUVDSALE", "WSD_LoadArea", 1000},
    {"SH_KUVDSALE", "WSD_LoadArea2", 1000},
    {"SH_KUVDSALE", "WSD_QuitArea", 1000},
    {"SH_KUVDSALE", "WSD_QuitArea2", 1000},
    {"SH_KUVDSALE", "WSD_BIGO", 0},
    {"SH_KUVDSALE", "WSD_CarType", 100},
    {"SH_KUVDSALE", "WSD_TonQty", 100},
    {"SH_KUVDSALE", "WSD_AccType", 100},
    {"SH_KUVDSALE", "WSD_Gubun", 100},
    {"SH_KUVDSALE", "WSD_Width", 100},
    {"SH_KUVDSALE", "WSD_Gubun2", 100},
    {"SH_KUVDSALE", "WSD_Load_Method", 100},
    {"SH_KUVDSALE", "WSD_Load_Gubun", 100},
    {"SH_KUVDSALE", "WSD_Load_Time", 100},
    {"SH_KUVDSALE", "WSD_Load_Date", 100},
    {"SH_KUVDSALE", "WSD_Load_AMPM", 100},
    {"SH_KUVDSALE", "WSD_Load_Hour", 100},
    {"SH_KUVDSALE", "WSD_Quit_Method", 100},
    {"SH_KUVDSALE", "WSD_Quit_Gubun", 100},
    {"SH_KUVDSALE", "WSD_Quit_Time", 100},
    {"SH_KUVDSALE", "WSD_Quit_Date", 100},
    {"SH_KUVDSALE", "WSD_Quit_AMPM", 100},
    {"SH_KUVDSALE", "WSD_Quit_Hour", 100},
    {"SH_KUVDSALE", "WS_NEWDATE", 100},
    {"SH_KUVDSALE", "WS_NEWUSER", 100},
    {"SH_KUVDSALE", "WS_EDTDATE", 100},
    {"SH_KUVDSALE", "WS_EDTUSER", 100},
    {"SH_KUVDSALE", "SU_SelectTime", 100},
    {"SH_KUVDSALE", "SU_NAME", 100},
    {"SH_KUVDSALE", "SU_TEL", 100},
    {"SH_KUVDSALE", "WSD_SAVEKEY", 40},
    // CLIENT
    {"CLIENT", "CLCODE", 100},
    {"CLIENT", "CLNAME", 100},
    {"CLIENT", "CLCAR_NUMBER", 100},
    {"CLIENT", "CLPHONE", 100},
    {"CLIENT", "CLSAUPNO", 100},
    {"CLIENT", "DRIVER_NM", 100},
    {"CLIENT", "CLCAR_SDATE", 100},
    {"CLIENT", "CLCAR_EDATE", 100},
    {"CLIENT", "CLSAWON1", 100},
    {"CLIENT", "CLSATEL1", 100},
    {"CLIENT", "CLSAWON2", 100},
    {"CLIENT", "CLSATEL2", 100},
    // SH_TREINFO
    {"SH_TREINFO", "TRECODE", 100},
    {"SH_TREINFO", "SHCODE", 100},
    {"SH_TREINFO", "CLCODE", 100},
    {"SH_TREINFO", "STATUS", 100},
    {"SH_TREINFO", "DEL_YN", 100},
    {"SH_TREINFO", "ACTIVE_YN", 100},
    {"SH_TREINFO", "ACTIVE_DATE", 100},
    {"SH_TREINFO", "START_POI", 1000},
    {"SH_TREINFO", "END_POI", 1000},
    {"SH_TREINFO", "START_DTTM", 100},
    {"SH_TREINFO", "END_DTTM", 100},
    {"SH_TREINFO", "START_TYPE", 100},
    {"SH_TREINFO", "END_TYPE", 100},
    {"SH_TREINFO", "TRK_TYPE", 100},
    {"SH_TREINFO", "TRK_TON", 100},
    {"SH_TREINFO", "EXP_LOAD_TIME", 100},
    {"SH_TREINFO", "TRK_LENGTH", 100},
    {"SH_TREINFO", "TRK_HEIGHT", 100},
    {"SH_TREINFO", "TRK_AREA", 1000},
    {"SH_TREINFO", "TR_METHOD", 100},
    {"SH_TREINFO", "TR_TYPE", 100},
    {"SH_TREINFO", "MIX_TYPE", 100},
    {"SH_TREINFO", "START_X", 100},
    {"SH_TREINFO", "START_Y", 100},
    {"SH_TREINFO", "END_X", 100},
    {"SH_TREINFO", "END_Y", 100},
    {"SH_TREINFO", "TRY_CLIENT", 100},
    {"SH_TREINFO", "TRY_DATE", 100},
    {"SH_TREINFO", "DISP_CNT", 100},
    {"SH_TREINFO", "DISP_CLCODE", 100},
    {"SH_TREINFO", "DISP_START_DATE", 100},
    {"SH_TREINFO", "DISP_END_DATE", 100},
    {"SH_TREINFO", "DISP_ACC_TYPE", 100},
    {"SH_TREINFO", "CONFIRM_DATE", 100},
    {"SH_TREINFO", "SUMARRY_01", 100},
    {"SH_TREINFO", "SUMARRY_02", 100},
    {"SH_TREINFO", "SUMARRY_03", 100},
    {"SH_TREINFO", "SUMARRY_04", 100},
    {"SH_TREINFO", "SUMARRY_05", 100},
    {"SH_TREINFO", "SUMARRY_DATE", 100},
    {"SH_TREINFO", "DRIVER_MOBILE_NO", 100},
    {"SH_TREINFO", "WS_NEWDATE", 100},
    {"SH_TREINFO", "WS_EDTDATE", 100},
    {"SH_TREINFO", "WS_NEWUSER", 100},
    {"SH_TREINFO", "WS_EDTUSER", 100},
    // SH_DISPATCH
    {"SH_DISPATCH", "DPID", 100},
    {"SH_DISPATCH", "SUCODE", 100},
    {"SH_DISPATCH", "CLCODE", 100},
    {"SH_DISPATCH", "CUST_NAME", 100},
    {"SH_DISPATCH", "DRV_CLCODE", 100},
    {"SH_DISPATCH", "TRECODE", 100},
    {"SH_DISPATCH", "STATUS", 100},
    {"SH_DISPATCH", "DISPATCH_TYPE", 100},
    {"SH_DISPATCH", "START_POI", 1000},
    {"SH_DISPATCH", "END_POI", 1000},
    {"SH_DISPATCH", "TRANS_INFO", 0},
    {"SH_DISPATCH", "DISPATCH_DATE", 100},
    {"SH_DISPATCH", "FINISH_DATE", 100},
    {"SH_DISPATCH", "CAR_NO", 100},
    {"SH_DISPATCH", "DRV_TEL", 100},
    {"SH_DISPATCH", "ACC_TYPE", 100},
    {"SH_DISPATCH", "RECEIVE_YN", 100},
    {"SH_DISPATCH", "RECEIVE_DATE", 100},
    {"SH_DISPATCH", "TAX_NO", 100},
    {"SH_DISPATCH", "TAX_YN", 100},
    {"SH_DISPATCH", "TAX_DATE", 100},
    {"SH_DISPATCH", "TRY_DATE", 100},
    {"SH_DISPATCH", "CONFIRM_DATE", 100},
    {"SH_DISPATCH", "CANCEL_DATE", 100},
    {"SH_DISPATCH", "START_DATE", 100},
    {"SH_DISPATCH", "PAUSE_DATE", 100},
    {"SH_DISPATCH", "DEL_YN", 100},
    {"SH_DISPATCH", "WS_NEWDATE", 100},
    {"SH_DISPATCH", "WS_EDTDATE", 100},
    {"SH_DISPATCH", "WS_NEWUSER", 100},
    {"SH_DISPATCH", "WS_EDTUSER", 100},
    {"SH_DISPATCH", "START_PIC_TITLE", 100},
    {"SH_DISPATCH", "START_PIC_NAME", 100},
    {"SH_DISPATCH", "START_PIC_TEL", 100},
    {"SH_DISPATCH", "START_PIC_ADDRESS", 1000},
    {"SH_DISPATCH", "END_PIC_TITLE", 100},
    {"SH_DISPATCH", "END_PIC_NAME", 100},
    {"SH_DISPATCH", "END_PIC_TEL", 100},
    {"SH_DISPATCH", "END_PIC_ADDRESS", 1000},
    {"SH_DISPATCH", "DRV_CONFIRM_DATE", 100},
    {"SH_DISPATCH", "BIGO", 0},
    {"SH_DISPATCH", "ETC_DATA", 0},
    {"SH_DISPATCH", "USERNAME", 100},
    // USER_RELATION
    {"USER_RELATION", "SUCODE", 100},
    {"USER_RELATION", "USERNO", 100},
    {"USER_RELATION", "RELATION", 100},
    {"USER_RELATION", "REF_CODE", 100},
    // SMS_OUTBOX
    {"SMS_OUTBOX", "SENDER_NO", 100},
    {"SMS_OUTBOX", "RECEIVER_NO", 100},
    {"SMS_OUTBOX", "MESSAGE", 0},
    {"SMS_OUTBOX", "INPUT_USER", 100},
    {"SMS_OUTBOX", "INPUT_DATE", 100},
});

// The length of a text column (names without regard to case), 0 for unbounded text. A column
// that is not in the table is a fault of the caller: in a constant expression it does not
// compile.
constexpr int TextColumnLength(std::string_view table, std::string_view column) {
    const auto same = [](std::string_view a, std::string_view b) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (upper(a[i]) != upper(b[i]))
                return false;
        return true;
    };
    for (const TextColumn& text : kTextColumns)
        if (same(text.table, table) && same(text.column, column))
            return text.length;
    throw std::out_of_range("no such text column");
}
