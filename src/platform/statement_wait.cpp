#include "platform/statement_wait.h"

namespace {

// Each thread waits for its own statements.
thread_local StatementWait* current = nullptr;

} // namespace

StatementWait* StatementWait::installed() {
    return current;
}

StatementWaitScope::StatementWaitScope(StatementWait& wait) : previous_(current) {
    current = &wait;
}

StatementWaitScope::~StatementWaitScope() {
    current = previous_;
}
