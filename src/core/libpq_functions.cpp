#include "core/libpq_functions.h"

#include "platform/library_on_demand.h"

PqFunctions::PqFunctions() {
    LibraryOnDemand library(QStringLiteral("pq"), 5);
    cancel = library.resolve<decltype(cancel)>("PQcancel");
    clear = library.resolve<decltype(clear)>("PQclear");
    cmdTuples = library.resolve<decltype(cmdTuples)>("PQcmdTuples");
    connectdbParams = library.resolve<decltype(connectdbParams)>("PQconnectdbParams");
    consumeInput = library.resolve<decltype(consumeInput)>("PQconsumeInput");
    enterPipelineMode = library.resolve<decltype(enterPipelineMode)>("PQenterPipelineMode");
    errorMessage = library.resolve<decltype(errorMessage)>("PQerrorMessage");
    exec = library.resolve<decltype(exec)>("PQexec");
    exitPipelineMode = library.resolve<decltype(exitPipelineMode)>("PQexitPipelineMode");
    finish = library.resolve<decltype(finish)>("PQfinish");
    freeCancel = library.resolve<decltype(freeCancel)>("PQfreeCancel");
    fname = library.resolve<decltype(fname)>("PQfname");
    ftype = library.resolve<decltype(ftype)>("PQftype");
    getCancel = library.resolve<decltype(getCancel)>("PQgetCancel");
    getResult = library.resolve<decltype(getResult)>("PQgetResult");
    getisnull = library.resolve<decltype(getisnull)>("PQgetisnull");
    getlength = library.resolve<decltype(getlength)>("PQgetlength");
    getvalue = library.resolve<decltype(getvalue)>("PQgetvalue");
    isBusy = library.resolve<decltype(isBusy)>("PQisBusy");
    nfields = library.resolve<decltype(nfields)>("PQnfields");
    ntuples = library.resolve<decltype(ntuples)>("PQntuples");
    parameterStatus = library.resolve<decltype(parameterStatus)>("PQparameterStatus");
    pipelineStatus = library.resolve<decltype(pipelineStatus)>("PQpipelineStatus");
    pipelineSync = library.resolve<decltype(pipelineSync)>("PQpipelineSync");
    resultErrorField = library.resolve<decltype(resultErrorField)>("PQresultErrorField");
    resultStatus = library.resolve<decltype(resultStatus)>("PQresultStatus");
    sendQuery = library.resolve<decltype(sendQuery)>("PQsendQuery");
    sendQueryParams = library.resolve<decltype(sendQueryParams)>("PQsendQueryParams");
    setNoticeProcessor = library.resolve<decltype(setNoticeProcessor)>("PQsetNoticeProcessor");
    setSingleRowMode = library.resolve<decltype(setSingleRowMode)>("PQsetSingleRowMode");
    socket = library.resolve<decltype(socket)>("PQsocket");
    status = library.resolve<decltype(status)>("PQstatus");
}

const PqFunctions& Pq() {
    static const PqFunctions functions;
    return functions;
}
