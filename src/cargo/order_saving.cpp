#include "cargo/order_saving.h"

#include "cargo/forbidden_words.h"
#include "cargo/order_store.h"

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

CargoOrder StampedAsNew(CargoOrder order, const QString& shipperCode, const QString& user,
                        const QDateTime& now) {
    const QString stamp = now.toString(kStampFormat);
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

std::optional<OrderCheck> SaveOrder(Query& query, CargoOrder order, OrderSaveKind kind,
                                    const QString& shipperCode, const QString& user,
                                    const QDateTime& now) {
    if (std::optional<OrderCheck> check = CheckEnteredOrder(query, order))
        return check;

    OrderStore store(query);
    if (kind == OrderSaveKind::Edit) {
        order.WS_EDTDATE = now.toString(kStampFormat);
        order.WS_EDTUSER = user;
        store.update(order);
        return std::nullopt;
    }
    store.insert(StampedAsNew(std::move(order), shipperCode, user, now));
    return std::nullopt;
}
