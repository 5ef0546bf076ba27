#pragma once

#include <QJsonArray>
#include <QString>

// The first sheet ("Sheet1") of a workbook read back with openpyxl: one array of cell values
// per row.
QJsonArray WorkbookRows(const QString& path);
