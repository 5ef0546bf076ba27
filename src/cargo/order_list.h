#pragma once

#include "cargo/cargo_order.h"
#include "platform/packed_texts.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <functional>
#include <span>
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

// One column of an order list. A cell shows the stored text of its field, or joins it with a
// second field (a schedule, a place with its waypoint, a load kind with its length, a cargo
// text).
struct OrderListColumn {
    // The field the cell stands for, which narrowing on the column filters on; null for a
    // column that shows nothing.
    const char* field;
    const char* caption;
    int width;
    Qt::Alignment alignment = Qt::AlignCenter;
    const char* joinedField = nullptr;
    // The cell's text from the values of `field` and `joinedField`.
    QString (*join)(const QString& value, const QString& joinedValue) = nullptr;
    bool charge = false; // shown with thousands separators
    bool visible = true;
};

// An order list's columns and what its rows keep: the stored texts of the fields its columns
// show or join, once each, in keptFields() order (a listed order). Cells are made from the
// listed order when shown, and commands act on it, never on a cell's text.
class OrderList {
public:
    using RowReceiver = std::function<void(PackedTexts&& listed)>;

    explicit OrderList(std::span<const OrderListColumn> columns);

    std::span<const OrderListColumn> columns() const { return columns_; }
    const QStringList& keptFields() const { return kept_; }
    // The position of a column's field, and of its joined field, among the kept ones; -1 for
    // none (also for an index outside the list).
    int keptIndex(int column) const;
    int joinedIndex(int column) const;
    bool joins(int column) const;
    // Whether the column shows a number of the order as it is (a number, a count, a weight).
    bool showsNumber(int column) const;
    // The fields behind the columns, by column ("" for a column with none).
    QStringList columnFields() const;

    // The position of a field among the kept ones, whatever its letter case; -1 when the list
    // does not keep it. A grid row's kept value of that position is Grid::rowDataValue.
    int fieldIndex(QStringView field) const;
    // The stored text of a field of a listed order; empty for a field the list does not keep.
    QString value(const QStringList& listed, const QString& field) const;
    // The order with the fields the list keeps; the others as a new record has them.
    CargoOrder order(const QStringList& listed) const;

    // Hands each row of the open query to `row` as a listed order; answers the number of rows.
    // Closes the query.
    int read(Query& query, const RowReceiver& row) const;

private:
    int indexOf(const char* field) const;
    // The column of that index; null outside the list.
    const OrderListColumn* column(int index) const;

    std::span<const OrderListColumn> columns_;
    QStringList kept_;
};
