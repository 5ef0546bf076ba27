/*
 * Adds a missing default row to ZEVFORMENV under user number '00'. EnsureDefaultLayoutRow looks
 * the row up by SubCode and field name, and only when it is absent does Insert work out the next
 * numbers and write it. These steps run one after another on the caller's Query, so what one
 * statement returned has to be read before the next SetSQL. A single column list shapes the INSERT
 * and is also handed to callers through LayoutColumns.
 */
#include "layout_seeding.h"

#include "query.h"

#include <exception>

namespace {

// The INSERT's column list and its parameter list are both generated from this list, so they pair
// up by position whatever the order here. A name added here is bound to the empty string until
// Insert gives it another value. The list is built during static initialization, so
// LayoutColumns() must not be called from another file's static initializer.
const QStringList kLayoutColumns = {"UserNO",
                                    "SubCode",
                                    "ZevFCode",
                                    "ZevFieldName",
                                    "ZevCaption",
                                    "ZevPosition",
                                    "ZevFormWidth",
                                    "ZevPrimary",
                                    "ZevPrtWidth",
                                    "ZevReadOnly",
                                    "ZevPsIndex",
                                    "ZevFormAlign",
                                    "ZevPrtAlign",
                                    "ZevGridVisible",
                                    "ZEVPRTVISIBLE",
                                    "ZEVUSE",
                                    "ZevDataType",
                                    "ZevEditStyle",
                                    "ZevDefaults",
                                    "ZevBaseTable",
                                    "ZEVBASEJOIN",
                                    "ZevJoinPS",
                                    "ZevIFSelect",
                                    "ZevIFCompo",
                                    "ZevFormCompo",
                                    "ZevFormReadOnly",
                                    "ZevFWidth",
                                    "ZevFButton",
                                    "ZevFBCaption",
                                    "ZevFBWidth",
                                    "ZevFBigo",
                                    "ZevFCTABLE",
                                    "ZevFCFIELD",
                                    "ZEVFPWIDTH",
                                    "ZEVFIMAGEWIDTH",
                                    "ZEVFIMAGEHEIGHT",
                                    "ZEVFDAN",
                                    "ZEVFPCOLOR",
                                    "ZEVFPCOLORMIRROR",
                                    "ZEVFPCOLORMIRRORTO",
                                    "ZEVFPCOLORTO",
                                    "ZevFormVisible",
                                    "ZevSelectIndex",
                                    "ZEVSELECT_USE",
                                    "ZEVFORMCOMPO_WHERE",
                                    "ZEVGRIDSELECT",
                                    "ZEVGRIDCOMBO",
                                    "ZEVGRIDVALUE",
                                    "ZEVGROUPNUM",
                                    "ZEVGROUPNAME",
                                    "ZEVTABNUM",
                                    "cxEditProperty",
                                    "cxBandUse",
                                    "ZEVIFVALUE",
                                    "ZEVIFCHECK",
                                    "ZEVTITLEALIGN",
                                    "ZEVGRIDFIXED",
                                    "ZEVPRTLINE",
                                    "ZEVNOTUPDATE",
                                    "ZEVVIEWINDEX",
                                    "ZEVEDITVIEW",
                                    "ZEVEDITREADONLY",
                                    "ZevSale_Class"};

// Only user '00', SubCode and field name decide. A row that differs from the default in caption,
// width or flags counts as present and is left as it is. The result stays open on return;
// EnsureDefaultLayoutRow closes the query at the end.
bool RowExists(Query& query, const DefaultLayoutRow& row) {
    query.SetSQL({" Select * FROM ZEVFORMENV", "  Where UserNo       = '00'",
                  "    and SubCode      = :SubCode", "    and ZevFieldName = :ZevFieldName"});
    query.SetString("SubCode", row.subCode);
    query.SetString("ZevFieldName", row.fieldName);
    query.Open();
    return !query.Eof();
}

void Insert(Query& query, const DefaultLayoutRow& row) {
    // MAX over no rows is NULL, which ifnull turns into 0, so the first row of a SubCode gets code
    // 1 and position 1. With a highest code of 7 and a highest position of 9 the new row gets 8
    // and 10; gaps lower down are not refilled.
    query.SetSQL({" Select ifnull(MAX(ZEVFCODE),0)+1 MAXFCODE,",
                  "        ifnull(MAX(ZEVPOSITION),0)+1 MAXPOSITION", "   FROM ZEVFORMENV",
                  "  Where UserNo  = '00'", "    and SubCode = :SubCode"});
    query.SetString("SubCode", row.subCode);
    query.Open();
    // Both numbers are copied out here because the same query object is given the INSERT below.
    const qint64 code = query.FieldByName("MAXFCODE").AsInteger();
    const qint64 position = query.FieldByName("MAXPOSITION").AsInteger();

    // Yields ":UserNO", ":SubCode" and so on, the names that the Set calls below refer to.
    QStringList parameters;
    for (const QString& column : kLayoutColumns)
        parameters.append(u':' + column);
    query.SetSQL({" Insert into ZEVFORMENV", "(" + kLayoutColumns.join(", ") + ")", " Values",
                  "(" + parameters.join(", ") + ")"});
    // Every column first takes the empty, zero or false value of its kind.
    for (const QString& column : kLayoutColumns)
        query.SetString(column, QString());
    // These two loops replace the empty string for numeric and yes/no columns. Columns that no
    // later call names, such as ZevBaseTable or ZevEditStyle, are stored with the empty string.
    for (const char* zero : {"ZevPsIndex", "ZevJoinPS", "ZevFWidth", "ZevFBWidth", "ZEVFPWIDTH",
                             "ZEVFIMAGEWIDTH", "ZEVFIMAGEHEIGHT", "ZEVFDAN"})
        query.SetInteger(zero, 0);
    for (const char* no :
         {"ZevPrimary", "ZevIFSelect", "ZevFButton", "ZevFormVisible", "ZevSelectIndex",
          "ZEVSELECT_USE", "cxBandUse", "ZEVIFCHECK", "ZEVGRIDFIXED", "ZEVPRTLINE", "ZEVNOTUPDATE",
          "ZEVEDITVIEW", "ZEVEDITREADONLY"})
        query.SetBoolean(no, false);
    // The type name is compared without regard to case, so "wdtFloat" is aligned right; any other
    // type, an empty one included, is centred. The result serves both form and print, while the
    // title is always centred.
    const QString align = row.dataType.toUpper() == QLatin1String("WDTFLOAT") ? QStringLiteral("R")
                                                                              : QStringLiteral("C");
    // The row's own values must come after the default loops, which would otherwise overwrite them
    // with empty strings.
    query.SetString("UserNO", "00");
    query.SetString("SubCode", row.subCode);
    query.SetInteger("ZevFCode", code);
    query.SetString("ZevFieldName", row.fieldName);
    query.SetString("ZevCaption", row.caption);
    query.SetInteger("ZevPosition", position);
    query.SetInteger("ZevFormWidth", row.width);
    query.SetInteger("ZevPrtWidth", row.width);
    query.SetString("ZevReadOnly", row.readOnlyFlag);
    query.SetString("ZevFormAlign", align);
    query.SetString("ZevPrtAlign", align);
    query.SetString("ZevGridVisible", row.visibleFlag);
    query.SetString("ZEVPRTVISIBLE", row.visibleFlag);
    query.SetString("ZEVUSE", row.useFlag);
    query.SetString("ZevDataType", row.dataType);
    // True for every seeded row; row.readOnlyFlag goes to ZevReadOnly alone.
    query.SetBoolean("ZevFormReadOnly", true);
    query.SetString("ZEVGROUPNUM", "0");
    query.SetString("ZEVTABNUM", "0");
    query.SetString("ZEVTITLEALIGN", "C");
    query.SetInteger("ZEVVIEWINDEX", row.viewIndex);
    query.SetInteger("ZevSale_Class", row.saleClass);
    query.ExecSQL();
}

} // namespace

const QStringList& LayoutColumns() {
    return kLayoutColumns;
}

void EnsureDefaultLayoutRow(Query& query, const DefaultLayoutRow& row) {
    try {
        if (!RowExists(query, row))
            Insert(query, row);
    } catch (const std::exception&) {
        // A missing or unwritable local layout file must not stop the login.
    }
    // Reached after a found row, an insert or a swallowed exception alike, so the caller gets the
    // query back closed.
    query.Close();
}
