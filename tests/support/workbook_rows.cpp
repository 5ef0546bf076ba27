/*
 * Reads a workbook by having a short Python script print the cells of Sheet1 as JSON and parsing
 * that output here.
 */
#include "workbook_rows.h"

#include <QJsonDocument>
#include <QProcess>

QJsonArray WorkbookRows(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import json, sys, openpyxl\n"
                      "sheet = openpyxl.load_workbook(sys.argv[1])['Sheet1']\n"
                      "print(json.dumps([[c.value for c in row] for row in sheet.iter_rows()]))\n"),
                  path});
    python.waitForFinished(60000);
    // Output that is not JSON, as after a failed run, parses to a null document and so gives an
    // empty array.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}
