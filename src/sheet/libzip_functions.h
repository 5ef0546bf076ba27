#pragma once

#include <zip.h>

// The functions of libzip that the workbook reader calls. The library is loaded at the first
// workbook read (LibraryOnDemand): linked, it and the compression and TLS libraries it brings
// would lengthen every start of the client.
struct ZipFunctions {
    ZipFunctions();

    decltype(&zip_close) close;
    decltype(&zip_discard) discard;
    decltype(&zip_error_fini) errorFini;
    decltype(&zip_error_init) errorInit;
    decltype(&zip_error_strerror) errorText;
    decltype(&zip_fclose) fclose;
    decltype(&zip_fopen_index) fopenIndex;
    decltype(&zip_fread) fread;
    decltype(&zip_get_name) getName;
    decltype(&zip_get_num_entries) entryCount;
    decltype(&zip_name_locate) locate;
    decltype(&zip_open_from_source) openFromSource;
    decltype(&zip_source_buffer_create) sourceBuffer;
    decltype(&zip_source_free) sourceFree;
    decltype(&zip_stat_index) statIndex;
    decltype(&zip_stat_init) statInit;
};

// Loads the library once; throws Failure when it cannot be loaded.
const ZipFunctions& Zip();
