#pragma once
// Which instance may recover the journal. Every instance that opens app.db holds a lock on the
// file beside it for its whole life; only an instance that finds no other holder may treat the
// journal's rows as left by a crash; otherwise they belong to a live instance's jobs.

#include <filesystem>
#include <string_view>

#include "tervane/core/file_descriptor.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kInstanceLockFileName = "app.db.lock";

class JournalInstanceLock {
public:
    JournalInstanceLock() = default;
    // Takes the lock beside app.db in the folder: alone when no other instance holds it, shared
    // otherwise. A lock file that cannot be opened leaves the instance alone: its journal then
    // lives in memory too.
    static JournalInstanceLock acquire(const std::filesystem::path& config_dir);

    // True when this instance held the lock alone.
    bool sole() const { return sole_; }
    // From alone to shared once the recovery is done, so later instances start beside this one.
    void share();

private:
    core::UniqueFd fd_;
    bool sole_ = false;
};

}  // namespace tervane::desktop
