#include "cargo/order_store.h"

#include "core/filter_lines.h"
#include "core/query.h"

#include <algorithm>

namespace {

const RecordField<CargoOrder> kFields[] = {
    {"ZEVNUM", &CargoOrder::ZEVNUM},
    {"WSD_DATE", &CargoOrder::WSD_DATE},
    {"WSD_NUM", &CargoOrder::WSD_NUM},
    {"WSD_SEQ", &CargoOrder::WSD_SEQ},
    {"WSD_STATE", &CargoOrder::WSD_STATE},
    {"CU_CODE", &CargoOrder::CU_CODE},
    {"CU_NAME", &CargoOrder::CU_NAME},
    {"WSD_LoadArea_Tel", &CargoOrder::WSD_LoadArea_Tel},
    {"WSD_LoadArea", &CargoOrder::WSD_LoadArea},
    {"WSD_QuitArea", &CargoOrder::WSD_QuitArea},
    {"WSD_LoadArea2", &CargoOrder::WSD_LoadArea2},
    {"WSD_QuitArea2", &CargoOrder::WSD_QuitArea2},
    {"WSD_BIGO", &CargoOrder::WSD_BIGO},
    {"WSD_AMT", &CargoOrder::WSD_AMT},
    {"WSD_CarType", &CargoOrder::WSD_CarType},
    {"WSD_TonQty", &CargoOrder::WSD_TonQty},
    {"WSD_CNT", &CargoOrder::WSD_CNT},
    {"WSD_AccType", &CargoOrder::WSD_AccType},
    {"WSD_Weight", &CargoOrder::WSD_Weight},
    {"WSD_Gubun", &CargoOrder::WSD_Gubun},
    {"WSD_Width", &CargoOrder::WSD_Width},
    {"WSD_Gubun2", &CargoOrder::WSD_Gubun2},
    {"WSD_Load_Method", &CargoOrder::WSD_Load_Method},
    {"WSD_Load_Gubun", &CargoOrder::WSD_Load_Gubun},
    {"WSD_Load_Time", &CargoOrder::WSD_Load_Time},
    {"WSD_Load_Min", &CargoOrder::WSD_Load_Min},
    {"WSD_Quit_Method", &CargoOrder::WSD_Quit_Method},
    {"WSD_Quit_Gubun", &CargoOrder::WSD_Quit_Gubun},
    {"WSD_Quit_Time", &CargoOrder::WSD_Quit_Time},
    {"WSD_Quit_Min", &CargoOrder::WSD_Quit_Min},
    {"WSD_Load_Date", &CargoOrder::WSD_Load_Date},
    {"WSD_Load_AMPM", &CargoOrder::WSD_Load_AMPM},
    {"WSD_Load_Hour", &CargoOrder::WSD_Load_Hour},
    {"WSD_Quit_Date", &CargoOrder::WSD_Quit_Date},
    {"WSD_Quit_AMPM", &CargoOrder::WSD_Quit_AMPM},
    {"WSD_Quit_Hour", &CargoOrder::WSD_Quit_Hour},
    {"WS_NEWDATE", &CargoOrder::WS_NEWDATE},
    {"WS_NEWUSER", &CargoOrder::WS_NEWUSER},
    {"WS_EDTDATE", &CargoOrder::WS_EDTDATE},
    {"WS_EDTUSER", &CargoOrder::WS_EDTUSER},
    {"SU_SelectTime", &CargoOrder::SU_SelectTime},
    {"SU_NAME", &CargoOrder::SU_NAME},
    {"SU_TEL", &CargoOrder::SU_TEL},
    {"WSD_SAVEKEY", &CargoOrder::WSD_SAVEKEY},
};

// The names of the places of States(): ZEVNUM_1 and on.
QStringList StateKeyNames() {
    QStringList names;
    for (int i = 1; i <= OrderStore::kStateKeys; ++i)
        names.append(QStringLiteral("ZEVNUM_%1").arg(i));
    return names;
}

QString OrderStep(const QString& what, qint64 number) {
    return QStringLiteral("화물 %1 %2").arg(number).arg(what);
}

} // namespace

const SqlStatement& OrderStore::States() {
    static const SqlStatement statement{
        QStringLiteral("order_states"),
        {QStringLiteral("Select ZEVNUM, WSD_STATE From SH_KUVDSALE"),
         QStringLiteral("Where ZEVNUM in (:") + StateKeyNames().join(QStringLiteral(", :")) + u')'},
        SqlStatement::Search};
    return statement;
}

std::span<const RecordField<CargoOrder>> OrderStore::Fields() {
    return kFields;
}

