#pragma once
// The archive subsystem's one long-lived object: this run's session folder for opened entries
// (with its lock), the cache of recently built indexes, the passwords that opened archives
// during this run (in memory only), the nested archives extracted so far, and the files being
// written into the session folder. Each has its own lock; no index is built and nothing is
// extracted under one.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/archive_session.hpp"
#include "tervane/core/environment.hpp"

namespace tervane::archive {

// The cache holds this many indexes; the next distinct key evicts one.
inline constexpr std::size_t kIndexCacheCapacity = 8;

// A nested archive extracted out of its parent, valid while its signature holds.
struct NestedArchive {
    std::string signature;
    std::filesystem::path path;
    ArchiveFormat format = ArchiveFormat::unknown;
};

class ArchiveService {
public:
    ArchiveService(std::filesystem::path temp_root, std::optional<SessionLock> lock,
                   const core::Environment& environment = core::process_environment())
        : temp_root_(std::move(temp_root)), lock_(std::move(lock)), environment_(&environment) {}

    const std::filesystem::path& temp_root() const { return temp_root_; }
    std::size_t entry_limit() const { return kMaxArchiveEntries; }
    // Where 7-Zip is looked for.
    const core::Environment& environment() const { return *environment_; }

    std::shared_ptr<const ArchiveIndex> cached_index(std::uint64_t key) const;
    // A full cache first drops the first index of its table (no age or use is considered).
    void cache_index(std::uint64_t key, std::shared_ptr<const ArchiveIndex> index);

    // The given password when not empty, else the one remembered for exactly that path text.
    std::optional<std::string> lookup_password(const std::string& archive_path,
                                               const std::optional<std::string>& given) const;
    // An empty password is ignored; a later one replaces an earlier.
    void remember_password(const std::string& archive_path, const std::string& password);

    std::optional<NestedArchive> nested_archive(const std::string& key) const;
    // Added or replaced, never removed.
    void remember_nested_archive(const std::string& key, NestedArchive record);

    // One writer per file of the session folder: a second extraction of the same target waits
    // until the first is done, then finds its file.
    class TargetClaim {
    public:
        TargetClaim(ArchiveService& service, std::string target) : service_(&service), target_(std::move(target)) {}
        TargetClaim(TargetClaim&& other) noexcept
            : service_(std::exchange(other.service_, nullptr)), target_(std::move(other.target_)) {}
        TargetClaim(const TargetClaim&) = delete;
        TargetClaim& operator=(const TargetClaim&) = delete;
        TargetClaim& operator=(TargetClaim&&) = delete;
        ~TargetClaim();

    private:
        ArchiveService* service_;
        std::string target_;
    };
    TargetClaim claim_target(const std::filesystem::path& target);

private:
    std::filesystem::path temp_root_;
    std::optional<SessionLock> lock_;
    mutable std::mutex cache_mutex_;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const ArchiveIndex>>> cache_;
    mutable std::mutex passwords_mutex_;
    std::unordered_map<std::string, std::string> passwords_;
    mutable std::mutex nested_mutex_;
    std::unordered_map<std::string, NestedArchive> nested_;
    std::mutex claims_mutex_;
    std::condition_variable claims_changed_;
    std::set<std::string> claimed_;
    const core::Environment* environment_;
};

// Creates the session folder with its missing parents, readable by this user only, and locks it
// (failures ignored).
std::shared_ptr<ArchiveService> new_archive_service(const std::filesystem::path& session_folder,
                                                    const core::Environment& environment = core::process_environment());

struct OpenedArchive {
    std::shared_ptr<const ArchiveIndex> index;
    std::string archive_path;  // the file that was read
};

// The index of the location's innermost archive: from the cache while the file is unchanged,
// else built (with no lock held) and cached; a password that opened it is remembered. A nested
// archive is read from its copy extracted out of its parent (materialize_nested_archive).
core::Result<OpenedArchive> open_archive_index(ArchiveService& service, const ArchiveLocation& location,
                                               const std::optional<std::string>& password);

// A file's last-write time as the system gives it.
struct FileTime {
    std::int64_t seconds = 0;  // since 1970; negative before
    std::int64_t nanoseconds = 0;
};

// The cache key of one archive file as it is now, in the format read, with the password used:
// it changes when the file is replaced, grows or is touched, or another password is used.
std::uint64_t archive_cache_key(std::string_view archive_path, std::uint64_t size, FileTime modified,
                                ArchiveFormat format, const std::optional<std::string>& password);

}  // namespace tervane::archive
