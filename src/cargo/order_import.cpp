#include "cargo/order_import.h"

#include "cargo/forbidden_words.h"
#include "cargo/order_saving.h"
#include "core/code_tables.h"
#include "core/query.h"
#include "platform/failure.h"
#include "sheet/sheet_reader.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The time columns, which fill the AM/PM, hour and half-hour fields.
const QString kLoadTime = QStringLiteral("WSD_Load_Time");
const QString kQuitTime = QStringLiteral("WSD_Quit_Time");

QString Normalized(const QString& title) {
    QString bare;
    for (QChar c : title)
        if (!c.isSpace())
            bare.append(c);
    return bare;
}

// A charge as people type it: "150,000", "150000원", " 150000 ".
std::optional<double> ParseAmount(const SheetCell& cell) {
    QString text = cell.text;
    text.remove(u',').remove(QStringLiteral("원")).remove(u' ');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A date as the store keeps it, from a date cell or a typed "2027-01-05", "2027.1.5",
// "2027/01/05" or "20270105"; what reads as none is kept as typed, for ValidateOrder to refuse.
QString ParseDate(const SheetCell& cell) {
    const QString text = cell.text.trimmed();
    if (cell.kind == SheetCell::Kind::Date || cell.kind == SheetCell::Kind::DateTime)
        return text.left(10);
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})\\.?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch match = separated.match(text);
    if (!match.hasMatch())
        match = packed.match(text);
    if (!match.hasMatch())
        return text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    return date.isValid() ? date.toString(kDateFormat) : text;
}

struct Time {
    QString amPm;
    QString hour;
    bool halfPast = false;
};

// A time as the dialog's lists hold it, from a time cell, "15:30" or "오후3시30분"; none when
// it is no time on the hour or the half hour.
std::optional<Time> ParseTime(const SheetCell& cell) {
    const QString text = Normalized(cell.text);
    int hours = -1;
    int minutes = 0;
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::00)?$"));
    static const QRegularExpression korean(
        QStringLiteral("^(오전|오후)(\\d{1,2})시(?:(\\d{1,2})분)?$"));
    const QString clockText = cell.kind == SheetCell::Kind::DateTime ? text.mid(10) : text;
    if (const QRegularExpressionMatch match = clock.match(clockText); match.hasMatch()) {
        hours = match.captured(1).toInt();
        minutes = match.captured(2).toInt();
        if (hours > 23)
            return std::nullopt;
    } else if (const QRegularExpressionMatch spoken = korean.match(text); spoken.hasMatch()) {
        const int hour = spoken.captured(2).toInt();
        minutes = spoken.captured(3).isEmpty() ? 0 : spoken.captured(3).toInt();
        if (hour < 1 || hour > 12)
            return std::nullopt;
        return minutes == 0 || minutes == 30
                   ? std::optional<Time>(
                         {spoken.captured(1), QStringLiteral("%1시").arg(hour), minutes == 30})
                   : std::nullopt;
    } else {
        return std::nullopt;
    }
    if (minutes != 0 && minutes != 30)
        return std::nullopt;
    const int hour12 = hours % 12 == 0 ? 12 : hours % 12;
    return Time{hours < 12 ? QStringLiteral("오전") : QStringLiteral("오후"),
                QStringLiteral("%1시").arg(hour12), minutes == 30};
}

// The order of a row before its cells: the entry dialog's defaults after "초기화".
CargoOrder DefaultOrder(const OrderImportContext& context) {
    CargoOrder order;
    order.CU_NAME = context.shipperName;
    order.WSD_LoadArea_Tel = context.shipperPhone;
    order.WSD_CNT = 1;
    order.WSD_AccType = OrderChoices::AccTypes.first();
    order.WSD_Gubun = OrderChoices::LoadKinds.first();
    order.WSD_Width = OrderChoices::Widths.first();
    order.WSD_Gubun2 = OrderChoices::OrderKinds.first();
    order.WSD_Load_Method = OrderChoices::LoadMethods.first();
    order.WSD_Load_Gubun = OrderChoices::LoadDays.first();
    order.WSD_Quit_Method = OrderChoices::QuitMethods.first();
    order.WSD_Quit_Gubun = OrderChoices::QuitDays.first();
    order.WSD_Load_Date = order.WSD_Quit_Date = context.now.date().toString(kDateFormat);
    order.WSD_Load_AMPM = order.WSD_Quit_AMPM = QStringLiteral("오전");
    order.WSD_Load_Hour = order.WSD_Quit_Hour = QStringLiteral("1시");
    return order;
}

