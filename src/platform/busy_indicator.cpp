#include "platform/busy_indicator.h"

namespace {

std::unique_ptr<BusyIndicator>& Installed() {
    static std::unique_ptr<BusyIndicator> indicator;
    return indicator;
}

} // namespace

BusyIndicator* BusyIndicator::installed() {
    return Installed().get();
}

std::unique_ptr<BusyIndicator> BusyIndicator::install(std::unique_ptr<BusyIndicator> indicator) {
    std::unique_ptr<BusyIndicator> previous = std::move(Installed());
    Installed() = std::move(indicator);
    return previous;
}

BusyScope::BusyScope(bool on) : indicator_(on ? BusyIndicator::installed() : nullptr) {
    if (indicator_)
        indicator_->begin();
}

BusyScope::~BusyScope() {
    if (indicator_)
        indicator_->end();
}
