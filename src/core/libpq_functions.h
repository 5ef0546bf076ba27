#pragma once

#include <libpq-fe.h>

// The functions of the PostgreSQL client library that the PostgreSQL backend calls. The
// library is loaded when the first PostgreSQL connection is made (LibraryOnDemand), so that a
// client on another server starts without it and its TLS, Kerberos and LDAP libraries.
struct PqFunctions {
    PqFunctions();

    decltype(&PQcancel) cancel;
    decltype(&PQclear) clear;
    decltype(&PQcmdTuples) cmdTuples;
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQconsumeInput) consumeInput;
    decltype(&PQenterPipelineMode) enterPipelineMode;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQexec) exec;
    decltype(&PQexitPipelineMode) exitPipelineMode;
    decltype(&PQfinish) finish;
    decltype(&PQfreeCancel) freeCancel;
    decltype(&PQfname) fname;
    decltype(&PQftype) ftype;
    decltype(&PQgetCancel) getCancel;
    decltype(&PQgetResult) getResult;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetlength) getlength;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQisBusy) isBusy;
    decltype(&PQnfields) nfields;
    decltype(&PQntuples) ntuples;
    decltype(&PQparameterStatus) parameterStatus;
    decltype(&PQpipelineStatus) pipelineStatus;
    decltype(&PQpipelineSync) pipelineSync;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQsendQuery) sendQuery;
    decltype(&PQsendQueryParams) sendQueryParams;
    decltype(&PQsetNoticeProcessor) setNoticeProcessor;
    decltype(&PQsetSingleRowMode) setSingleRowMode;
    decltype(&PQsocket) socket;
    decltype(&PQstatus) status;
};

// Loads the library once; throws Failure when it cannot be loaded.
const PqFunctions& Pq();