QString* TextMember(CargoOrder& order, const QString& field) {
    static const QHash<QString, QString CargoOrder::*> members{
        {QStringLiteral("WSD_LoadArea_Tel"), &CargoOrder::WSD_LoadArea_Tel},
        {QStringLiteral("WSD_LoadArea"), &CargoOrder::WSD_LoadArea},
        {QStringLiteral("WSD_LoadArea2"), &CargoOrder::WSD_LoadArea2},
        {QStringLiteral("WSD_QuitArea"), &CargoOrder::WSD_QuitArea},
        {QStringLiteral("WSD_QuitArea2"), &CargoOrder::WSD_QuitArea2},
        {QStringLiteral("WSD_BIGO"), &CargoOrder::WSD_BIGO},
        {QStringLiteral("WSD_AccType"), &CargoOrder::WSD_AccType},
        {QStringLiteral("WSD_TonQty"), &CargoOrder::WSD_TonQty},
        {QStringLiteral("WSD_CarType"), &CargoOrder::WSD_CarType},
        {QStringLiteral("WSD_Gubun"), &CargoOrder::WSD_Gubun},
        {QStringLiteral("WSD_Width"), &CargoOrder::WSD_Width},
        {QStringLiteral("WSD_Gubun2"), &CargoOrder::WSD_Gubun2},
        {QStringLiteral("WSD_Load_Method"), &CargoOrder::WSD_Load_Method},
        {QStringLiteral("WSD_Load_Gubun"), &CargoOrder::WSD_Load_Gubun},
        {QStringLiteral("WSD_Load_Date"), &CargoOrder::WSD_Load_Date},
        {QStringLiteral("WSD_Quit_Method"), &CargoOrder::WSD_Quit_Method},
        {QStringLiteral("WSD_Quit_Gubun"), &CargoOrder::WSD_Quit_Gubun},
        {QStringLiteral("WSD_Quit_Date"), &CargoOrder::WSD_Quit_Date}};
    const auto member = members.constFind(field);
    return member == members.cend() ? nullptr : &(order.*member.value());
}

QStringList Options(const QString& field) {
    static const QHash<QString, QStringList> options{
        {QStringLiteral("WSD_AccType"), OrderChoices::AccTypes},
        {QStringLiteral("WSD_Gubun"), OrderChoices::LoadKinds},
        {QStringLiteral("WSD_Width"), OrderChoices::Widths},
        {QStringLiteral("WSD_Gubun2"), OrderChoices::OrderKinds},
        {QStringLiteral("WSD_Load_Method"), OrderChoices::LoadMethods},
        {QStringLiteral("WSD_Load_Gubun"), OrderChoices::LoadDays},
        {QStringLiteral("WSD_Quit_Method"), OrderChoices::QuitMethods},
        {QStringLiteral("WSD_Quit_Gubun"), OrderChoices::QuitDays}};
    return options.value(field);
}

