#pragma once

#include "cargo/gui/order_list_model.h"
#include "cargo/journal_store.h"

// The shipper's dispatch journal: one row per order and the dispatch that carries it.
class JournalModel : public RowListModel<JournalRow, ListedOrdersModel> {
public:
    enum Column {
        Number,
        Date,
        State,
        DispatchTime,
        Shipper,
        LoadPlace,
        QuitPlace,
        ForwarderName,
        ForwarderTel,
        CarNumber,
        DriverTel,
        OwnerName,
        Charge,
        AccType,
        TonQty,
        CarType,
        FinishTime,
        Weight,
        LoadKind,
        Cargo,
        DispatchKey,
        ColumnCount
    };

    explicit JournalModel(QObject* parent = nullptr);

    const ListedOrder& listedOrder(int row) const override { return this->row(row).order; }
    void changeListedOrder(int row, const std::function<void(ListedOrder&)>& change) override {
        changeRow(row, [&change](JournalRow& journal) { change(journal.order); });
    }
    int stateColumn() const override { return State; }
    QString columnField(int column) const override;
    QString fieldValue(int row, int column) const override;

    QString text(int row, int column) const override;
    QString displayText(int row, int column) const override;

protected:
    int compareRows(int a, int b, int column) const override;
};
