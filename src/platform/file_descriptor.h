#pragma once

#include <chrono>
#include <unistd.h>

// A file or socket descriptor of the system, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Waits until `descriptor` is ready for `events` (poll's) or `deadline` has passed; false when
// the time ran out. A failing wait answers true: the next read or write tells what is wrong.
bool WaitForDescriptor(int descriptor, short events,
                       std::chrono::steady_clock::time_point deadline);
