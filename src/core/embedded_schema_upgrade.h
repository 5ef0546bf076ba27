#pragma once

struct sqlite3;

// Brings a service database file of the embedded store that an older client made up to the
// schema this client reads: the tables and columns added since are added, with their indexes,
// in one unit. The files are the user's own and are never made again, so an older file must grow in
// place. A file that already has them is only read. Throws Failure when the file cannot be changed.
void UpgradeEmbeddedSchema(sqlite3* db);
