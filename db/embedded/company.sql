-- A shipper company's database (KESTRAN_DEV) in the embedded store. Texts are TEXT, amounts
-- REAL, counters INTEGER, flags of the client's booleans INTEGER 0/1; dates and time stamps
-- are texts "YYYY-MM-DD" and "YYYY-MM-DD hh:mm:ss".
CREATE TABLE CUST (
    CUST_ID    TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    CUST_PW    TEXT NOT NULL,
    CULOGINYN  INTEGER NOT NULL DEFAULT 0,
    CUCODE     TEXT NOT NULL,
    CUST_NAME  TEXT NOT NULL DEFAULT '',
    CUST_PHONE TEXT NOT NULL DEFAULT '',
    WS_NEWDATE TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Version (
    version  TEXT NOT NULL DEFAULT '',
    P_CREATE INTEGER NOT NULL DEFAULT 0,
    P_ID     TEXT NOT NULL DEFAULT '',
    P_PW     TEXT NOT NULL DEFAULT '',
    P_INIT   TEXT NOT NULL DEFAULT '',
    P_HOST   TEXT NOT NULL DEFAULT ''
);

CREATE TABLE DAYCLASS (
    DACLASS TEXT NOT NULL,
    DACODE  TEXT NOT NULL,
    DANAME  TEXT NOT NULL,
    DASEQ   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (DACLASS, DACODE)
);

CREATE TABLE ForbiddenCode (
    FSEQ  INTEGER PRIMARY KEY AUTOINCREMENT,
    FNAME TEXT NOT NULL
);

CREATE TABLE ZevFormEnv (
    UserNO             TEXT NOT NULL DEFAULT '00',
    SubCode            TEXT NOT NULL,
    ZevFCode           INTEGER NOT NULL DEFAULT 0,
    ZevFieldName       TEXT NOT NULL DEFAULT '',
    ZevCaption         TEXT NOT NULL DEFAULT '',
    ZevPosition        INTEGER NOT NULL DEFAULT 0,
    ZevFormWidth       INTEGER NOT NULL DEFAULT 0,
    ZevPrimary         INTEGER NOT NULL DEFAULT 0,
    ZevPrtWidth        INTEGER NOT NULL DEFAULT 0,
    ZevReadOnly        TEXT NOT NULL DEFAULT '',
    ZevPsIndex         INTEGER NOT NULL DEFAULT 0,
    ZevFormAlign       TEXT NOT NULL DEFAULT '',
    ZevPrtAlign        TEXT NOT NULL DEFAULT '',
    ZevGridVisible     TEXT NOT NULL DEFAULT '',
    ZEVPRTVISIBLE      TEXT NOT NULL DEFAULT '',
    ZEVUSE             TEXT NOT NULL DEFAULT '',
    ZevDataType        TEXT NOT NULL DEFAULT '',
    ZevEditStyle       TEXT NOT NULL DEFAULT '',
    ZevDefaults        TEXT NOT NULL DEFAULT '',
    ZevBaseTable       TEXT NOT NULL DEFAULT '',
    ZEVBASEJOIN        TEXT NOT NULL DEFAULT '',
    ZevJoinPS          INTEGER NOT NULL DEFAULT 0,
    ZevIFSelect        INTEGER NOT NULL DEFAULT 0,
    ZevIFCompo         TEXT NOT NULL DEFAULT '',
    ZevFormCompo       TEXT NOT NULL DEFAULT '',
    ZevFormReadOnly    INTEGER NOT NULL DEFAULT 0,
    ZevFWidth          INTEGER NOT NULL DEFAULT 0,
    ZevFButton         INTEGER NOT NULL DEFAULT 0,
    ZevFBCaption       TEXT NOT NULL DEFAULT '',
    ZevFBWidth         INTEGER NOT NULL DEFAULT 0,
    ZevFBigo           TEXT NOT NULL DEFAULT '',
    ZevFCTABLE         TEXT NOT NULL DEFAULT '',
    ZevFCFIELD         TEXT NOT NULL DEFAULT '',
    ZEVFPWIDTH         INTEGER NOT NULL DEFAULT 0,
    ZEVFIMAGEWIDTH     INTEGER NOT NULL DEFAULT 0,
    ZEVFIMAGEHEIGHT    INTEGER NOT NULL DEFAULT 0,
    ZEVFDAN            INTEGER NOT NULL DEFAULT 0,
    ZEVFPCOLOR         TEXT NOT NULL DEFAULT '',
    ZEVFPCOLORMIRROR   TEXT NOT NULL DEFAULT '',
    ZEVFPCOLORMIRRORTO TEXT NOT NULL DEFAULT '',
    ZEVFPCOLORTO       TEXT NOT NULL DEFAULT '',
    ZevFormVisible     INTEGER NOT NULL DEFAULT 0,
    ZevSelectIndex     INTEGER NOT NULL DEFAULT 0,
    ZEVSELECT_USE      INTEGER NOT NULL DEFAULT 0,
    ZEVFORMCOMPO_WHERE TEXT NOT NULL DEFAULT '',
    ZEVGRIDSELECT      TEXT NOT NULL DEFAULT '',
    ZEVGRIDCOMBO       TEXT NOT NULL DEFAULT '',
    ZEVGRIDVALUE       TEXT NOT NULL DEFAULT '',
    ZEVGROUPNUM        INTEGER NOT NULL DEFAULT 0,
    ZEVGROUPNAME       TEXT NOT NULL DEFAULT '',
    ZEVTABNUM          INTEGER NOT NULL DEFAULT 0,
    cxEditProperty     TEXT NOT NULL DEFAULT '',
    cxBandUse          INTEGER NOT NULL DEFAULT 0,
    ZEVIFVALUE         TEXT NOT NULL DEFAULT '',
    ZEVIFCHECK         INTEGER NOT NULL DEFAULT 0,
    ZEVTITLEALIGN      TEXT NOT NULL DEFAULT '',
    ZEVGRIDFIXED       INTEGER NOT NULL DEFAULT 0,
    ZEVPRTLINE         INTEGER NOT NULL DEFAULT 0,
    ZEVNOTUPDATE       INTEGER NOT NULL DEFAULT 0,
    ZEVVIEWINDEX       INTEGER NOT NULL DEFAULT 0,
    ZEVEDITVIEW        INTEGER NOT NULL DEFAULT 0,
    ZEVEDITREADONLY    INTEGER NOT NULL DEFAULT 0,
    ZevSale_Class      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ZevFormEnv_SubCode ON ZevFormEnv (SubCode, ZevPosition);

CREATE TABLE SH_KUVDSALE (
    ZEVNUM           INTEGER PRIMARY KEY AUTOINCREMENT,
    WSD_DATE         TEXT NOT NULL,
    WSD_NUM          INTEGER NOT NULL DEFAULT 0,
    WSD_SEQ          INTEGER NOT NULL DEFAULT 0,
    WSD_STATE        TEXT,
    CU_CODE          TEXT,
    CU_NAME          TEXT,
    WSD_LoadArea_Tel TEXT,
    WSD_LoadArea     TEXT,
    WSD_LoadArea2    TEXT,
    WSD_QuitArea     TEXT,
    WSD_QuitArea2    TEXT,
    WSD_BIGO         TEXT,
    WSD_AMT          REAL,
    WSD_CarType      TEXT,
    WSD_TonQty       TEXT,
    WSD_CNT          REAL,
    WSD_AccType      TEXT,
    WSD_Weight       REAL,
    WSD_Gubun        TEXT,
    WSD_Width        TEXT,
    WSD_Gubun2       TEXT,
    WSD_Load_Method  TEXT,
    WSD_Load_Gubun   TEXT,
    WSD_Load_Time    TEXT,
    WSD_Load_Min     INTEGER,
    WSD_Load_Date    TEXT,
    WSD_Load_AMPM    TEXT,
    WSD_Load_Hour    TEXT,
    WSD_Quit_Method  TEXT,
    WSD_Quit_Gubun   TEXT,
    WSD_Quit_Time    TEXT,
    WSD_Quit_Min     INTEGER,
    WSD_Quit_Date    TEXT,
    WSD_Quit_AMPM    TEXT,
    WSD_Quit_Hour    TEXT,
    WS_NEWDATE       TEXT,
    WS_NEWUSER       TEXT,
    WS_EDTDATE       TEXT,
    WS_EDTUSER       TEXT,
    SU_SelectTime    TEXT,
    SU_NAME          TEXT,
    SU_TEL           TEXT,
    WSD_SAVEKEY      TEXT UNIQUE
);
-- The shipper's list, a day's orders in the order they were written (ZEVNUM before the state);
-- the live reading of the list's states reads this index alone.
CREATE INDEX SH_KUVDSALE_Shipper ON SH_KUVDSALE (CU_CODE, WSD_DATE, ZEVNUM, WSD_STATE);
CREATE INDEX SH_KUVDSALE_Date ON SH_KUVDSALE (WSD_DATE);
-- 통계 reads the orders of a range from this index alone, without their rows.
CREATE INDEX SH_KUVDSALE_Figures
    ON SH_KUVDSALE (WSD_DATE, CU_CODE, WSD_STATE, WS_NEWDATE, SU_NAME, WSD_AMT);
-- WSD_SAVEKEY is the key of the save that inserted the order: a save whose answer was lost finds
-- its row by it, and a second attempt of it is refused.

CREATE TABLE CLIENT (
    CLCODE       TEXT NOT NULL PRIMARY KEY,
    CLNAME       TEXT NOT NULL DEFAULT '',
    CLCAR_NUMBER TEXT NOT NULL DEFAULT '',
    CLPHONE      TEXT NOT NULL DEFAULT '',
    CLSAUPNO     TEXT NOT NULL DEFAULT '',
    DRIVER_NM    TEXT NOT NULL DEFAULT '',
    CLCAR_SDATE  TEXT,
    CLCAR_EDATE  TEXT,
    CLCAR_PRICE  REAL NOT NULL DEFAULT 0,
    CLSAWON1     TEXT NOT NULL DEFAULT '',
    CLSATEL1     TEXT NOT NULL DEFAULT '',
    CLSAWON2     TEXT NOT NULL DEFAULT '',
    CLSATEL2     TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SH_TREINFO (
    ZEVNUM           INTEGER PRIMARY KEY AUTOINCREMENT,
    TRECODE          TEXT NOT NULL UNIQUE,
    SHCODE           TEXT,
    CLCODE           TEXT,
    STATUS           TEXT,
    DEL_YN           TEXT NOT NULL DEFAULT 'N',
    ACTIVE_YN        TEXT NOT NULL DEFAULT 'Y',
    ACTIVE_CNT       INTEGER NOT NULL DEFAULT 0,
    ACTIVE_DATE      TEXT,
    START_POI        TEXT,
    END_POI          TEXT,
    START_DTTM       TEXT,
    END_DTTM         TEXT,
    START_TYPE       TEXT,
    END_TYPE         TEXT,
    TRK_TYPE         TEXT,
    TRK_TON          TEXT,
    EXP_LOAD_TIME    TEXT,
    TRK_LENGTH       TEXT,
    TRK_HEIGHT       TEXT,
    TRK_AREA         TEXT,
    TR_METHOD        TEXT,
    TR_TYPE          TEXT,
    MIX_TYPE         TEXT,
    START_X          TEXT,
    START_Y          TEXT,
    END_X            TEXT,
    END_Y            TEXT,
    TRY_CLIENT       TEXT,
    TRY_DATE         TEXT,
    DISP_CNT         TEXT,
    DISP_CLCODE      TEXT,
    DISP_START_DATE  TEXT,
    DISP_END_DATE    TEXT,
    DISP_ACC_TYPE    TEXT,
    CONFIRM_DATE     TEXT,
    SUMARRY_01       TEXT,
    SUMARRY_02       TEXT,
    SUMARRY_03       TEXT,
    SUMARRY_04       TEXT,
    SUMARRY_05       TEXT,
    SUMARRY_DATE     TEXT,
    DRIVER_MOBILE_NO TEXT,
    WS_NEWDATE       TEXT,
    WS_EDTDATE       TEXT,
    WS_NEWUSER       TEXT,
    WS_EDTUSER       TEXT,
    AMOUNT           INTEGER NOT NULL DEFAULT 0,
    TRY_CNT          INTEGER NOT NULL DEFAULT 0,
    CONFIRM_CNT      INTEGER NOT NULL DEFAULT 0,
    CANCEL_CNT       INTEGER NOT NULL DEFAULT 0,
    DISP_TRANS_AMT   REAL NOT NULL DEFAULT 0,
    DISP_COMM_AMT    REAL NOT NULL DEFAULT 0,
    RESPON_YN        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX SH_TREINFO_Active ON SH_TREINFO (STATUS, ACTIVE_YN, DEL_YN);

CREATE TABLE SH_DISPATCH (
    ZEVNUM            INTEGER PRIMARY KEY AUTOINCREMENT,
    DPID              TEXT NOT NULL UNIQUE,
    SUCODE            TEXT NOT NULL DEFAULT '',
    CLCODE            TEXT NOT NULL DEFAULT '',
    CUST_NAME         TEXT,
    DRV_CLCODE        TEXT,
    TRECODE           TEXT,
    STATUS            TEXT,
    DISPATCH_TYPE     TEXT,
    START_POI         TEXT,
    END_POI           TEXT,
    TRANS_INFO        TEXT,
    DISPATCH_DATE     TEXT,
    FINISH_DATE       TEXT,
    CAR_NO            TEXT,
    DRV_TEL           TEXT,
    ACC_TYPE          TEXT,
    TRANS_AMT         REAL NOT NULL DEFAULT 0,
    COMM_AMT          REAL NOT NULL DEFAULT 0,
    TRE_AMT           REAL NOT NULL DEFAULT 0,
    RECEIVE_YN        TEXT NOT NULL DEFAULT 'N',
    RECEIVE_DATE      TEXT,
    TAX_NO            TEXT,
    TAX_YN            TEXT NOT NULL DEFAULT 'N',
    TAX_DATE          TEXT,
    TRY_DATE          TEXT,
    CONFIRM_DATE      TEXT,
    CANCEL_DATE       TEXT,
    START_DATE        TEXT,
    PAUSE_DATE        TEXT,
    DEL_YN            TEXT NOT NULL DEFAULT 'N',
    WS_NEWDATE        TEXT,
    WS_EDTDATE        TEXT,
    WS_NEWUSER        TEXT,
    WS_EDTUSER        TEXT,
    START_PIC_TITLE   TEXT,
    START_PIC_NAME    TEXT,
    START_PIC_TEL     TEXT,
    START_PIC_ADDRESS TEXT,
    END_PIC_TITLE     TEXT,
    END_PIC_NAME      TEXT,
    END_PIC_TEL       TEXT,
    END_PIC_ADDRESS   TEXT,
    DRV_CONFIRM_DATE  TEXT,
    BIGO              TEXT,
    RESPON_YN         INTEGER NOT NULL DEFAULT 0,
    ETC_DATA          TEXT,
    USERNAME          TEXT,
    TAX_USER          TEXT,
    TAX_STAMP         TEXT,
    TAX_CANCEL_REASON TEXT
);
CREATE INDEX SH_DISPATCH_Date ON SH_DISPATCH (SUCODE, DISPATCH_DATE);
-- The dispatch journal: an order's truck records, and a truck's dispatches by their state.
CREATE INDEX SH_TREINFO_Order ON SH_TREINFO (SHCODE);
-- 통계 reads an order's postings, withdrawals and dispatches from these indexes alone.
CREATE INDEX SH_TREINFO_Posting ON SH_TREINFO (SHCODE, WS_NEWDATE, DEL_YN, TRECODE);
CREATE INDEX SH_DISPATCH_Truck ON SH_DISPATCH (TRECODE, STATUS);
CREATE INDEX SH_DISPATCH_Owner
    ON SH_DISPATCH (TRECODE, STATUS, DEL_YN, DRV_CLCODE, TRANS_AMT);

-- Files kept with a dispatch (the scanned receipt): the checked content type, the size and the
-- SHA-256 of the bytes, who added it and when.
CREATE TABLE SH_DISPATCH_FILE (
    ZEVNUM       INTEGER PRIMARY KEY AUTOINCREMENT,
    DPID         TEXT NOT NULL,
    FILE_NAME    TEXT NOT NULL,
    CONTENT_TYPE TEXT NOT NULL,
    FILE_SIZE    INTEGER NOT NULL,
    FILE_SHA256  TEXT NOT NULL,
    FILE_DATA    BLOB NOT NULL,
    WS_NEWDATE   TEXT,
    WS_NEWUSER   TEXT
);
CREATE INDEX SH_DISPATCH_FILE_Dispatch ON SH_DISPATCH_FILE (DPID);

CREATE TABLE USER_RELATION (
    SUCODE   TEXT NOT NULL DEFAULT '',
    USERNO   TEXT NOT NULL DEFAULT '',
    RELATION TEXT NOT NULL,
    REF_CODE TEXT NOT NULL
);
CREATE INDEX USER_RELATION_User ON USER_RELATION (SUCODE, USERNO, RELATION);

-- Outbox of the message gateway: one row per receiver of SMS_SEND_MULTI.
CREATE TABLE SMS_OUTBOX (
    SMS_NO      INTEGER PRIMARY KEY AUTOINCREMENT,
    SENDER_NO   TEXT NOT NULL,
    RECEIVER_NO TEXT NOT NULL,
    MESSAGE     TEXT NOT NULL,
    INPUT_USER  TEXT NOT NULL,
    INPUT_DATE  TEXT NOT NULL
);

-- The closed months of settlement ("마감"): a dispatch of a closed month changes no amount,
-- state or invoice mark until the month is reopened ("마감취소"); who and when are kept.
CREATE TABLE SH_CLOSED_MONTH (
    CLOSE_MONTH TEXT NOT NULL PRIMARY KEY,
    CLOSED_YN   TEXT NOT NULL DEFAULT 'N',
    CLOSE_USER  TEXT,
    CLOSE_DATE  TEXT,
    REOPEN_USER TEXT,
    REOPEN_DATE TEXT
);
