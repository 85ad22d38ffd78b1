#include "tervane/archive/archive_service.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "tervane/archive/entry_files.hpp"
#include "tervane/archive/siphash.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::archive {
namespace {

__extension__ using Uint128 = unsigned __int128;

void put_le(std::string& out, Uint128 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::shared_ptr<const ArchiveIndex> ArchiveService::cached_index(std::uint64_t key) const {
    const std::lock_guard guard(cache_mutex_);
    const auto hit = std::ranges::find(cache_, key, &decltype(cache_)::value_type::first);
    return hit == cache_.end() ? nullptr : hit->second;
}

void ArchiveService::cache_index(std::uint64_t key, std::shared_ptr<const ArchiveIndex> index) {
    const std::lock_guard guard(cache_mutex_);
    // A concurrent build of the same key replaces the earlier index.
    if (const auto same = std::ranges::find(cache_, key, &decltype(cache_)::value_type::first); same != cache_.end()) {
        same->second = std::move(index);
        return;
    }
    if (cache_.size() >= kIndexCacheCapacity) cache_.erase(cache_.begin());
    cache_.emplace_back(key, std::move(index));
}

std::optional<std::string> ArchiveService::lookup_password(const std::string& archive_path,
                                                           const std::optional<std::string>& given) const {
    if (given && !given->empty()) return given;
    const std::lock_guard guard(passwords_mutex_);
    const auto remembered = passwords_.find(archive_path);
    if (remembered == passwords_.end()) return std::nullopt;
    return remembered->second;
}

void ArchiveService::remember_password(const std::string& archive_path, const std::string& password) {
    if (password.empty()) return;
    const std::lock_guard guard(passwords_mutex_);
    passwords_[archive_path] = password;
}

std::optional<NestedArchive> ArchiveService::nested_archive(const std::string& key) const {
    const std::lock_guard guard(nested_mutex_);
    const auto found = nested_.find(key);
    if (found == nested_.end()) return std::nullopt;
    return found->second;
}

void ArchiveService::remember_nested_archive(const std::string& key, NestedArchive record) {
    const std::lock_guard guard(nested_mutex_);
    nested_[key] = std::move(record);
}

ArchiveService::TargetClaim ArchiveService::claim_target(const std::filesystem::path& target) {
    std::unique_lock guard(claims_mutex_);
    claims_changed_.wait(guard, [&] { return !claimed_.contains(target.native()); });
    claimed_.insert(target.native());
    return TargetClaim(*this, target.native());
}

ArchiveService::TargetClaim::~TargetClaim() {
    if (!service_) return;
    {
        const std::lock_guard guard(service_->claims_mutex_);
        service_->claimed_.erase(target_);
    }
    service_->claims_changed_.notify_all();
}

std::shared_ptr<ArchiveService> new_archive_service(const std::filesystem::path& session_folder,
                                                    const core::Environment& environment) {
    std::error_code ignored;
    std::filesystem::create_directories(session_folder, ignored);
    // Opened entries and nested archives are the user's data: no one else may read or plant them.
    ::chmod(session_folder.c_str(), 0700);
    auto lock = SessionLock::acquire(session_folder);
    return std::make_shared<ArchiveService>(
        session_folder, lock ? std::optional<SessionLock>(std::move(lock).value()) : std::nullopt, environment);
}

std::uint64_t archive_cache_key(std::string_view archive_path, std::uint64_t size, FileTime modified,
                                ArchiveFormat format, const std::optional<std::string>& password) {
    std::string fed;
    feed_text(fed, archive_path);
    feed_u64(fed, size);
    // The time as an optional: present with its nanoseconds since 1970, absent before 1970.
    if (modified.seconds >= 0) {
        feed_u64(fed, 1);
        put_le(fed, static_cast<Uint128>(modified.seconds) * 1'000'000'000 + static_cast<Uint128>(modified.nanoseconds),
               16);
    } else {
        feed_u64(fed, 0);
    }
    feed_text(fed, archive_format_name(format));
    std::uint64_t password_tag = 0;
    if (password) {
        std::string text;
        feed_text(text, *password);
        password_tag = siphash13(text) | 1;
    }
    feed_u64(fed, password_tag);
    return siphash13(fed);
}

namespace {

// The index of one archive file, read in `format` (or the format its name and bytes give).
core::Result<OpenedArchive> open_file_index(ArchiveService& service, const std::string& archive_path,
                                            std::optional<ArchiveFormat> known_format,
                                            const std::optional<std::string>& password) {
    const auto effective = service.lookup_password(archive_path, password);
    TRY(auto file, core::to_system_path(archive_path));
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, archive_path));
    if (!S_ISREG(info.st_mode))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotADirectory, "The archive path is not a file."), archive_path));
    const ArchiveFormat format = known_format ? *known_format : detect_archive_format(file);
    if (format == ArchiveFormat::unknown)
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "This file is not a supported archive."),
            archive_path));
    const std::uint64_t key = archive_cache_key(archive_path, static_cast<std::uint64_t>(info.st_size),
                                                {info.st_mtim.tv_sec, info.st_mtim.tv_nsec}, format, effective);
    if (auto cached = service.cached_index(key)) return OpenedArchive{std::move(cached), archive_path};
    TRY(auto built, build_archive_index(file, format, effective, service.entry_limit(), service.environment()));
    if (effective) service.remember_password(archive_path, *effective);
    auto shared = std::make_shared<const ArchiveIndex>(std::move(built));
    service.cache_index(key, shared);
    return OpenedArchive{std::move(shared), archive_path};
}

}  // namespace

core::Result<OpenedArchive> open_archive_index(ArchiveService& service, const ArchiveLocation& location,
                                               const std::optional<std::string>& password) {
    if (location.chain.empty())
        return core::fail(core::ErrorCode::InvalidInput, "The archive location has no archive file.");
    if (location.chain.size() == 1) return open_file_index(service, location.chain.front(), std::nullopt, password);
    ArchiveLocation parent{{location.chain.begin(), location.chain.end() - 1}, {}};
    TRY(auto nested, materialize_nested_archive(service, parent, location.chain.back(), password));
    return open_file_index(service, nested.path.native(), nested.format, password);
}

}  // namespace tervane::archive
