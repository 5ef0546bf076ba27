#include "dispatch/forwarder_cargo_search.h"

#include "core/query.h"
#include "platform/failure.h"

#include <array>

namespace {

const QString kAll = QStringLiteral("전체");

// Grid columns built from more than one field.
constexpr int kLoadSchedule = 6;
constexpr int kQuitSchedule = 7;
constexpr int kAmount = 10;
constexpr int kOrderKind = 12;
constexpr int kLoadKind = 17;
constexpr int kCargoText = 18;

// Day choice and time of a schedule cell ("지금-오전1시"); the day choices hold no "-".
std::pair<QString, QString> SplitSchedule(const QString& cell) {
    const qsizetype dash = cell.indexOf(u'-');
    if (dash < 0)
        return {cell, QString()};
    return {cell.left(dash), cell.mid(dash + 1)};
}

} // namespace

const SqlStatement ForwarderCargoSearch::kSearchForwarderCargo{
    QStringLiteral("forwarder_search"),
    {QStringLiteral(" Select * From SH_KUVDSALE     "),
     QStringLiteral("  Where WSD_DATE >= :WSD_DATE1 "),
     QStringLiteral("    and WSD_DATE <= :WSD_DATE2 ")}};

const SqlStatement ForwarderCargoSearch::kOrderOfTruck{
    QStringLiteral("order_of_truck"),
    {QStringLiteral(" Select * From SH_KUVDSALE  "),
     QStringLiteral("  Where Zevnum = :Zevnum    ")}};

const QStringList& ForwarderCargoSearch::ColumnFields() {
    static const QStringList fields = {
        QStringLiteral("Zevnum"),           QStringLiteral("WSD_DATE"),
        QStringLiteral("SU_SelectTime"),    QStringLiteral("CU_NAME"),
        QStringLiteral("WSD_LoadArea_Tel"), QStringLiteral("WSD_STATE"),
        QStringLiteral("WSD_Load_Gubun"),   QStringLiteral("WSD_Quit_Gubun"),
        QStringLiteral("WSD_LoadArea"),     QStringLiteral("WSD_QuitArea"),
        QStringLiteral("WSD_AMT"),          QStringLiteral("WSD_ACCType"),
        QStringLiteral("WSD_Gubun2"),       QStringLiteral("WSD_CarType"),
        QStringLiteral("WSD_TonQty"),       QStringLiteral("WSD_CNT"),
        QStringLiteral("WSD_Weight"),       QStringLiteral("WSD_Gubun"),
        QStringLiteral("WSD_BIGO"),         QStringLiteral("CU_CODE")};
    return fields;
}

int ForwarderCargoSearch::run(const ForwarderCargoFilter& filter, const RowReceiver& row) {
    return During(QStringLiteral("주선사 화물 검색"), [&] {
        query_.SetSQL(kSearchForwarderCargo);
        // An empty text still filters: "%%" leaves out the orders without that place.
        if (!filter.placeField.isEmpty() && filter.placeField != kAll) {
            const QString field = SqlIdentifier(filter.placeField);
            query_.AddLine(QStringLiteral(" and ") + field + QStringLiteral(" like :") + field +
                           u' ');
            query_.SetString(field, u'%' + filter.placeText + u'%');
        }
        if (!filter.narrowField.isEmpty() && !filter.narrowValue.isEmpty()) {
            const QString field = SqlIdentifier(filter.narrowField);
            query_.AddLine(QStringLiteral(" and ") + field + QStringLiteral(" = :") + field + u' ');
            query_.SetString(field, filter.narrowValue);
        } else if (!filter.narrowField.isEmpty() && filter.narrowToEmpty) {
            const QString field = SqlIdentifier(filter.narrowField);
            query_.AddLine(QStringLiteral(" and ISNULL(") + field + QStringLiteral(", '') = '' "));
        }
        query_.SetString(QStringLiteral("WSD_DATE1"), filter.dateFrom);
        query_.SetString(QStringLiteral("WSD_DATE2"), filter.dateTo);
        query_.Open();
        return readRows(row);
    });
}

int ForwarderCargoSearch::orderOfTruck(const QString& orderNumber, const RowReceiver& row) {
    query_.SetSQL(kOrderOfTruck);
    query_.SetString(QStringLiteral("Zevnum"), orderNumber);
    query_.Open();
    return readRows(row);
}

int ForwarderCargoSearch::readRows(const RowReceiver& row) {
    std::array<int, CellCount> index{};
    for (int column = 0; column < CellCount; ++column)
        index[column] = query_.FieldIndex(ColumnFields()[column]);
    const int loadTime = query_.FieldIndex(QStringLiteral("WSD_Load_Time"));
    const int quitTime = query_.FieldIndex(QStringLiteral("WSD_Quit_Time"));
    const int width = query_.FieldIndex(QStringLiteral("WSD_Width"));
    auto text = [this](int column) { return query_.Field(column).AsString(); };

    int rows = 0;
    query_.ForEachRow([&] {
        QStringList cells;
        cells.reserve(CellCount);
        for (int column = 0; column < CellCount; ++column)
            cells.append(text(index[column]));
        QStringList data{cells[kLoadKind], text(width)};
        cells[kLoadSchedule] = CargoOrder::Schedule(cells[kLoadSchedule], text(loadTime));
        cells[kQuitSchedule] = CargoOrder::Schedule(cells[kQuitSchedule], text(quitTime));
        cells[kLoadKind] = CargoOrder::LoadKind(data[0], data[1]);
        cells[kCargoText] = CargoOrder::CargoText(cells[kOrderKind], cells[kCargoText]);
        row(std::move(cells), std::move(data));
        ++rows;
    });
    query_.Close();
    return rows;
}

CargoOrder ForwarderCargoSearch::OrderOfRow(const QStringList& cells, const QStringList& data) {
    auto cell = [&cells](int column) { return cells.value(column); };
    CargoOrder order;
    order.ZEVNUM = cell(0).toLongLong();
    order.WSD_DATE = cell(1);
    order.SU_SelectTime = cell(2);
    order.CU_NAME = cell(3);
    order.WSD_LoadArea_Tel = cell(4);
    order.WSD_STATE = cell(5);
    std::tie(order.WSD_Load_Gubun, order.WSD_Load_Time) = SplitSchedule(cell(kLoadSchedule));
    std::tie(order.WSD_Quit_Gubun, order.WSD_Quit_Time) = SplitSchedule(cell(kQuitSchedule));
    order.WSD_LoadArea = cell(8);
    order.WSD_QuitArea = cell(9);
    order.WSD_AMT = cell(kAmount).toDouble();
    order.WSD_AccType = cell(11);
    order.WSD_Gubun2 = cell(kOrderKind);
    order.WSD_CarType = cell(13);
    order.WSD_TonQty = cell(14);
    order.WSD_CNT = cell(15).toDouble();
    order.WSD_Weight = cell(16).toDouble();
    order.WSD_Gubun = data.value(0);
    order.WSD_Width = data.value(1);
    const QString prefix = order.WSD_Gubun2 + u'/';
    const QString cargo = cell(kCargoText);
    order.WSD_BIGO = cargo.startsWith(prefix) ? cargo.mid(prefix.size()) : cargo;
    order.CU_CODE = cell(19);
    return order;
}
