#pragma once
// The folder watchers of each window. A handle watches while it lives; dropping a window's entry
// stops its watchers.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tervane::desktop {

class FolderWatchHandle {
public:
    virtual ~FolderWatchHandle() = default;
};

using WindowWatchers = std::map<std::string, std::vector<std::unique_ptr<FolderWatchHandle>>>;

}  // namespace tervane::desktop
