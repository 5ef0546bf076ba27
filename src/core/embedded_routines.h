#pragma once

struct sqlite3;

// Registers the service's server routines on an open connection of the embedded store:
// GET_CODEINFO, GET_RELATIONINFO, GET_DATEFORMAT (scalar functions) and SMS_SEND_MULTI (the
// message gateway, called as a function that books one outbox row per receiver). They give the
// same results as the T-SQL routines in db/mssql.
void RegisterEmbeddedRoutines(sqlite3* db);
