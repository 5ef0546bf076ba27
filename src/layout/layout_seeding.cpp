#include "layout/layout_seeding.h"

#include "core/query.h"
#include "layout/layout_store.h"

#include <exception>

namespace {

// The row to insert: the given values, the next numbers, and the empty, zero or false value of
// every other column, but for the few the seeding fixes.
LayoutRow SharedRow(const DefaultLayoutRow& row, const LayoutStore::Numbers& numbers) {
    const QString align = row.dataType.toUpper() == QLatin1String("WDTFLOAT") ? QStringLiteral("R")
                                                                              : QStringLiteral("C");
    LayoutRow layout;
    layout.UserNO = QStringLiteral("00");
    layout.SubCode = row.subCode;
    layout.ZevFCode = numbers.fieldCode;
    layout.ZevFieldName = row.fieldName;
    layout.ZevCaption = row.caption;
    layout.ZevPosition = numbers.position;
    layout.ZevFormWidth = row.width;
    layout.ZevPrtWidth = row.width;
    layout.ZevReadOnly = row.readOnlyFlag;
    layout.ZevFormAlign = align;
    layout.ZevPrtAlign = align;
    layout.ZevGridVisible = row.visibleFlag;
    layout.ZEVPRTVISIBLE = row.visibleFlag;
    layout.ZEVUSE = row.useFlag;
    layout.ZevDataType = row.dataType;
    layout.ZevFormReadOnly = true;
    layout.ZEVGROUPNUM = QStringLiteral("0");
    layout.ZEVTABNUM = QStringLiteral("0");
    layout.ZEVTITLEALIGN = QStringLiteral("C");
    layout.ZEVVIEWINDEX = row.viewIndex;
    layout.ZevSale_Class = row.saleClass;
    return layout;
}

} // namespace

void EnsureDefaultLayoutRow(Query& query, const DefaultLayoutRow& row) {
    LayoutStore store(query);
    try {
        if (!store.hasSharedRow(row.subCode, row.fieldName))
            store.insert(SharedRow(row, store.nextSharedNumbers(row.subCode)));
    } catch (const std::exception&) {
        // A missing or unwritable local layout file must not stop the login.
    }
    query.Close();
}
