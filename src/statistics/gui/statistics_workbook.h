#pragma once

#include "statistics/gui/statistics_pages.h"

#include <QString>
#include <vector>

// Writes the pages' tables into a new workbook in `folder` (the user's alone, see
// PreparePrivateFolder), one sheet per page named after its caption: the title in the first row,
// the headers in the second, the rows below, numbers as numbers with thousands separators.
// Answers the workbook's path. Throws Failure; nothing of a workbook that failed stays.
QString WriteStatisticsWorkbook(const std::vector<StatisticsPage>& pages, const QString& title,
                                const QString& folder);
