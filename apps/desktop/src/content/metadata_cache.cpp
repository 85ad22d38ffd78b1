#include "content/metadata_cache.hpp"

#include "content/content_keys.hpp"
#include "content/content_store.hpp"
#include "tervane/metadata/extract.hpp"

namespace tervane::desktop {

namespace {

constexpr std::uint64_t kFiletimeUnixEpoch = 116444736000000000ull;
constexpr std::uint64_t kFiletimeTicksPerSecond = 10000000;

bool version_matches(const FileVersion& stored, const FileVersion& current) {
    if (stored.modified_ms != current.modified_ms) return false;
    return !stored.size || !current.size || *stored.size == *current.size;
}

std::optional<FileVersion> stored_version_and_json(ContentStore& store, const std::string& path, std::string& json) {
    auto lock = store.lock();
    auto statement = lock->prepare("SELECT modified_ms, size, metadata_json FROM metadata_cache WHERE path_key = ?1");
    if (!statement || !statement->bind(1, content_path_key(path))) return std::nullopt;
    const auto row = statement->step();
    if (!row || !*row) return std::nullopt;
    FileVersion stored;
    if (!statement->column_is_null(0)) stored.modified_ms = statement->column_int64(0);
    if (!statement->column_is_null(1)) stored.size = static_cast<std::uint64_t>(statement->column_int64(1));
    json = statement->column_text(2);
    return stored;
}

}  // namespace

std::optional<std::int64_t> modified_ms_from_filetime(std::uint64_t filetime) {
    if (filetime < kFiletimeUnixEpoch) return std::nullopt;
    const std::uint64_t since = filetime - kFiletimeUnixEpoch;
    return static_cast<std::int64_t>(since / kFiletimeTicksPerSecond * 1000 + since % kFiletimeTicksPerSecond / 10000);
}

std::optional<std::int64_t> modified_ms_from_timespec(const struct timespec& time) {
    if (time.tv_sec < 0) return std::nullopt;
    return std::int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1000000;
}

std::optional<metadata::ExtractedMetadata> read_metadata_cache(ContentStore& store, const std::string& path,
                                                               const FileVersion& version) {
    std::string json;
    const auto stored = stored_version_and_json(store, path, json);
    if (!stored || !version_matches(*stored, version)) return std::nullopt;
    auto record = metadata::deserialize_extracted_metadata(json);
    if (!record) return std::nullopt;
    return std::move(*record);
}

void write_metadata_cache(ContentStore& store, const std::string& path, const FileVersion& version,
                          const metadata::ExtractedMetadata& metadata) {
    const std::string json = metadata::serialize_extracted_metadata(metadata);
    auto lock = store.lock();
    const auto identity = file_identity_key(store.files(), path);
    const auto key = content_path_key(path);
    const auto now_ms = store.clock().now_epoch_ms();
    std::optional<std::int64_t> size;
    if (version.size) size = static_cast<std::int64_t>(*version.size);
    (void)lock->run("INSERT INTO metadata_cache\n"
                    "(path_key, identity_key, modified_ms, size, metadata_json, extracted_at)\n"
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)\n"
                    "ON CONFLICT(path_key) DO UPDATE SET\n"
                    "identity_key = excluded.identity_key,\n"
                    "modified_ms = excluded.modified_ms,\n"
                    "size = excluded.size,\n"
                    "metadata_json = excluded.metadata_json,\n"
                    "extracted_at = excluded.extracted_at",
                    key, identity.key, version.modified_ms, size, json, now_ms);
}

std::optional<metadata::ExtractedMetadata> get_cached_metadata(ContentStore& store,
                                                               const metadata::MetadataFiles& files,
                                                               const std::string& path, bool force_refresh) {
    FileVersion version;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // A link to a folder is a folder here: stat follows it.
        if (S_ISDIR(info.st_mode)) return std::nullopt;
        version = {modified_ms_from_timespec(info.st_mtim), static_cast<std::uint64_t>(info.st_size)};
    }
    if (!force_refresh)
        if (auto cached = read_metadata_cache(store, path, version)) return cached;
    auto extracted = metadata::extract_file_metadata(files, path);
    write_metadata_cache(store, path, version, extracted);
    return extracted;
}

}  // namespace tervane::desktop
