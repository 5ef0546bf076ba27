#pragma once

#include "settlement/settled_dispatch.h"
#include "settlement/settlement_store.h"
#include "ui/list_model.h"

#include <QList>
#include <QVariant>

// A list of settlement rows whose columns answer typed values (numbers as double or qint64, the
// rest as text): the cell's text and the order of a sort come from the same value.
template <typename Row> class ValueListModel : public RowListModel<Row> {
public:
    using RowListModel<Row>::RowListModel;

    // Replaces the rows.
    void fill(const QList<Row>& rows) {
        this->startFill();
        for (const Row& each : rows)
            this->append(Row(each));
        this->finishFill();
    }

    QString text(int index, int column) const override {
        const QVariant value = valueOf(this->row(index), column);
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', 0);
        return value.toString();
    }

protected:
    virtual QVariant valueOf(const Row& row, int column) const = 0;

    int compareRows(int a, int b, int column) const override {
        const QVariant x = valueOf(this->row(a), column);
        const QVariant y = valueOf(this->row(b), column);
        if (x.typeId() == QMetaType::QString)
            return x.toString().compare(y.toString());
        return ListModel::Compare(x.toDouble(), y.toDouble());
    }
};

// 결재현황 per billing customer.
class CustomerSumModel : public ValueListModel<CustomerSum> {
public:
    enum Column { Code, Name, Count, Trans, Comm, Charged, Prepaid, Postpaid, ReceiptsOut };
    static const ListColumn kColumns[];
    CustomerSumModel();

protected:
    QVariant valueOf(const CustomerSum& row, int column) const override;
};

// 결재현황 per truck owner.
class OwnerSumModel : public ValueListModel<OwnerSum> {
public:
    enum Column { Code, Name, CarNumber, Count, TruckCharge, ReceiptsOut };
    static const ListColumn kColumns[];
    OwnerSumModel();

protected:
    QVariant valueOf(const OwnerSum& row, int column) const override;
};

// The dispatches behind a group of 결재현황.
class SettledDispatchModel : public ValueListModel<SettledDispatch> {
public:
    enum Column {
        Key,
        Dispatched,
        State,
        Customer,
        Owner,
        CarNumber,
        Orderer,
        Loading,
        Unloading,
        Payment,
        Trans,
        Comm,
        TruckCharge,
        Receipt,
        Invoice
    };
    static const ListColumn kColumns[];
    SettledDispatchModel();

protected:
    QVariant valueOf(const SettledDispatch& row, int column) const override;
};

// 전자세금계산서: the transports that take an invoice, with their invoice lines and marks.
class InvoiceModel : public ValueListModel<SettledDispatch> {
public:
    enum Column {
        Key,
        Dispatched,
        Finished,
        Customer,
        BusinessNumber,
        Orderer,
        Payment,
        Supply,
        Vat,
        Total,
        Issued,
        TaxNo,
        TaxDate,
        MarkedBy,
        MarkedAt,
        CancelReason
    };
    static const ListColumn kColumns[];
    InvoiceModel();

protected:
    QVariant valueOf(const SettledDispatch& row, int column) const override;
};

// "선/착불" or "후불(인수증)" of a payment code.
QString PaymentName(const QString& accType);