// Fills the order's field from the cell; answers why the cell cannot fill it.
std::optional<QString> Fill(CargoOrder& order, const OrderImportColumn& column,
                            const SheetCell& cell) {
    if (cell.kind == SheetCell::Kind::Formula)
        return QStringLiteral("수식(%1)은 가져오지 않습니다. 값으로 바꿔 입력해 주세요")
            .arg(cell.text);
    const bool empty = cell.text.trimmed().isEmpty();
    if (column.field == QStringLiteral("WSD_AMT")) {
        if (empty)
            return std::nullopt; // 0: ValidateOrder asks for the charge
        const std::optional<double> amount = ParseAmount(cell);
        if (!amount)
            return QStringLiteral("화주운임 [%1]이(가) 금액이 아닙니다").arg(cell.text);
        order.WSD_AMT = *amount;
        return std::nullopt;
    }
    if (column.field == kLoadTime || column.field == kQuitTime) {
        if (empty)
            return std::nullopt;
        const std::optional<Time> time = ParseTime(cell);
        if (!time)
            return QStringLiteral("%1 [%2]은(는) 시각이 아닙니다. 오후3시30분 또는 15:30처럼 "
                                  "정시나 30분으로 입력해 주세요")
                .arg(column.title, cell.text);
        const bool loading = column.field == kLoadTime;
        (loading ? order.WSD_Load_AMPM : order.WSD_Quit_AMPM) = time->amPm;
        (loading ? order.WSD_Load_Hour : order.WSD_Quit_Hour) = time->hour;
        (loading ? order.WSD_Load_Min : order.WSD_Quit_Min) = time->halfPast;
        return std::nullopt;
    }
    QString* member = TextMember(order, column.field);
    if (column.field.endsWith(QStringLiteral("_Date"))) {
        if (!empty)
            *member = ParseDate(cell);
        return std::nullopt;
    }
    const QStringList options = Options(column.field);
    if (!options.isEmpty()) {
        if (empty)
            return std::nullopt;
        const QString choice = cell.text.trimmed();
        if (!options.contains(choice))
            return QStringLiteral("%1 [%2]은(는) %3 중 하나여야 합니다")
                .arg(column.title, cell.text, options.join(QStringLiteral(", ")));
        *member = choice;
        return std::nullopt;
    }
    // Texts as typed, as the dialog stores them, the code names without blanks around them; an
    // empty cell leaves the dialog's default (the shipper's telephone, else nothing).
    const bool code = column.field == QStringLiteral("WSD_CarType") ||
                      column.field == QStringLiteral("WSD_TonQty");
    if (!empty)
        *member = code ? cell.text.trimmed() : cell.text;
    return std::nullopt;
}

QString TitleOf(const QString& field) {
    for (const OrderImportColumn& column : OrderImportColumns())
        if (column.field == field)
            return column.title;
    return {};
}

// The first check the filled order fails, as the entry dialog would find it: ValidateOrder,
// the code tables' names, then the forbidden words.
std::optional<OrderCheck> CheckOrder(const CargoOrder& order, const OrderImportContext& context) {
    if (std::optional<OrderCheck> check = ValidateOrder(order))
        return OrderCheck{check->message, TitleOf(check->field)};
    const std::pair<const QString*, const QSet<QString>*> codes[] = {
        {&order.WSD_CarType, &context.vehicleTypes}, {&order.WSD_TonQty, &context.tonnages}};
    for (const auto& [name, names] : codes) {
        if (!names->contains(*name)) {
            const QString field = name == &order.WSD_CarType ? QStringLiteral("WSD_CarType")
                                                             : QStringLiteral("WSD_TonQty");
            return OrderCheck{
                QStringLiteral("%1 [%2]이(가) 코드표에 없습니다").arg(TitleOf(field), *name),
                TitleOf(field)};
        }
    }
    const ForbiddenWordCheck forbidden = FindForbiddenWord(context.forbiddenWords, order.WSD_BIGO);
    if (forbidden.Found)
        return OrderCheck{ForbiddenWordMessage(forbidden.Word),
                          TitleOf(QStringLiteral("WSD_BIGO"))};
    return std::nullopt;
}

// The import column of each cell of the title row (-1: none).
QList<int> MatchTitles(const SheetRow& titles) {
    QHash<QString, int> known;
    for (int index = 0; index < OrderImportColumns().size(); ++index)
        known.insert(Normalized(OrderImportColumns()[index].title), index);
    QList<int> columns;
    QSet<int> seen;
    for (const SheetCell& cell : titles.cells) {
        const int index = known.value(Normalized(cell.text), -1);
        if (index >= 0 && seen.contains(index))
            throw Failure(QStringLiteral("첫 행에 제목 [%1]이(가) 두 번 있습니다. 하나만 남겨 "
                                         "주세요.")
                              .arg(cell.text.trimmed()));
        if (index >= 0)
            seen.insert(index);
        columns.append(index);
    }
    if (seen.isEmpty())
        throw Failure(QStringLiteral("첫 행에서 양식의 제목을 찾지 못했습니다.\r'양식 받기'로 받은 "
                                     "양식의 제목 행을 그대로 두고 입력해 주세요."));
    return columns;
}

} // namespace

