#include "layout/gui/layout_grid.h"

#include "core/query.h"
#include "core/session_context.h"
#include "layout/layout_store.h"
#include "layout/pick_lists.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"
#include "ui/clock.h"
#include "ui/grid.h"

#include <algorithm>

namespace {

const QColor kLineColor(0x80, 0x80, 0x80);
const QColor kTitleColor(0xEE, 0xEE, 0xEE);
const QColor kReadOnlyColor(0xC0, 0xC0, 0xC0);
const QColor kEditableColor(0xFF, 0xFF, 0xFF);
constexpr int kHeaderHeight = 30;
constexpr int kListCharWidth = 300;
constexpr int kListItemCount = 30;
constexpr int kMemoDataWidth = 3000;
// Widths are stored as 64-bit integers; a negative one or one beyond any screen would wrap or
// make an unusable column, so they are held to this range.
constexpr qint64 kMaxWidth = 4096;

const QString kFixedTexts = QStringLiteral("정한문구표시(컴보박스)");
const QString kTableValues = QStringLiteral("테이블값표시(컴보박스)");
const QString kFixedDefault = QStringLiteral("고정기본값");
const QString kRegistrationDate = QStringLiteral("등록일자");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

int ClampedWidth(qint64 stored) {
    return static_cast<int>(std::clamp<qint64>(stored, 0, kMaxWidth));
}

// The storage types a layout row may name; "wdtFloat" is kept as text, and anything not
// named here as well.
QString DataTypeOf(const QString& stored) {
    static const QStringList kKnown{
        QStringLiteral("wdtBool"),   QStringLiteral("wdtByte"),     QStringLiteral("wdtChar"),
        QStringLiteral("wdtDate"),   QStringLiteral("wdtDateTime"), QStringLiteral("wdtGraphic"),
        QStringLiteral("wdtLong"),   QStringLiteral("wdtShort"),    QStringLiteral("wdtSmall"),
        QStringLiteral("wdtString"), QStringLiteral("wdtTime"),     QStringLiteral("wdtWord")};
    return kKnown.contains(stored) ? stored : QStringLiteral("wdtString");
}

QString EditStyleOf(const QString& stored) {
    static const QStringList kKnown{QStringLiteral("wesBoolean"),   QStringLiteral("wesCheckBox"),
                                    QStringLiteral("wesDataList"),  QStringLiteral("wesDate"),
                                    QStringLiteral("wesDefault"),   QStringLiteral("wesMemo"),
                                    QStringLiteral("wesMultiText"), QStringLiteral("wesNumber"),
                                    QStringLiteral("wesPickList"),  QStringLiteral("wesRadioGroup"),
                                    QStringLiteral("wesSpinEdit"),  QStringLiteral("wesText"),
                                    QStringLiteral("wesTime")};
    return kKnown.contains(stored) ? stored : QStringLiteral("wesDefault");
}

Qt::Alignment AlignmentOf(const QString& stored) {
    if (stored == QLatin1String("L"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (stored == QLatin1String("C"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// "(DATE)", "(TIME)" and "(DATETIME)" stand for the moment of the build; any other text is
// the default itself.
QString FixedDefault(const QString& argument) {
    const QDateTime now = Clock::now();
    if (argument == QLatin1String("(DATE)"))
        return now.toString(kDayFormat);
    if (argument == QLatin1String("(TIME)"))
        return now.toString(QStringLiteral("HH:mm:ss"));
    if (argument == QLatin1String("(DATETIME)"))
        return StampText(now);
    return argument;
}

void FillFixedTexts(GridColumn& column, const LayoutRow& row) {
    const QStringList texts = CommaTextEntries(row.ZEVGRIDCOMBO);
    const QStringList values = CommaTextEntries(row.ZEVGRIDVALUE);
    if (values.size() < texts.size())
        throw Failure(QStringLiteral("표시 문구는 %1개인데 저장값은 %2개뿐입니다")
                          .arg(texts.size())
                          .arg(values.size()));
    // Values beyond the last text have nothing to stand for.
    column.pickItems.append(texts);
    column.pickValues.append(values.mid(0, texts.size()));
}

void AppendEntries(GridColumn& column, const QList<CodeEntry>& entries) {
    for (const CodeEntry& entry : entries) {
        column.pickItems.append(entry.item);
        column.pickValues.append(entry.value);
    }
}

// Steps of one column up to its pick list from a table; the caller adds the column first, so
// that a failure here leaves the column in the grid.
void DescribeColumn(GridColumn& column, const LayoutRow& row) {
    column.caption = row.ZevCaption;
    column.titleAlignment = Qt::AlignCenter;
    column.titleColor = kTitleColor;
    column.titleClickable = true;
    column.width = ClampedWidth(row.ZevFormWidth);
    column.readOnly = row.ZevReadOnly == QLatin1String("Y");
    column.hangulInput = true;
    if (row.ZevFButton)
        column.editButton = true;
    column.color = column.readOnly ? kReadOnlyColor : kEditableColor;
    column.alignment = AlignmentOf(row.ZevFormAlign);
    column.visible = row.ZevGridVisible == QLatin1String("Y") && !row.cxBandUse;
}

void ApplyPickListOrDefault(GridColumn& column, const LayoutRow& row, Query& tableValuesQuery) {
    const QString& mode = row.ZEVGRIDSELECT;
    if ((mode == kFixedTexts || mode == kTableValues) && !row.ZEVGRIDCOMBO.isEmpty()) {
        column.listWidth = kListCharWidth;
        if (mode == kFixedTexts)
            FillFixedTexts(column, row);
        else
            AppendEntries(column, ReadLayoutTableValues(tableValuesQuery, row.ZEVGRIDCOMBO));
    } else if (mode == kFixedDefault) {
        column.defaultValue = FixedDefault(row.ZEVGRIDCOMBO);
    }
}

void DescribeStorage(GridColumn& column, const LayoutRow& row) {
    column.dataWidth = row.ZevFieldName == QLatin1String("DCMEMO") ? kMemoDataWidth
                                                                   : ClampedWidth(row.ZevFormWidth);
    column.dataType = DataTypeOf(row.ZevDataType);
    if (column.dataType == QLatin1String("wdtBool"))
        column.ctl3D = false;
    if (column.dataType == QLatin1String("wdtDate"))
        column.editFormat = QStringLiteral("YYYY-MM-DD");
    column.editStyle = EditStyleOf(row.ZevEditStyle);
    if (column.editStyle == QLatin1String("wesMemo")) {
        column.marginTop = 4;
        column.marginBottom = 3;
        column.alignment = (column.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    if (row.ZevDefaults == kRegistrationDate)
        column.defaultValue = Clock::today().toString(kDayFormat);
    column.listItemCount = kListItemCount;
}

void Remember(LayoutRegistry& registry, int index, const LayoutRow& row) {
    for (QStringList* entries :
         {&registry.FieldNames, &registry.DataTypes, &registry.Captions, &registry.GridVisible}) {
        while (entries->size() <= index)
            entries->append(QString());
    }
    registry.FieldNames[index] = row.ZevFieldName.toUpper();
    registry.DataTypes[index] = row.ZevDataType;
    registry.Captions[index] = row.ZevCaption;
    registry.GridVisible[index] = row.ZevGridVisible;
}

} // namespace

LayoutRegistry& LayoutRegistry::instance() {
    static LayoutRegistry registry;
    return registry;
}

void FillPickListFromTable(Grid& grid, int column, const QString& table,
                           const QString& displayField, const QString& valueField, Query& query) {
    if (column < 0 || column >= grid.columnCount())
        throw Failure(QStringLiteral("격자에 %1번 열이 없습니다").arg(column));
    const QList<CodeEntry> entries = ReadTablePickList(query, table, displayField, valueField);
    GridColumn definition = grid.column(column);
    definition.pickItems.clear();
    definition.pickValues.clear();
    AppendEntries(definition, entries);
    grid.setColumn(column, definition);
}

void BuildLayoutGrid(const QString& subCode, Grid& grid, Query& layoutQuery, Query& pickListQuery,
                     Query& tableValuesQuery) {
    // Emptying the grid cannot make the build fail.
    try {
        grid.clearRows();
    } catch (...) {
    }
    try {
        grid.removeAllColumns();
    } catch (...) {
    }

    grid.setLineColor(kLineColor);
    grid.setTitleColor(kTitleColor);
    grid.setIndicatorColor(kTitleColor);

    LayoutRegistry& registry = LayoutRegistry::instance();
    registry.LastIndex = 0;

    const std::vector<LayoutRow> rows = During(QStringLiteral("격자 배치 %1").arg(subCode), [&] {
        return LayoutStore(layoutQuery).rowsOfGrid(subCode, SessionContext::instance().SaleClass);
    });

    for (const LayoutRow& row : rows) {
        const int index = grid.addColumn(GridColumn());
        During(QStringLiteral("격자 배치 %1 열 %2 %3")
                   .arg(subCode, QString::number(index), row.ZevFieldName),
               [&] {
                   GridColumn column = grid.column(index);
                   try {
                       DescribeColumn(column, row);
                       grid.setHeaderHeight(kHeaderHeight);
                       ApplyPickListOrDefault(column, row, tableValuesQuery);
                       DescribeStorage(column, row);
                   } catch (...) {
                       // The column keeps what was set before the failure.
                       grid.setColumn(index, column);
                       throw;
                   }
                   grid.setColumn(index, column);
                   if (row.ZevFormCompo.toUpper() == QLatin1String("TREALGRID"))
                       FillPickListFromTable(grid, index, row.ZevBaseTable, row.ZEVBASEJOIN,
                                             row.ZevFieldName, pickListQuery);
                   Remember(registry, index, row);
               });
    }
    registry.LastIndex = static_cast<int>(rows.size()) - 1;
}
