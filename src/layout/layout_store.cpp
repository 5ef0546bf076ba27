/*
 * Reads and writes layout rows through the one query handed to the store. Each method sets its own
 * statement, binds its parameters and runs it, so a method replaces whatever the query held
 * before. The methods that read copy their result out and close the query before they return. One
 * table of column names and members serves both reading and inserting.
 */
#include "layout/layout_store.h"

#include "core/query.h"

namespace {

// Each name serves as a result column when reading and as a parameter when inserting, so it has to
// match the table's column and the parameter in kInsert. A new column needs its member in
// LayoutRow, an entry here and a place in both lists of kInsert.
const RecordField<LayoutRow> kFields[] = {
    {"UserNO", &LayoutRow::UserNO},
    {"SubCode", &LayoutRow::SubCode},
    {"ZevFCode", &LayoutRow::ZevFCode},
    {"ZevFieldName", &LayoutRow::ZevFieldName},
    {"ZevCaption", &LayoutRow::ZevCaption},
    {"ZevPosition", &LayoutRow::ZevPosition},
    {"ZevFormWidth", &LayoutRow::ZevFormWidth},
    {"ZevPrimary", &LayoutRow::ZevPrimary},
    {"ZevPrtWidth", &LayoutRow::ZevPrtWidth},
    {"ZevReadOnly", &LayoutRow::ZevReadOnly},
    {"ZevPsIndex", &LayoutRow::ZevPsIndex},
    {"ZevFormAlign", &LayoutRow::ZevFormAlign},
    {"ZevPrtAlign", &LayoutRow::ZevPrtAlign},
    {"ZevGridVisible", &LayoutRow::ZevGridVisible},
    {"ZEVPRTVISIBLE", &LayoutRow::ZEVPRTVISIBLE},
    {"ZEVUSE", &LayoutRow::ZEVUSE},
    {"ZevDataType", &LayoutRow::ZevDataType},
    {"ZevEditStyle", &LayoutRow::ZevEditStyle},
    {"ZevDefaults", &LayoutRow::ZevDefaults},
    {"ZevBaseTable", &LayoutRow::ZevBaseTable},
    {"ZEVBASEJOIN", &LayoutRow::ZEVBASEJOIN},
    {"ZevJoinPS", &LayoutRow::ZevJoinPS},
    {"ZevIFSelect", &LayoutRow::ZevIFSelect},
    {"ZevIFCompo", &LayoutRow::ZevIFCompo},
    {"ZevFormCompo", &LayoutRow::ZevFormCompo},
    {"ZevFormReadOnly", &LayoutRow::ZevFormReadOnly},
    {"ZevFWidth", &LayoutRow::ZevFWidth},
    {"ZevFButton", &LayoutRow::ZevFButton},
    {"ZevFBCaption", &LayoutRow::ZevFBCaption},
    {"ZevFBWidth", &LayoutRow::ZevFBWidth},
    {"ZevFBigo", &LayoutRow::ZevFBigo},
    {"ZevFCTABLE", &LayoutRow::ZevFCTABLE},
    {"ZevFCFIELD", &LayoutRow::ZevFCFIELD},
    {"ZEVFPWIDTH", &LayoutRow::ZEVFPWIDTH},
    {"ZEVFIMAGEWIDTH", &LayoutRow::ZEVFIMAGEWIDTH},
    {"ZEVFIMAGEHEIGHT", &LayoutRow::ZEVFIMAGEHEIGHT},
    {"ZEVFDAN", &LayoutRow::ZEVFDAN},
    {"ZEVFPCOLOR", &LayoutRow::ZEVFPCOLOR},
    {"ZEVFPCOLORMIRROR", &LayoutRow::ZEVFPCOLORMIRROR},
    {"ZEVFPCOLORMIRRORTO", &LayoutRow::ZEVFPCOLORMIRRORTO},
    {"ZEVFPCOLORTO", &LayoutRow::ZEVFPCOLORTO},
    {"ZevFormVisible", &LayoutRow::ZevFormVisible},
    {"ZevSelectIndex", &LayoutRow::ZevSelectIndex},
    {"ZEVSELECT_USE", &LayoutRow::ZEVSELECT_USE},
    {"ZEVFORMCOMPO_WHERE", &LayoutRow::ZEVFORMCOMPO_WHERE},
    {"ZEVGRIDSELECT", &LayoutRow::ZEVGRIDSELECT},
    {"ZEVGRIDCOMBO", &LayoutRow::ZEVGRIDCOMBO},
    {"ZEVGRIDVALUE", &LayoutRow::ZEVGRIDVALUE},
    {"ZEVGROUPNUM", &LayoutRow::ZEVGROUPNUM},
    {"ZEVGROUPNAME", &LayoutRow::ZEVGROUPNAME},
    {"ZEVTABNUM", &LayoutRow::ZEVTABNUM},
    {"cxEditProperty", &LayoutRow::cxEditProperty},
    {"cxBandUse", &LayoutRow::cxBandUse},
    {"ZEVIFVALUE", &LayoutRow::ZEVIFVALUE},
    {"ZEVIFCHECK", &LayoutRow::ZEVIFCHECK},
    {"ZEVTITLEALIGN", &LayoutRow::ZEVTITLEALIGN},
    {"ZEVGRIDFIXED", &LayoutRow::ZEVGRIDFIXED},
    {"ZEVPRTLINE", &LayoutRow::ZEVPRTLINE},
    {"ZEVNOTUPDATE", &LayoutRow::ZEVNOTUPDATE},
    {"ZEVVIEWINDEX", &LayoutRow::ZEVVIEWINDEX},
    {"ZEVEDITVIEW", &LayoutRow::ZEVEDITVIEW},
    {"ZEVEDITREADONLY", &LayoutRow::ZEVEDITREADONLY},
    {"ZevSale_Class", &LayoutRow::ZevSale_Class},
};

} // namespace

