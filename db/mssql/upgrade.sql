-- Brings a company database made for an earlier release up to this release's schema; run it on
-- every company database of the server before the new client is installed. It changes only what
-- is missing, so it may run again.

-- WSD_SAVEKEY: the key of the save that inserted an order, by which a save whose answer was lost
-- finds out whether the order was stored. Unique among the orders that have one.
IF COL_LENGTH('SH_KUVDSALE', 'WSD_SAVEKEY') IS NULL
    ALTER TABLE SH_KUVDSALE ADD WSD_SAVEKEY NVARCHAR(40) NULL;
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE name = 'SH_KUVDSALE_SaveKey' AND object_id = OBJECT_ID('SH_KUVDSALE'))
    CREATE UNIQUE INDEX SH_KUVDSALE_SaveKey ON SH_KUVDSALE (WSD_SAVEKEY)
        WHERE WSD_SAVEKEY IS NOT NULL;
GO

-- The dispatch journal reads an order's truck records and a truck's dispatches by index.
IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE name = 'SH_TREINFO_Order' AND object_id = OBJECT_ID('SH_TREINFO'))
    CREATE INDEX SH_TREINFO_Order ON SH_TREINFO (SHCODE);
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE name = 'SH_DISPATCH_Truck' AND object_id = OBJECT_ID('SH_DISPATCH'))
    CREATE INDEX SH_DISPATCH_Truck ON SH_DISPATCH (TRECODE, STATUS);
GO

-- Settlement: who issued or took back a dispatch's tax invoice mark, when, and why it was taken
-- back; and the closed months.
IF COL_LENGTH('SH_DISPATCH', 'TAX_USER') IS NULL
    ALTER TABLE SH_DISPATCH ADD TAX_USER NVARCHAR(100) NULL;
GO
IF COL_LENGTH('SH_DISPATCH', 'TAX_STAMP') IS NULL
    ALTER TABLE SH_DISPATCH ADD TAX_STAMP NVARCHAR(100) NULL;
GO
IF COL_LENGTH('SH_DISPATCH', 'TAX_CANCEL_REASON') IS NULL
    ALTER TABLE SH_DISPATCH ADD TAX_CANCEL_REASON NVARCHAR(1000) NULL;
GO
IF OBJECT_ID('SH_CLOSED_MONTH', 'U') IS NULL
    CREATE TABLE SH_CLOSED_MONTH (
        CLOSE_MONTH NVARCHAR(100) NOT NULL PRIMARY KEY,
        CLOSED_YN NVARCHAR(100) NOT NULL DEFAULT 'N',
        CLOSE_USER NVARCHAR(100),
        CLOSE_DATE NVARCHAR(100),
        REOPEN_USER NVARCHAR(100),
        REOPEN_DATE NVARCHAR(100)
    );
GO

-- SH_DISPATCH_FILE: files kept with a dispatch (the scanned receipt).
IF OBJECT_ID('SH_DISPATCH_FILE', 'U') IS NULL
    CREATE TABLE SH_DISPATCH_FILE (
        ZEVNUM INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
        DPID NVARCHAR(100) NOT NULL,
        FILE_NAME NVARCHAR(260) NOT NULL,
        CONTENT_TYPE NVARCHAR(100) NOT NULL,
        FILE_SIZE INT NOT NULL,
        FILE_SHA256 NVARCHAR(64) NOT NULL,
        FILE_DATA VARBINARY(MAX) NOT NULL,
        WS_NEWDATE NVARCHAR(100),
        WS_NEWUSER NVARCHAR(100)
    );
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes
               WHERE name = 'SH_DISPATCH_FILE_Dispatch' AND object_id = OBJECT_ID('SH_DISPATCH_FILE'))
    CREATE INDEX SH_DISPATCH_FILE_Dispatch ON SH_DISPATCH_FILE (DPID);
GO
