/*
 * Waits on a single descriptor with poll, measuring each retry against the same fixed deadline.
 */
#include "platform/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

bool WaitForDescriptor(int descriptor, short events,
                       std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Computed anew each round, so interrupting signals cannot stretch the wait; a deadline
        // already past still polls once.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(
            &watched, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 60 * 60 * 1000)));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true;
    }
}