const QList<OrderImportColumn>& OrderImportColumns() {
    static const QList<OrderImportColumn> columns{
        {QStringLiteral("상 차 지전화"), QStringLiteral("WSD_LoadArea_Tel"),
         QStringLiteral("02-1234-5678")},
        {QStringLiteral("상 차 지(주소)"), QStringLiteral("WSD_LoadArea"),
         QStringLiteral("서울 강남구 테헤란로 123")},
        {QStringLiteral("상차 경유지"), QStringLiteral("WSD_LoadArea2"), QString()},
        {QStringLiteral("하 차 지(주소)"), QStringLiteral("WSD_QuitArea"),
         QStringLiteral("부산 해운대구 센텀로 45")},
        {QStringLiteral("하차 경유지"), QStringLiteral("WSD_QuitArea2"), QString()},
        {QStringLiteral("화물 정보"), QStringLiteral("WSD_BIGO"),
         QStringLiteral("파렛트 10개, 지게차 하차")},
        {QStringLiteral("화주 운임"), QStringLiteral("WSD_AMT"), QStringLiteral("350000")},
        {QStringLiteral("결재 방식"), QStringLiteral("WSD_AccType"), QStringLiteral("인수증")},
        {QStringLiteral("차량 톤수"), QStringLiteral("WSD_TonQty"), QString()},
        {QStringLiteral("차 종"), QStringLiteral("WSD_CarType"), QString()},
        {QStringLiteral("구분"), QStringLiteral("WSD_Gubun"), QStringLiteral("독차")},
        {QStringLiteral("길이"), QStringLiteral("WSD_Width"), QStringLiteral("1m")},
        {QStringLiteral("긴급/왕복/예약"), QStringLiteral("WSD_Gubun2"), QStringLiteral("긴급")},
        {QStringLiteral("상차방법"), QStringLiteral("WSD_Load_Method"), QStringLiteral("지게차")},
        {QStringLiteral("상차일시"), QStringLiteral("WSD_Load_Gubun"), QStringLiteral("오늘")},
        {QStringLiteral("상차 날짜"), QStringLiteral("WSD_Load_Date"), QString()},
        {QStringLiteral("상차 시간"), kLoadTime, QStringLiteral("오후3시30분")},
        {QStringLiteral("하차방법"), QStringLiteral("WSD_Quit_Method"), QStringLiteral("지게차")},
        {QStringLiteral("하차일시"), QStringLiteral("WSD_Quit_Gubun"), QStringLiteral("내일")},
        {QStringLiteral("하차 날짜"), QStringLiteral("WSD_Quit_Date"), QString()},
        {QStringLiteral("하차 시간"), kQuitTime, QStringLiteral("오전9시")}};
    return columns;
}

QString OrderImportReasonTitle() {
    return QStringLiteral("오류 내용");
}

OrderImportFile ReadOrderImportFile(const QString& path) {
    OrderImportFile file;
    file.name = QFileInfo(path).fileName();
    const QByteArray content = ReadSheetContent(path);
    file.hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    file.rows = ReadSheet(content);
    return file;
}

OrderImportContext OrderImportContext::Read(Query& query, const QString& shipperCode,
                                            const QString& shipperName, const QString& shipperPhone,
                                            const QDateTime& now) {
    OrderImportContext context{shipperCode, shipperName, shipperPhone, now, {}, {}, {}, {}, {}};
    const QList<CodeEntry> types = ReadCodeEntries(query, VehicleTypeCodes(), "DASEQ", true);
    const QList<CodeEntry> tonnages = ReadCodeEntries(query, TonnageCodes(), "DASEQ", true);
    for (const CodeEntry& entry : types)
        context.vehicleTypes.insert(entry.value);
    for (const CodeEntry& entry : tonnages)
        context.tonnages.insert(entry.value);
    if (!types.isEmpty())
        context.firstVehicleType = types.first().value;
    if (!tonnages.isEmpty())
        context.firstTonnage = tonnages.first().value;
    context.forbiddenWords = ReadForbiddenWords(query);
    return context;
}

