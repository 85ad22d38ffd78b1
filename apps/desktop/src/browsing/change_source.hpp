#pragma once
// Where a native folder watcher takes the changes of its one folder from: the file-system change
// notifier on the real system, a scripted source in tests.

#include <chrono>
#include <string>
#include <vector>

#include "browsing/directory_change.hpp"

namespace tervane::desktop {

struct NotifierEvent {
    DirectoryChangeKind kind = DirectoryChangeKind::modified;
    std::vector<std::string> paths;
};

struct Received {
    enum class Type { timeout, closed, error, event };
    Type type = Type::timeout;
    NotifierEvent event;  // for Type::event
};

class ChangeSource {
public:
    virtual ~ChangeSource() = default;
    // The next message, waiting at most `timeout`. Once closed, it stays closed.
    virtual Received next(std::chrono::milliseconds timeout) = 0;
};

}  // namespace tervane::desktop