std::span<const RecordField<LayoutRow>> LayoutStore::Fields() {
    return kFields;
}

// The sale class is an upper limit: with 2, rows of classes 0, 1 and 2 all come back. UserNO is
// not filtered, and rows with equal ZevPosition have no set order between them.
std::vector<LayoutRow> LayoutStore::rowsOfGrid(const QString& subCode, qint64 saleClass) {
    query_.SetSQL(kRowsOfGrid);
    query_.SetString(QStringLiteral("SubCode"), subCode);
    query_.SetInteger(QStringLiteral("ZevSale_Class"), saleClass);
    query_.Open();
    std::vector<LayoutRow> rows;
    query_.ForEachRow([&] {
        // A fresh row for each record, so no value carries over from the one before.
        LayoutRow row;
        ReadFields(query_, row, Fields());
        rows.push_back(std::move(row));
    });
    query_.Close();
    return rows;
}

// Looks at sub code and field name only, so a shared row of any sale class counts as present.
bool LayoutStore::hasSharedRow(const QString& subCode, const QString& fieldName) {
    query_.SetSQL(kFindShared);
    query_.SetString(QStringLiteral("SubCode"), subCode);
    query_.SetString(QStringLiteral("ZevFieldName"), fieldName);
    query_.Open();
    // At the end right after opening means that no row matched.
    const bool found = !query_.Eof();
    query_.Close();
    return found;
}

// An aggregate query without grouping returns one row even when nothing matches, so no end check
// is needed. The two maxima are independent: a highest code of 7 and a highest position of 9 give
// 8 and 10. The numbers are not reserved, so insert the row before asking again.
LayoutStore::Numbers LayoutStore::nextSharedNumbers(const QString& subCode) {
    query_.SetSQL(kNextNumbers);
    query_.SetString(QStringLiteral("SubCode"), subCode);
    query_.Open();
    const Numbers numbers{query_.FieldByName(QStringLiteral("MAXFCODE")).AsInteger(),
                          query_.FieldByName(QStringLiteral("MAXPOSITION")).AsInteger()};
    query_.Close();
    return numbers;
}

// Does not look for an existing row; EnsureDefaultLayoutRow calls hasSharedRow first for that.
void LayoutStore::insert(const LayoutRow& row) {
    query_.SetSQL(kInsert);
    BindFields(query_, row, Fields());
    query_.ExecSQL();
}
