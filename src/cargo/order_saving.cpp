#include "cargo/order_saving.h"

#include "cargo/forbidden_words.h"
#include "cargo/order_store.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

#include <QUuid>
#include <algorithm>

namespace {

const QString kEntriesKept = QStringLiteral("\r입력하신 내용은 화면에 그대로 있습니다.");

OrderSaveResult Conflict(const QString& message, std::optional<CargoOrder> stored) {
    return {OrderSaveResult::Outcome::Conflict, {message, QString()}, std::move(stored)};
}

OrderSaveResult Saved(qint64 number) {
    OrderSaveResult saved;
    saved.number = number;
    return saved;
}

// The failure to tell when the answer to a save was lost and the store could not be asked
// whether the save went through.
Failure UnknownOutcome(const Failure& lost, const Failure& lookup) {
    Failure unknown(QStringLiteral("서버와의 연결이 끊어져 화물이 저장되었는지 확인하지 "
                                   "못했습니다.\r서버에 다시 연결되면 입력하신 그대로 다시 저장해 "
                                   "주십시오. 이미 저장된 화물이면 두 번 저장되지 않습니다.\r\r") +
                        lookup.message(),
                    Failure::Kind::ConnectionLost);
    unknown.during(lost.message());
    return unknown;
}

// True when the stored order already holds what the edit writes (its time stamp aside): the
// edit, or an earlier attempt of it whose answer was lost, is stored.
bool HoldsEdit(const CargoOrder& stored, const CargoOrder& edit) {
    CargoOrder edited = stored;
    for (const RecordField<CargoOrder>& field : OrderStore::Fields()) {
        const QString written = QString::fromLatin1(field.column) + QStringLiteral(" = :");
        const bool updated =
            std::any_of(OrderStore::kUpdate.lines.cbegin(), OrderStore::kUpdate.lines.cend(),
                        [&](const QString& line) { return line.startsWith(written); });
        if (updated && qstrcmp(field.column, "WS_EDTDATE") != 0)
            std::visit([&](auto member) { edited.*member = edit.*member; }, field.member);
    }
    return edited == stored;
}

// The edit written over the stored order, in one unit that first takes the order's row, so that
// a posting or another edit of the order is decided before this one looks at it.
OrderSaveResult WriteEdit(Query& query, const CargoOrder& order, const OrderSaveRequest& request) {
    const qint64 number = order.ZEVNUM;
    DbTransaction unit(query.connection());
    OrderStore store(query);
    store.lockForChange(number);
    std::optional<CargoOrder> stored = store.load(number);
    if (!stored)
        return Conflict(QStringLiteral("다른 작업자가 이 화물(%1)을 삭제하여 저장하지 못했습니다.")
                                .arg(number) +
                            kEntriesKept,
                        std::nullopt);
    if (stored->WSD_STATE != CargoOrder::Waiting) {
        const QString message = QStringLiteral("다른 작업자가 이 화물(%1)을 먼저 처리하여 "
                                               "처리상태가 [%2]입니다.\r처리상태가 [대기중]인 "
                                               "화물만 수정할 수 있어 저장하지 못했습니다.")
                                    .arg(number)
                                    .arg(stored->WSD_STATE);
        return Conflict(message + kEntriesKept, std::move(stored));
    }
    if (*stored != request.read) {
        // The retry of an edit whose answer was lost finds its own edit stored.
        if (HoldsEdit(*stored, order))
            return Saved(number);
        return Conflict(QStringLiteral("화면을 연 뒤 다른 작업자가 이 화물(%1)을 먼저 "
                                       "수정하여 저장하지 못했습니다.")
                                .arg(number) +
                            kEntriesKept,
                        std::move(stored));
    }
    store.update(order);
    if (unit.changedRows() != 1)
        throw Failure(
            QStringLiteral("화물 %1을 저장하지 못했습니다: 바뀐 행이 없습니다.").arg(number));
    unit.commit();
    return Saved(number);
}

// An edit whose unit broke with the connection (its commit's answer lost, perhaps) is looked at
// in the store before anything is said: stored, it is saved.
OrderSaveResult SaveEdit(Query& query, CargoOrder order, const OrderSaveRequest& request) {
    const qint64 number = order.ZEVNUM;
    order.WS_EDTDATE = StampText(request.now);
    order.WS_EDTUSER = request.user;
    return During(QStringLiteral("화물 %1 수정").arg(number), [&]() -> OrderSaveResult {
        try {
            return WriteEdit(query, order, request);
        } catch (const Failure& failure) {
            if (failure.kind() != Failure::Kind::ConnectionLost)
                throw;
            std::optional<CargoOrder> stored;
            try {
                stored = OrderStore(query).load(number);
            } catch (const Failure& lookup) {
                throw UnknownOutcome(failure, lookup);
            }
            if (stored && HoldsEdit(*stored, order))
                return Saved(number);
            throw;
        }
    });
}

// The insert of a new order or a copy. A broken connection may have lost the answer of an
// insert the server did commit, and a taken key says that an earlier attempt was stored: either
// way the key tells whether the order is there, before the user is told anything.
OrderSaveResult SaveNew(Query& query, const CargoOrder& order) {
    return During(QStringLiteral("새 화물 저장"), [&]() -> OrderSaveResult {
        OrderStore store(query);
        OrderSaveResult saved;
        try {
            store.insert(order);
        } catch (const Failure& failure) {
            const bool unknown = failure.kind() == Failure::Kind::ConnectionLost ||
                                 failure.kind() == Failure::Kind::KeyTaken;
            if (order.WSD_SAVEKEY.isEmpty() || !unknown)
                throw;
            std::optional<qint64> stored;
            try {
                stored = store.numberOfSave(order.WSD_SAVEKEY);
            } catch (const Failure& lookup) {
                throw UnknownOutcome(failure, lookup);
            }
            if (!stored)
                throw;
            saved.number = *stored;
            return saved;
        }
        if (!order.WSD_SAVEKEY.isEmpty())
            saved.number = store.numberOfSave(order.WSD_SAVEKEY).value_or(0);
        return saved;
    });
}

// The failure to tell when the connection broke during a bulk unit that, as the look-up found,
// stored none of its orders.
Failure NoneStored(const Failure& lost) {
    Failure none(lost.message() + QStringLiteral("\r\r화물은 한 건도 등록되지 않았습니다. 다시 "
                                                 "등록해도 두 번 등록되지 않습니다."),
                 lost.kind());
    for (const QString& step : lost.context())
        none.during(step);
    return none;
}

Failure BulkUnknownOutcome(const Failure& lost, const Failure& lookup, qsizetype count) {
    Failure unknown(QStringLiteral("서버와의 연결이 끊어져 화물 %1건이 등록되었는지 확인하지 "
                                   "못했습니다.\r서버에 다시 연결되면 이 화면에서 그대로 다시 "
                                   "등록해 주십시오. 이미 등록된 화물이면 두 번 등록되지 "
                                   "않습니다.\r\r")
                            .arg(count) +
                        lookup.message(),
                    Failure::Kind::ConnectionLost);
    unknown.during(lost.message());
    return unknown;
}

void InsertAll(Query& query, const QList<BulkOrder>& orders) {
    DbTransaction unit(query.connection());
    OrderStore store(query);
    for (const BulkOrder& order : orders)
        During(order.step, [&] { store.insert(order.order); });
    unit.commit();
}

} // namespace

