#pragma once

#include <QString>

// The folders and files in the user's documents that hold the company's data (workbooks,
// papers): whoever could read or replace them would see the company's orders.

// Makes `folder` the user's alone (0700, also when it exists with a wider mode); a link or a
// folder of another user is refused. Throws Failure with the system's reason.
void PreparePrivateFolder(const QString& folder);

// Creates an empty file in `folder`, readable by the user alone (0600) and not yet taken,
// named after `name` and the time ("배차내역_20261213_090000.xlsx", then "..._1.xlsx"); a
// writer that fills it in place keeps its mode. Answers its path; throws Failure.
QString CreatePrivateFile(const QString& folder, const QString& name, const QString& extension);
