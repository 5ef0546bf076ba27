#include "cargo/order_imported_files.h"

#include "core/query.h"

ImportedOrderFiles::ImportedOrderFiles(Query& query) : query_(query) {}

void ImportedOrderFiles::prepare() {
    query_.SetSQL(kCreate);
    query_.ExecSQL();
}

std::optional<ImportedOrderFile> ImportedOrderFiles::find(const QByteArray& hash,
                                                          const QString& shipperCode) {
    prepare();
    query_.SetSQL(kFind);
    query_.SetString(QStringLiteral("FILE_HASH"), QString::fromLatin1(hash.toHex()));
    query_.SetString(QStringLiteral("CU_CODE"), shipperCode);
    query_.Open();
    std::optional<ImportedOrderFile> file;
    if (!query_.Eof())
        file = ImportedOrderFile{hash, shipperCode,
                                 query_.FieldByName(QStringLiteral("FILE_NAME")).AsString(),
                                 query_.FieldByName(QStringLiteral("ORDER_COUNT")).AsInteger(),
                                 query_.FieldByName(QStringLiteral("IMPORT_DATE")).AsString()};
    query_.Close();
    return file;
}

void ImportedOrderFiles::remember(const ImportedOrderFile& file) {
    prepare();
    query_.SetSQL(kRemember);
    query_.SetString(QStringLiteral("FILE_HASH"), QString::fromLatin1(file.hash.toHex()));
    query_.SetString(QStringLiteral("CU_CODE"), file.shipperCode);
    query_.SetString(QStringLiteral("FILE_NAME"), file.fileName);
    query_.SetInteger(QStringLiteral("ORDER_COUNT"), file.orderCount);
    query_.SetString(QStringLiteral("IMPORT_DATE"), file.importedAt);
    query_.ExecSQL();
}