std::optional<CargoOrder> OrderStore::load(qint64 number) {
    return During(OrderStep(QStringLiteral("읽기"), number), [&]() -> std::optional<CargoOrder> {
        query_.SetSQL(kLoad);
        query_.SetInteger(QStringLiteral("ZEVNum"), number);
        query_.Open();
        std::optional<CargoOrder> order;
        if (!query_.Eof()) {
            order.emplace();
            ReadFields(query_, *order, Fields());
        }
        query_.Close();
        return order;
    });
}

void OrderStore::insert(const CargoOrder& order) {
    During(QStringLiteral("새 화물 저장"), [&] {
        query_.SetSQL(kInsert);
        BindFields(query_, order, Fields());
        query_.ExecSQL();
    });
}

std::optional<qint64> OrderStore::numberOfSave(const QString& saveKey) {
    return During(QStringLiteral("저장된 화물 찾기"), [&]() -> std::optional<qint64> {
        query_.SetSQL(kNumberOfSave);
        query_.SetString(QStringLiteral("WSD_SAVEKEY"), saveKey);
        query_.Open();
        std::optional<qint64> number;
        if (!query_.Eof())
            number = query_.FieldByName(QStringLiteral("ZEVNUM")).AsInteger();
        query_.Close();
        return number;
    });
}

void OrderStore::update(const CargoOrder& order) {
    During(OrderStep(QStringLiteral("수정"), order.ZEVNUM), [&] {
        query_.SetSQL(kUpdate);
        BindFields(query_, order, Fields());
        query_.ExecSQL();
    });
}

void OrderStore::lockForChange(qint64 number) {
    query_.SetSQL(kLockForChange);
    query_.SetInteger(QStringLiteral("ZEVNUM"), number);
    query_.ExecSQL();
}

int OrderStore::search(const OrderSearch& search, const ListedOrderReceiver& row) {
    query_.SetSQL(kSearch);
    AddFilters(query_, search);
    query_.Open();
    return ReadListedOrders(query_, row);
}

int ReadListedOrders(Query& query, const OrderStore::ListedOrderReceiver& row) {
    ListedOrderReader reader(query);
    int rows = 0;
    query.ForEachRow([&] {
        row(reader.read(query));
        ++rows;
    });
    query.Close();
    return rows;
}

void OrderStore::AddFilters(Query& query, const OrderSearch& search) {
    if (!search.searchField.isEmpty()) {
        const QString field = SqlIdentifier(search.searchField);
        AddContainsLine(query, field, field, search.searchText);
    }
    if (!search.narrowField.isEmpty() && !search.narrowValue.isEmpty()) {
        const QString field = SqlIdentifier(search.narrowField);
        AddEqualsLine(query, field, field, search.narrowValue);
    }
    query.SetString(QStringLiteral("CU_CODE"), search.shipperCode);
    query.SetString(QStringLiteral("WSD_DATE1"), search.dateFrom);
    query.SetString(QStringLiteral("WSD_DATE2"), search.dateTo);
}

void OrderStore::states(std::span<const qint64> numbers, const StateReceiver& state) {
    static const QStringList names = StateKeyNames();
    During(QStringLiteral("화물 상태 읽기"), [&] {
        for (size_t first = 0; first < numbers.size(); first += kStateKeys) {
            const std::span<const qint64> run =
                numbers.subspan(first, std::min<size_t>(kStateKeys, numbers.size() - first));
            query_.SetSQL(States());
            // A short last run repeats its last number in the places left over.
            for (size_t i = 0; i < static_cast<size_t>(kStateKeys); ++i)
                query_.SetInteger(names[static_cast<qsizetype>(i)],
                                  run[std::min(i, run.size() - 1)]);
            readStates(state);
        }
    });
}

void OrderStore::rangeStates(const OrderSearch& search, const StateReceiver& state) {
    During(QStringLiteral("화물 상태 읽기"), [&] {
        query_.SetSQL(kRangeStates);
        query_.SetString(QStringLiteral("CU_CODE"), search.shipperCode);
        query_.SetString(QStringLiteral("WSD_DATE1"), search.dateFrom);
        query_.SetString(QStringLiteral("WSD_DATE2"), search.dateTo);
        readStates(state);
    });
}

void OrderStore::readStates(const StateReceiver& state) {
    query_.Open();
    const int number = query_.FieldIndex(QStringLiteral("ZEVNUM"));
    const int stored = query_.FieldIndex(QStringLiteral("WSD_STATE"));
    query_.ForEachRow(
        [&] { state(query_.Field(number).AsInteger(), query_.Field(stored).AsString()); });
    query_.Close();
}
