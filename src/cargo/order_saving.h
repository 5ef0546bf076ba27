#pragma once

#include "cargo/cargo_order.h"

#include <QDateTime>
#include <QList>
#include <optional>

class Query;

// How an entered order is saved: as a new order, as a copy of a listed one (both inserted), or
// over the order it was read from.
enum class OrderSaveKind { New, Copy, Edit };

// What a save is told besides the entered order.
struct OrderSaveRequest {
    OrderSaveKind kind = OrderSaveKind::New;
    QString shipperCode;
    QString user; // written as the creator and the last editor
    QDateTime now;
    // Edit: the order as the dialog read it from the store; the save changes the stored order
    // only while it is still the same.
    CargoOrder read;
    // New, Copy: the key of this attempt (NewSaveKey), the same for every retry of the same
    // entries: a retry of an attempt that the store did take finds it instead of storing it again.
    QString saveKey;
};

// What a save did.
struct OrderSaveResult {
    enum class Outcome {
        Saved,
        Refused, // a check failed: nothing written
        Conflict // another workstation changed, posted or deleted the order since it was read
    };
    Outcome outcome = Outcome::Saved;
    // Refused and Conflict: the message and the field to focus (empty when the focus stays).
    OrderCheck refusal;
    // Conflict: the order as stored now; none when it was deleted.
    std::optional<CargoOrder> stored;
    // Saved: the number of the order written (new, copied or edited); 0 when a new order was
    // saved without a key.
    qint64 number = 0;
};

// A key for one attempt at saving a new order: "SORD" and 32 hexadecimal digits, unique on every
// workstation.
QString NewSaveKey();

// A key for one attempt at registering orders in bulk ("반복등록", "엑셀 가져오기"): "SBLK" and 24
// hexadecimal digits, unique on every workstation. Kept for every retry of the same attempt.
QString NewBulkSaveKey();

// The save key of the order at `row` of a bulk attempt: the same on every retry of the attempt,
// and no other attempt's.
QString BulkSaveKey(const QString& attemptKey, int row);

// One order of a bulk registration, with its save key set, and the step a failure names it by
// ("2027-01-05 등록").
struct BulkOrder {
    CargoOrder order;
    QString step;
};

// Inserts the orders in one unit of work: all or none. When the answer is lost (the connection
// broke, perhaps after the server committed) or a key is taken (an earlier try of the same
// attempt was stored), the first order's key is looked up before anything is said: found, the
// unit is stored and this returns as when it stored it. Throws Failure otherwise: saying that a
// retry is safe when the connection broke and none was stored, and saying so when whether the
// orders were stored could not be found out.
void InsertOrdersOnce(Query& query, const QList<BulkOrder>& orders);

// The order stamped as inserted anew (a new order or a copy): dated today, "대기중", the
// shipper's, created and last saved by `user` at `now`.
CargoOrder StampedAsNew(CargoOrder order, const QString& shipperCode, const QString& user,
                        const QDateTime& now);

// The checks an entered order must pass before it is written: the entry checks (ValidateOrder),
// then its cargo text against the forbidden words (read on the query). Answers the first it
// fails (the message and the field to focus, empty when the focus stays); none when it passes.
std::optional<OrderCheck> CheckEnteredOrder(Query& query, const CargoOrder& order);

// Saves an entered order on the query: the entry checks (ValidateOrder), the cargo text against
// the forbidden words, then the stamps (the edit time and user; for a new order or a copy also
// today's date, "대기중", the shipper and the creation stamp) and the insert or the update. An
// edit is written in one unit only while the stored order is "대기중" and equal to the order as
// read. When the answer to an insert is lost (the connection broke) or its key is taken, the
// order is looked up by its key before anything is said: found, it was saved. Throws Failure
// when the store fails, saying so when whether the order was stored could not be found out.
OrderSaveResult SaveOrder(Query& query, CargoOrder order, const OrderSaveRequest& request);
