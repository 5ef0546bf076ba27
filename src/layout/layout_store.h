#pragma once

#include "core/record_fields.h"
#include "core/sql_statement.h"
#include "layout/layout_row.h"

#include <vector>

// The layout table ZevFormEnv: the company database's copy, read by the grid builder, and the
// local layout file's copy, where the login seeds its default row. The store works on the query
// it is given, which decides the copy.
class LayoutStore {
public:
    static inline const SqlStatement kRowsOfGrid{
        QStringLiteral("layout_rows"),
        {QStringLiteral(" Select * From ZevFormEnv"),
         QStringLiteral("  Where SubCode       =  :SubCode"),
         QStringLiteral("    and ZevSale_Class <= :ZevSale_Class"),
         QStringLiteral("  Order by ZevPosition")}};
    static inline const SqlStatement kFindShared{
        QStringLiteral("seed_lookup"),
        {QStringLiteral(" Select * FROM ZEVFORMENV"), QStringLiteral("  Where UserNo       = '00'"),
         QStringLiteral("    and SubCode      = :SubCode"),
         QStringLiteral("    and ZevFieldName = :ZevFieldName")}};
    static inline const SqlStatement kNextNumbers{
        QStringLiteral("seed_numbers"),
        {QStringLiteral(" Select ifnull(MAX(ZEVFCODE),0)+1 MAXFCODE,"),
         QStringLiteral("        ifnull(MAX(ZEVPOSITION),0)+1 MAXPOSITION"),
         QStringLiteral("   FROM ZEVFORMENV"), QStringLiteral("  Where UserNo  = '00'"),
         QStringLiteral("    and SubCode = :SubCode")}};
    static inline const SqlStatement kInsert{
        QStringLiteral("seed_insert"),
        {QStringLiteral(" Insert into ZEVFORMENV"),
         QStringLiteral(
             "(UserNO, SubCode, ZevFCode, ZevFieldName, ZevCaption, ZevPosition, "
             "ZevFormWidth, ZevPrimary, ZevPrtWidth, ZevReadOnly, ZevPsIndex, ZevFormAlign, "
             "ZevPrtAlign, ZevGridVisible, ZEVPRTVISIBLE, ZEVUSE, ZevDataType, ZevEditStyle, "
             "ZevDefaults, ZevBaseTable, ZEVBASEJOIN, ZevJoinPS, ZevIFSelect, ZevIFCompo, "
             "ZevFormCompo, ZevFormReadOnly, ZevFWidth, ZevFButton, ZevFBCaption, ZevFBWidth, "
             "ZevFBigo, ZevFCTABLE, ZevFCFIELD, ZEVFPWIDTH, ZEVFIMAGEWIDTH, ZEVFIMAGEHEIGHT, "
             "ZEVFDAN, ZEVFPCOLOR, ZEVFPCOLORMIRROR, ZEVFPCOLORMIRRORTO, ZEVFPCOLORTO, "
             "ZevFormVisible, ZevSelectIndex, ZEVSELECT_USE, ZEVFORMCOMPO_WHERE, "
             "ZEVGRIDSELECT, ZEVGRIDCOMBO, ZEVGRIDVALUE, ZEVGROUPNUM, ZEVGROUPNAME, "
             "ZEVTABNUM, cxEditProperty, cxBandUse, ZEVIFVALUE, ZEVIFCHECK, ZEVTITLEALIGN, "
             "ZEVGRIDFIXED, ZEVPRTLINE, ZEVNOTUPDATE, ZEVVIEWINDEX, ZEVEDITVIEW, "
             "ZEVEDITREADONLY, ZevSale_Class)"),
         QStringLiteral(" Values"),
         QStringLiteral(
             "(:UserNO, :SubCode, :ZevFCode, :ZevFieldName, :ZevCaption, :ZevPosition, "
             ":ZevFormWidth, :ZevPrimary, :ZevPrtWidth, :ZevReadOnly, :ZevPsIndex, "
             ":ZevFormAlign, :ZevPrtAlign, :ZevGridVisible, :ZEVPRTVISIBLE, :ZEVUSE, "
             ":ZevDataType, :ZevEditStyle, :ZevDefaults, :ZevBaseTable, :ZEVBASEJOIN, "
             ":ZevJoinPS, :ZevIFSelect, :ZevIFCompo, :ZevFormCompo, :ZevFormReadOnly, "
             ":ZevFWidth, :ZevFButton, :ZevFBCaption, :ZevFBWidth, :ZevFBigo, :ZevFCTABLE, "
             ":ZevFCFIELD, :ZEVFPWIDTH, :ZEVFIMAGEWIDTH, :ZEVFIMAGEHEIGHT, :ZEVFDAN, "
             ":ZEVFPCOLOR, :ZEVFPCOLORMIRROR, :ZEVFPCOLORMIRRORTO, :ZEVFPCOLORTO, "
             ":ZevFormVisible, :ZevSelectIndex, :ZEVSELECT_USE, :ZEVFORMCOMPO_WHERE, "
             ":ZEVGRIDSELECT, :ZEVGRIDCOMBO, :ZEVGRIDVALUE, :ZEVGROUPNUM, :ZEVGROUPNAME, "
             ":ZEVTABNUM, :cxEditProperty, :cxBandUse, :ZEVIFVALUE, :ZEVIFCHECK, "
             ":ZEVTITLEALIGN, :ZEVGRIDFIXED, :ZEVPRTLINE, :ZEVNOTUPDATE, :ZEVVIEWINDEX, "
             ":ZEVEDITVIEW, :ZEVEDITREADONLY, :ZevSale_Class)")}};

    // The columns of a layout row, in the order of kInsert.
    static std::span<const RecordField<LayoutRow>> Fields();

    explicit LayoutStore(Query& query) : query_(query) {}

    // The rows of one grid up to a sale class, in display order.
    std::vector<LayoutRow> rowsOfGrid(const QString& subCode, qint64 saleClass);
    // True when the shared ("00") layout has a row for the field in the grid.
    bool hasSharedRow(const QString& subCode, const QString& fieldName);
    // The next ZevFCode and ZevPosition of the shared layout of a grid (1 and 1 when empty).
    struct Numbers {
        qint64 fieldCode = 1;
        qint64 position = 1;
    };
    Numbers nextSharedNumbers(const QString& subCode);
    void insert(const LayoutRow& row);

private:
    Query& query_;
};
