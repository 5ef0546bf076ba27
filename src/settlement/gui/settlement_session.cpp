#include "settlement/gui/settlement_session.h"

#include "core/local_settings.h"
#include "core/session_context.h"

bool SettlementByForwarder() {
    return VarSaveReadBool(QStringLiteral("FORWARDER_MENU"), false);
}

SettlementScope SessionScope(const QString& dateFrom, const QString& dateTo) {
    const SessionContext& session = SessionContext::instance();
    return {dateFrom, dateTo,
            SettlementByForwarder() ? std::nullopt : std::optional(session.CustomerCode),
            session.SuCode};
}
