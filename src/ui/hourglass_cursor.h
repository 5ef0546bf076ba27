#pragma once

#include "platform/busy_indicator.h"

// The hourglass (wait) cursor over the whole application while the program blocks.
class HourglassCursor : public BusyIndicator {
public:
    void begin() override;
    void end() override;
};
