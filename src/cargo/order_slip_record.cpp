#include "cargo/order_slip_record.h"

#include "cargo/order_store.h"
#include "core/query.h"
#include "platform/failure.h"

const SqlStatement OrderSlipStore::kDispatchOfOrder{
    QStringLiteral("order_slip_dispatch"),
    {QStringLiteral(" Select a.DPID, a.CAR_NO, a.DRV_TEL, "),
     QStringLiteral("        c.CLNAME as OWNER_NAME, c.CLPHONE as OWNER_TEL "),
     QStringLiteral("   From SH_DISPATCH a "), QStringLiteral("   Left outer join CLIENT c "),
     QStringLiteral("     on a.DRV_CLCODE = c.CLCODE "),
     QStringLiteral("  Where a.STATUS <> :CANCELLED "),
     QStringLiteral(
         "    and a.TRECODE in (Select TRECODE From SH_TREINFO Where SHCODE = :SHCODE) "),
     QStringLiteral("  Order By a.ZEVNUM Desc ")}};

QString OrderSlipRecord::key() const {
    return dispatched() ? DPID : QString::number(order.ZEVNUM);
}

std::optional<OrderSlipRecord> OrderSlipStore::load(qint64 number) {
    return During(QStringLiteral("화물 %1 운송장 읽기").arg(number),
                  [&]() -> std::optional<OrderSlipRecord> {
                      std::optional<CargoOrder> order = OrderStore(query_).load(number);
                      if (!order)
                          return std::nullopt;
                      OrderSlipRecord record;
                      record.order = std::move(*order);
                      query_.SetSQL(kDispatchOfOrder);
                      query_.SetString(QStringLiteral("CANCELLED"), QStringLiteral("99"));
                      query_.SetString(QStringLiteral("SHCODE"), QString::number(number));
                      query_.Open();
                      // The latest dispatch that is not cancelled carries the order.
                      if (!query_.Eof()) {
                          const auto text = [&](const char* field) {
                              return query_.FieldByName(QString::fromLatin1(field)).AsString();
                          };
                          record.DPID = text("DPID");
                          record.CAR_NO = text("CAR_NO");
                          record.DRV_TEL = text("DRV_TEL");
                          record.ownerName = text("OWNER_NAME");
                          record.ownerTelephone = text("OWNER_TEL");
                      }
                      query_.Close();
                      return record;
                  });
}
