#pragma once

#include "cargo/cargo_order.h"
#include "platform/packed_texts.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <vector>

class Query;

// The state of a listed order, in the order lists sort it: the two states the client writes,
// any other text the store holds (shown as it is), and an order deleted since it was listed.
enum class OrderState { Waiting, Dispatching, Other, Deleted };

// An order as the lists show it: its number, day, state and amounts as values, its texts in one
// buffer (lists hold hundreds of thousands of orders). Commands take the order from here, never
// from a cell's text.
struct ListedOrder {
    // The texts kept, by their SH_KUVDSALE column in TextFields.
    enum Text {
        StateText, // WSD_STATE as stored
        LoadDay,
        LoadTime,
        QuitDay,
        QuitTime,
        ShipperName,
        ShipperCode,
        LoadTel,
        SelectTime,
        LoadArea,
        LoadWaypoint,
        QuitArea,
        QuitWaypoint,
        AccType,
        LoadMethod,
        QuitMethod,
        CarType,
        TonQty,
        LoadKind,
        Width,
        OrderKind,
        Information,
        ForwarderName,
        ForwarderTel,
        TextCount
    };
    static const std::array<const char*, TextCount> TextFields;
    // The text shown for an order deleted since it was listed.
    static inline const QString DeletedText = QStringLiteral("삭제됨");

    qint64 number = 0; // ZEVNUM
    QDate date;        // WSD_DATE
    OrderState state = OrderState::Other;
    double charge = 0; // WSD_AMT
    double count = 0;  // WSD_CNT
    double weight = 0; // WSD_Weight
    // SU_SelectTime's digits as one number (20261213090000), so that times sort as times.
    qint64 selectedAt = 0;
    PackedTexts texts;

    QStringView text(Text which) const { return texts.view(which); }
    QString value(Text which) const { return texts.at(which); }
    // A state read anew: the text and the state it stands for.
    void setState(const QString& stored);
    void setDeleted();
    // The forwarder's fields that go with a state: SU_NAME, SU_TEL, SU_SelectTime.
    void setForwarder(const QString& name, const QString& telephone, const QString& selectTime);
    // The stored value of a column of SH_KUVDSALE, as text ("80000", "2026-12-13"), whatever
    // its letter case; empty for a column the list does not keep.
    QString fieldText(QStringView field) const;
    // The order with the fields the list keeps; the others as a new record has them.
    CargoOrder order() const;
};

// The state a stored WSD_STATE stands for.
OrderState OrderStateOf(QStringView stored);
// The digits of a time stamp as one number, the first fourteen ("2026-12-13 09:00:00" and
// "20261213090000" alike); 0 for none.
qint64 MomentKey(QStringView stamp);
// A number as a list keeps it in text: "3", "2.5", "80000".
QString NumberText(double value);

// Reads listed orders from the open query of a search: each field found by its name once; a
// field the statement does not return stays empty (or 0).
class ListedOrderReader {
public:
    explicit ListedOrderReader(const Query& query);
    // The current row of the query.
    ListedOrder read(const Query& query);

private:
    // The field's value as text, in a buffer kept between rows; empty for no field.
    QStringView textOf(const Query& query, int field);
    // A number stored as text or as a number; 0 for none, or for a text that is no number.
    double numberOf(const Query& query, int field);

    int number_, date_, charge_, count_, weight_;
    std::array<int, ListedOrder::TextCount> texts_;
    PackedTextsWriter writer_;
    QString scratch_;
};