QString NewBulkSaveKey() {
    return QStringLiteral("SBLK") + QUuid::createUuid().toString(QUuid::Id128).toUpper().left(24);
}

QString BulkSaveKey(const QString& attemptKey, int row) {
    return attemptKey + u'-' + QString::number(row);
}

void InsertOrdersOnce(Query& query, const QList<BulkOrder>& orders) {
    if (orders.isEmpty())
        return;
    try {
        InsertAll(query, orders);
    } catch (const Failure& failure) {
        const bool lost = failure.kind() == Failure::Kind::ConnectionLost;
        if (!lost && failure.kind() != Failure::Kind::KeyTaken)
            throw;
        // The unit is all or none: its first order tells whether it is stored.
        std::optional<qint64> stored;
        try {
            stored = OrderStore(query).numberOfSave(orders.first().order.WSD_SAVEKEY);
        } catch (const Failure& lookup) {
            throw BulkUnknownOutcome(failure, lookup, orders.size());
        }
        if (stored)
            return;
        if (lost)
            throw NoneStored(failure);
        throw;
    }
}

QString NewSaveKey() {
    return QStringLiteral("SORD") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

CargoOrder StampedAsNew(CargoOrder order, const QString& shipperCode, const QString& user,
                        const QDateTime& now) {
    const QString stamp = StampText(now);
    order.WSD_DATE = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    order.WSD_STATE = CargoOrder::Waiting;
    order.CU_CODE = shipperCode;
    order.WS_NEWDATE = stamp;
    order.WS_NEWUSER = user;
    order.WS_EDTDATE = stamp;
    order.WS_EDTUSER = user;
    return order;
}

std::optional<OrderCheck> CheckEnteredOrder(Query& query, const CargoOrder& order) {
    if (std::optional<OrderCheck> check = ValidateOrder(order))
        return check;
    const ForbiddenWordCheck forbidden = CheckForbiddenWords(query, order.WSD_BIGO);
    if (forbidden.Found)
        return OrderCheck{ForbiddenWordMessage(forbidden.Word), QString()};
    return std::nullopt;
}

OrderSaveResult SaveOrder(Query& query, CargoOrder order, const OrderSaveRequest& request) {
    if (std::optional<OrderCheck> check = CheckEnteredOrder(query, order))
        return {OrderSaveResult::Outcome::Refused, *check, std::nullopt};
    if (request.kind == OrderSaveKind::Edit)
        return SaveEdit(query, std::move(order), request);
    order = StampedAsNew(std::move(order), request.shipperCode, request.user, request.now);
    order.WSD_SAVEKEY = request.saveKey;
    return SaveNew(query, order);
}
