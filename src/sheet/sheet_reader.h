#pragma once

#include "sheet/sheet.h"

// The rows of the first sheet of an ".xlsx" workbook or of a ".csv" file (told apart by their
// content, not their name), read without running anything the file holds. Throws Failure with a
// Korean message saying what was refused: a file or a part beyond the limits, a workbook that is
// no workbook or names a part outside itself, a text that is no CSV.
QList<SheetRow> ReadSheet(const QByteArray& content, const SheetLimits& limits = {});

// The bytes of the file at `path` for ReadSheet, refused beyond the limit's size. Throws Failure.
QByteArray ReadSheetContent(const QString& path, const SheetLimits& limits = {});

// Throws Failure when a file of `size` bytes is beyond the limits.
void RefuseLargeFile(qint64 size, const SheetLimits& limits);

// The workbook's first sheet, through libzip and an XML reader: shared and inline texts,
// numbers, booleans, and dates and times as the cell's number format shows them (the 1900 and
// 1904 date systems). A formula is read as its text (SheetCell::Kind::Formula), never as the
// value its program last computed.
QList<SheetRow> ReadXlsx(const QByteArray& content, const SheetLimits& limits = {});

// The rows of a CSV file (RFC 4180: fields separated by commas, quoted with '"' where they hold
// commas, quotes or line breaks, a quote within doubled), in UTF-8 with or without a byte-order
// mark, or else in code page 949. Every cell is text.
QList<SheetRow> ReadCsv(const QByteArray& content, const SheetLimits& limits = {});
