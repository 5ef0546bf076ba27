#pragma once

#include "cargo/cargo_order.h"
#include "sheet/sheet.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

class Query;

// "엑셀 가져오기": orders registered in bulk from the rows of a spreadsheet, each checked as the
// entry dialog checks an order.

// One column of the import's sheet: its title (the caption of the entry dialog's field), the
// field of the order it fills and the example the template shows.
struct OrderImportColumn {
    QString title;
    QString field; // the column of SH_KUVDSALE, or of its parts: a time fills AMPM, hour, half
    QString example;
};

// The columns in the template's order.
const QList<OrderImportColumn>& OrderImportColumns();

// The title of the column the error file adds to the rejected rows.
QString OrderImportReasonTitle();

// A file read for the import: its rows and the SHA-256 of its bytes, by which a file imported
// before is known again.
struct OrderImportFile {
    QString name; // the file's name without its folder
    QByteArray hash;
    QList<SheetRow> rows;
};

// Reads the file (ReadSheetContent, ReadSheet). Throws Failure with a message for the user.
OrderImportFile ReadOrderImportFile(const QString& path);

// One row of the sheet below its titles, as the import takes it.
struct ImportedRow {
    int number = 0;    // the row's number in the file
    QStringList cells; // one text per OrderImportColumns() entry, as read
    CargoOrder order;  // the order the row registers, stamped as new
    // The first check the row fails (the message and the title of its column); none: "정상".
    std::optional<OrderCheck> refusal;
};

// What the import compares its rows with: the entry dialog's lists of the code tables and the
// forbidden words, read once for all rows, and what stamps a new order.
struct OrderImportContext {
    QString shipperCode;
    QString shipperName;  // the creator and CU_NAME
    QString shipperPhone; // the loading telephone of a row that gives none, as the dialog has it
    QDateTime now;
    QSet<QString> vehicleTypes; // DAYCLASS "001" names
    QSet<QString> tonnages;     // DAYCLASS "002" names
    QStringList forbiddenWords; // in the table's order
    // The first of each list in DASEQ order, as the entry dialog preselects it.
    QString firstVehicleType;
    QString firstTonnage;

    // Reads the code-table names and the forbidden words on the query.
    static OrderImportContext Read(Query& query, const QString& shipperCode,
                                   const QString& shipperName, const QString& shipperPhone,
                                   const QDateTime& now);
};

// The rows below the title row, each with its order or its refusal. The titles are matched to
// OrderImportColumns() without regard to blanks; unknown titles are left out; a column the sheet
// lacks gives every row the entry dialog's default (or its empty field). Throws Failure when the
// first row holds no title of the template, or one twice.
QList<ImportedRow> CheckImportedRows(const QList<SheetRow>& rows,
                                     const OrderImportContext& context);

// The template "양식 받기" saves: the titles, then one example row naming the code tables' first
// vehicle type and tonnage, loading tomorrow and unloading the day after.
QList<QStringList> OrderImportTemplate(const OrderImportContext& context);

// The rejected rows as "오류 저장" saves them, to be fixed and imported again: the titles and the
// reason's, then each rejected row's cells as read with its reason ("title: message").
QList<QStringList> RejectedRowsSheet(const QList<ImportedRow>& rows);

// Inserts the orders of the rows that passed, in one unit of work: all or none
// (InsertOrdersOnce). Each order is saved under the key of `attemptKey` (NewBulkSaveKey) and its
// row's number: a retry of an attempt whose answer was lost finds it stored and stores nothing
// again. Answers how many the unit holds; throws Failure when the store fails, with none
// inserted.
int RegisterImportedRows(Query& query, const QList<ImportedRow>& rows, const QString& attemptKey);
