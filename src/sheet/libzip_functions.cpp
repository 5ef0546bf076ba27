#include "sheet/libzip_functions.h"

#include "platform/library_on_demand.h"

ZipFunctions::ZipFunctions() {
    LibraryOnDemand library(QStringLiteral("zip"), 4);
    close = library.resolve<decltype(close)>("zip_close");
    discard = library.resolve<decltype(discard)>("zip_discard");
    errorFini = library.resolve<decltype(errorFini)>("zip_error_fini");
    errorInit = library.resolve<decltype(errorInit)>("zip_error_init");
    errorText = library.resolve<decltype(errorText)>("zip_error_strerror");
    fclose = library.resolve<decltype(fclose)>("zip_fclose");
    fopenIndex = library.resolve<decltype(fopenIndex)>("zip_fopen_index");
    fread = library.resolve<decltype(fread)>("zip_fread");
    getName = library.resolve<decltype(getName)>("zip_get_name");
    entryCount = library.resolve<decltype(entryCount)>("zip_get_num_entries");
    locate = library.resolve<decltype(locate)>("zip_name_locate");
    openFromSource = library.resolve<decltype(openFromSource)>("zip_open_from_source");
    sourceBuffer = library.resolve<decltype(sourceBuffer)>("zip_source_buffer_create");
    sourceFree = library.resolve<decltype(sourceFree)>("zip_source_free");
    statIndex = library.resolve<decltype(statIndex)>("zip_stat_index");
    statInit = library.resolve<decltype(statInit)>("zip_stat_init");
}

const ZipFunctions& Zip() {
    static const ZipFunctions functions;
    return functions;
}
