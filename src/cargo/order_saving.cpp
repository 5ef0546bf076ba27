#include "cargo/order_saving.h"

#include "cargo/forbidden_words.h"
#include "cargo/order_store.h"

std::optional<OrderCheck> SaveOrder(Query& query, CargoOrder order, OrderSaveKind kind,
                                    const QString& shipperCode, const QString& user,
                                    const QDateTime& now) {
    if (std::optional<OrderCheck> check = ValidateOrder(order))
        return check;
    const ForbiddenWordCheck forbidden = CheckForbiddenWords(query, order.WSD_BIGO);
    if (forbidden.Found)
        return OrderCheck{ForbiddenWordMessage(forbidden.Word), QString()};

    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    order.WS_EDTDATE = stamp;
    order.WS_EDTUSER = user;
    OrderStore store(query);
    if (kind == OrderSaveKind::Edit) {
        store.update(order);
        return std::nullopt;
    }
    order.WSD_DATE = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    order.WSD_STATE = CargoOrder::Waiting;
    order.CU_CODE = shipperCode;
    order.WS_NEWDATE = stamp;
    order.WS_NEWUSER = user;
    store.insert(order);
    return std::nullopt;
}
