#pragma once

#include "core/sql_statement.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Query;

// A file whose orders "엑셀 가져오기" registered: known by the SHA-256 of its bytes, per shipper.
struct ImportedOrderFile {
    QByteArray hash;
    QString shipperCode;
    QString fileName;
    qint64 orderCount = 0;
    QString importedAt; // "yyyy-MM-dd HH:mm:ss"
};

// The files imported on this workstation, in a table of their own in the local layout file
// (made at first use, so that a file of an older client takes it too), on the query given.
class ImportedOrderFiles {
public:
    static inline const SqlStatement kCreate{
        QStringLiteral("imported_files_create"),
        {QStringLiteral("Create Table If Not Exists ORDER_IMPORT_FILE ("),
         QStringLiteral("  FILE_HASH TEXT NOT NULL, CU_CODE TEXT NOT NULL, FILE_NAME TEXT,"),
         QStringLiteral("  ORDER_COUNT INTEGER, IMPORT_DATE TEXT,"),
         QStringLiteral("  PRIMARY KEY (FILE_HASH, CU_CODE))")}};
    static inline const SqlStatement kFind{
        QStringLiteral("imported_files_find"),
        {QStringLiteral("Select * From ORDER_IMPORT_FILE"),
         QStringLiteral(" Where FILE_HASH = :FILE_HASH and CU_CODE = :CU_CODE")}};
    static inline const SqlStatement kRemember{
        QStringLiteral("imported_files_remember"),
        {QStringLiteral("Insert or Replace Into ORDER_IMPORT_FILE"),
         QStringLiteral("  (FILE_HASH, CU_CODE, FILE_NAME, ORDER_COUNT, IMPORT_DATE)"),
         QStringLiteral("Values (:FILE_HASH, :CU_CODE, :FILE_NAME, :ORDER_COUNT, :IMPORT_DATE)")}};

    explicit ImportedOrderFiles(Query& query);

    // The import of the same file by the shipper; none when it was not imported.
    std::optional<ImportedOrderFile> find(const QByteArray& hash, const QString& shipperCode);
    // Keeps the import; a later import of the same file replaces it.
    void remember(const ImportedOrderFile& file);

private:
    void prepare();

    Query& query_;
};
