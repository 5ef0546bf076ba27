#include "ui/xlsxwriter_functions.h"

#include "platform/library_on_demand.h"

XlsxFunctions::XlsxFunctions() {
    LibraryOnDemand library(QStringLiteral("xlsxwriter"), 4);
    formatSetBold = library.resolve<decltype(formatSetBold)>("format_set_bold");
    formatSetNumFormat = library.resolve<decltype(formatSetNumFormat)>("format_set_num_format");
    strerror = library.resolve<decltype(strerror)>("lxw_strerror");
    workbookFree = library.resolve<decltype(workbookFree)>("lxw_workbook_free");
    workbookAddFormat = library.resolve<decltype(workbookAddFormat)>("workbook_add_format");
    workbookAddWorksheet =
        library.resolve<decltype(workbookAddWorksheet)>("workbook_add_worksheet");
    workbookClose = library.resolve<decltype(workbookClose)>("workbook_close");
    workbookNewOpt = library.resolve<decltype(workbookNewOpt)>("workbook_new_opt");
    worksheetSetColumn = library.resolve<decltype(worksheetSetColumn)>("worksheet_set_column");
    worksheetWriteNumber =
        library.resolve<decltype(worksheetWriteNumber)>("worksheet_write_number");
    worksheetWriteString =
        library.resolve<decltype(worksheetWriteString)>("worksheet_write_string");
}

const XlsxFunctions& Xlsx() {
    static const XlsxFunctions functions;
    return functions;
}
