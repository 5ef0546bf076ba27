/*
 * Hands callers one process-wide session, built on the first call.
 */
#include "core/session_context.h"

SessionContext& SessionContext::instance() {
    static SessionContext session;
    return session;
}
