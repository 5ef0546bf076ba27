#pragma once

#include <xlsxwriter.h>

// The functions of libxlsxwriter that the grid export calls. The library (with libcrypto and
// minizip) is loaded at the first export (LibraryOnDemand): linked, it would lengthen every start
// of the client by the time to load and relocate it.
struct XlsxFunctions {
    XlsxFunctions();

    decltype(&format_set_bold) formatSetBold;
    decltype(&format_set_num_format) formatSetNumFormat;
    decltype(&lxw_strerror) strerror;
    decltype(&lxw_workbook_free) workbookFree;
    decltype(&workbook_add_format) workbookAddFormat;
    decltype(&workbook_add_worksheet) workbookAddWorksheet;
    decltype(&workbook_close) workbookClose;
    decltype(&workbook_new_opt) workbookNewOpt;
    decltype(&worksheet_set_column) worksheetSetColumn;
    decltype(&worksheet_write_number) worksheetWriteNumber;
    decltype(&worksheet_write_string) worksheetWriteString;
};

// Loads the library once; throws Failure when it cannot be loaded.
const XlsxFunctions& Xlsx();
