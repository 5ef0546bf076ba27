#pragma once

#include "settlement/settlement_store.h"

#include <QString>

// Who looks at settlement in this run: forwarder staff (local setting FORWARDER_MENU=1) see
// their company's dispatches and run the commands; a shipper sees its own orders' transports
// and changes nothing.
bool SettlementByForwarder();

// The scope of the logged-in user for these days.
SettlementScope SessionScope(const QString& dateFrom, const QString& dateTo);
