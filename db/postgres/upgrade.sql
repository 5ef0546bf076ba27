-- Brings a company database made for an earlier release up to this release's schema; run it on
-- every company database of the server before the new client is installed. It changes only what
-- is missing, so it may run again.

-- WSD_SAVEKEY: the key of the save that inserted an order, by which a save whose answer was lost
-- finds out whether the order was stored.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM information_schema.columns
                   WHERE table_schema = current_schema() AND table_name = 'sh_kuvdsale'
                     AND column_name = 'wsd_savekey') THEN
        ALTER TABLE SH_KUVDSALE ADD COLUMN WSD_SAVEKEY VARCHAR(40) UNIQUE;
    END IF;
END
$$;

-- The dispatch journal reads an order's truck records and a truck's dispatches by index.
CREATE INDEX IF NOT EXISTS SH_TREINFO_Order ON SH_TREINFO (SHCODE);
CREATE INDEX IF NOT EXISTS SH_DISPATCH_Truck ON SH_DISPATCH (TRECODE, STATUS);

-- Settlement: who issued or took back a dispatch's tax invoice mark, when, and why it was taken
-- back; and the closed months.
ALTER TABLE SH_DISPATCH ADD COLUMN IF NOT EXISTS TAX_USER VARCHAR(100);
ALTER TABLE SH_DISPATCH ADD COLUMN IF NOT EXISTS TAX_STAMP VARCHAR(100);
ALTER TABLE SH_DISPATCH ADD COLUMN IF NOT EXISTS TAX_CANCEL_REASON VARCHAR(1000);
CREATE TABLE IF NOT EXISTS SH_CLOSED_MONTH (
    CLOSE_MONTH VARCHAR(100) NOT NULL PRIMARY KEY,
    CLOSED_YN VARCHAR(100) NOT NULL DEFAULT 'N',
    CLOSE_USER VARCHAR(100),
    CLOSE_DATE VARCHAR(100),
    REOPEN_USER VARCHAR(100),
    REOPEN_DATE VARCHAR(100)
);
