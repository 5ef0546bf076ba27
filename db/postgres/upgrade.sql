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
