#include "cargo/order_list.h"

#include "cargo/order_store.h"
#include "core/query.h"

#include <variant>
#include <vector>

namespace {

// The position of a field among the names; field names are matched as the database matches
// them, whatever their case.
int FieldPosition(const QStringList& names, QStringView field) {
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (names[index].compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

} // namespace

OrderList::OrderList(std::span<const OrderListColumn> columns) : columns_(columns) {
    auto keep = [this](const char* field) {
        if (field && indexOf(field) < 0)
            kept_.append(QString::fromLatin1(field));
    };
    for (const OrderListColumn& column : columns_)
        keep(column.field);
    for (const OrderListColumn& column : columns_)
        keep(column.joinedField);
}

int OrderList::indexOf(const char* field) const {
    if (!field)
        return -1;
    return fieldIndex(QString::fromLatin1(field));
}

const OrderListColumn* OrderList::column(int index) const {
    return index >= 0 && index < static_cast<int>(columns_.size()) ? &columns_[index] : nullptr;
}

int OrderList::fieldIndex(QStringView field) const {
    return FieldPosition(kept_, field);
}

int OrderList::keptIndex(int index) const {
    const OrderListColumn* definition = column(index);
    return definition ? indexOf(definition->field) : -1;
}

int OrderList::joinedIndex(int index) const {
    const OrderListColumn* definition = column(index);
    return definition ? indexOf(definition->joinedField) : -1;
}

bool OrderList::joins(int index) const {
    const OrderListColumn* definition = column(index);
    return definition && definition->join;
}

bool OrderList::showsNumber(int index) const {
    const OrderListColumn* definition = column(index);
    if (!definition || !definition->field || definition->join)
        return false;
    for (const RecordField<CargoOrder>& field : OrderStore::Fields()) {
        if (QString::fromLatin1(field.column)
                .compare(QString::fromLatin1(definition->field), Qt::CaseInsensitive) == 0)
            return std::holds_alternative<qint64 CargoOrder::*>(field.member) ||
                   std::holds_alternative<double CargoOrder::*>(field.member);
    }
    return false;
}

QStringList OrderList::columnFields() const {
    QStringList fields;
    for (const OrderListColumn& column : columns_)
        fields.append(column.field ? QString::fromLatin1(column.field) : QString());
    return fields;
}

QString OrderList::value(const QStringList& listed, const QString& field) const {
    const int index = fieldIndex(field);
    return index < 0 ? QString() : listed.value(index);
}

CargoOrder OrderList::order(const QStringList& listed) const {
    CargoOrder order;
    for (const RecordField<CargoOrder>& field : OrderStore::Fields()) {
        const int index = FieldPosition(kept_, QString::fromLatin1(field.column));
        if (index >= 0)
            SetFieldFromText(order, field, listed.value(index));
    }
    return order;
}

int OrderList::read(Query& query, const RowReceiver& row) const {
    std::vector<int> fields;
    fields.reserve(static_cast<size_t>(kept_.size()));
    for (const QString& field : kept_)
        fields.push_back(query.FieldIndex(field));
    int rows = 0;
    PackedTextsWriter listed;
    query.ForEachRow([&] {
        for (int field : fields)
            listed.add([&](QString& text) { query.Field(field).AppendTo(text); });
        row(listed.take());
        ++rows;
    });
    query.Close();
    return rows;
}