QList<ImportedRow> CheckImportedRows(const QList<SheetRow>& rows,
                                     const OrderImportContext& context) {
    if (rows.isEmpty())
        throw Failure(QStringLiteral("파일에 가져올 행이 없습니다."));
    const QList<int> columns = MatchTitles(rows.first());
    const QList<OrderImportColumn>& definitions = OrderImportColumns();
    const CargoOrder defaults = DefaultOrder(context);
    const qsizetype quitDate =
        std::find_if(definitions.cbegin(), definitions.cend(),
                     [](const OrderImportColumn& column) {
                         return column.field == QStringLiteral("WSD_Quit_Date");
                     }) -
        definitions.cbegin();
    QList<ImportedRow> imported;
    imported.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const SheetRow& row = rows[r];
        ImportedRow result;
        result.number = row.number;
        QList<SheetCell> cells(definitions.size());
        for (qsizetype c = 0; c < row.cells.size() && c < columns.size(); ++c)
            if (columns[c] >= 0)
                cells[columns[c]] = row.cells[c];
        CargoOrder order = defaults;
        for (qsizetype c = 0; c < definitions.size(); ++c) {
            result.cells.append(cells[c].text);
            if (result.refusal)
                continue;
            if (std::optional<QString> refusal = Fill(order, definitions[c], cells[c]))
                result.refusal = OrderCheck{*refusal, definitions[c].title};
        }
        // A row that gives no unloading date unloads on its loading day, not before it.
        if (cells[quitDate].text.trimmed().isEmpty())
            order.WSD_Quit_Date = order.WSD_Load_Date;
        order.WSD_Load_Time =
            CargoOrder::ComposeTime(order.WSD_Load_AMPM, order.WSD_Load_Hour, order.WSD_Load_Min);
        order.WSD_Quit_Time =
            CargoOrder::ComposeTime(order.WSD_Quit_AMPM, order.WSD_Quit_Hour, order.WSD_Quit_Min);
        if (!result.refusal)
            result.refusal = CheckOrder(order, context);
        result.order =
            StampedAsNew(std::move(order), context.shipperCode, context.shipperName, context.now);
        imported.append(std::move(result));
    }
    return imported;
}

QList<QStringList> OrderImportTemplate(const OrderImportContext& context) {
    QStringList titles;
    QStringList example;
    const QDate today = context.now.date();
    for (const OrderImportColumn& column : OrderImportColumns()) {
        titles.append(column.title);
        if (column.field == QStringLiteral("WSD_CarType"))
            example.append(context.firstVehicleType);
        else if (column.field == QStringLiteral("WSD_TonQty"))
            example.append(context.firstTonnage);
        else if (column.field == QStringLiteral("WSD_Load_Date"))
            example.append(today.addDays(1).toString(kDateFormat));
        else if (column.field == QStringLiteral("WSD_Quit_Date"))
            example.append(today.addDays(2).toString(kDateFormat));
        else
            example.append(column.example);
    }
    return {titles, example};
}

QList<QStringList> RejectedRowsSheet(const QList<ImportedRow>& rows) {
    QStringList titles;
    for (const OrderImportColumn& column : OrderImportColumns())
        titles.append(column.title);
    titles.append(OrderImportReasonTitle());
    QList<QStringList> sheet{titles};
    for (const ImportedRow& row : rows) {
        if (!row.refusal)
            continue;
        const QString reason =
            row.refusal->field.isEmpty()
                ? row.refusal->message
                : row.refusal->field + QStringLiteral(": ") + row.refusal->message;
        sheet.append(row.cells + QStringList{QString(reason).replace(u'\r', u'\n')});
    }
    return sheet;
}

int RegisterImportedRows(Query& query, const QList<ImportedRow>& rows, const QString& attemptKey) {
    QList<BulkOrder> unit;
    for (const ImportedRow& row : rows) {
        if (row.refusal)
            continue;
        BulkOrder keyed{row.order, QStringLiteral("%1행 등록").arg(row.number)};
        keyed.order.WSD_SAVEKEY = BulkSaveKey(attemptKey, row.number);
        unit.append(keyed);
    }
    During(QStringLiteral("엑셀 가져오기"), [&] { InsertOrdersOnce(query, unit); });
    return int(unit.size());
}
