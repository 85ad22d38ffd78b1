#include "tervane/archive/archive_service.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "tervane/archive/siphash.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::archive {
namespace {

constexpr char kTextEnd = '\xFF';

__extension__ using Uint128 = unsigned __int128;

void put_le(std::string& out, Uint128 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
    out += text;
    out += kTextEnd;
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

std::shared_ptr<ArchiveService> new_archive_service(const std::filesystem::path& session_folder) {
    std::error_code ignored;
    std::filesystem::create_directories(session_folder, ignored);
    auto lock = SessionLock::acquire(session_folder);
    return std::make_shared<ArchiveService>(session_folder,
                                            lock ? std::optional<SessionLock>(std::move(lock).value()) : std::nullopt);
}

std::uint64_t archive_cache_key(std::string_view archive_path, std::uint64_t size, FileTime modified,
                                ArchiveFormat format, const std::optional<std::string>& password) {
    std::string fed;
    put_text(fed, archive_path);
    put_le(fed, size, 8);
    // The time as an optional: present with its nanoseconds since 1970, absent before 1970.
    if (modified.seconds >= 0) {
        put_le(fed, 1, 8);
        put_le(fed, static_cast<Uint128>(modified.seconds) * 1'000'000'000 + static_cast<Uint128>(modified.nanoseconds),
               16);
    } else {
        put_le(fed, 0, 8);
    }
    put_text(fed, archive_format_name(format));
    std::uint64_t password_tag = 0;
    if (password) {
        std::string text;
        put_text(text, *password);
        password_tag = siphash13(text) | 1;
    }
    put_le(fed, password_tag, 8);
    return siphash13(fed);
}

core::Result<OpenedArchive> open_archive_index(ArchiveService& service, const ArchiveLocation& location,
                                               const std::optional<std::string>& password) {
    if (location.chain.empty())
        return core::fail(core::ErrorCode::InvalidInput, "The archive location has no archive file.");
    // Nested archives are read from copies extracted out of their parents, which needs entry
    // extraction.
    if (location.chain.size() > 1)
        return core::fail(core::ErrorCode::ProviderUnsupported, "Archives inside archives cannot be opened yet.");
    const std::string& archive_path = location.chain.front();
    const auto effective = service.lookup_password(archive_path, password);
    TRY(auto file, core::to_system_path(archive_path));
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, archive_path));
    if (!S_ISREG(info.st_mode))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotADirectory, "The archive path is not a file."), archive_path));
    const ArchiveFormat format = detect_archive_format(file);
    if (format == ArchiveFormat::unknown)
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "This file is not a supported archive."),
            archive_path));
    const std::uint64_t key = archive_cache_key(archive_path, static_cast<std::uint64_t>(info.st_size),
                                                {info.st_mtim.tv_sec, info.st_mtim.tv_nsec}, format, effective);
    if (auto cached = service.cached_index(key)) return OpenedArchive{std::move(cached), archive_path};
    TRY(auto built, build_archive_index(file, format, effective, service.entry_limit()));
    if (effective) service.remember_password(archive_path, *effective);
    auto shared = std::make_shared<const ArchiveIndex>(std::move(built));
    service.cache_index(key, shared);
    return OpenedArchive{std::move(shared), archive_path};
}

}  // namespace tervane::archive
