/*
 * Keeps extracted file metadata in SQLite and extracts again only when the stored row does not fit
 * the file's version. A request first reads the rows under the store's lock, then extracts the
 * misses with the lock released, and last takes the lock again to write the fresh rows in one
 * transaction. The single-path functions are batches of one, so the rules for a hit and for a
 * write sit in one place. Database failures are not reported: a failed read counts as a miss, and
 * a failed write leaves the caller's records intact.
 */
#include "content/metadata_cache.hpp"

#include <algorithm>
#include <thread>

#include "content/content_keys.hpp"
#include "content/content_store.hpp"
#include "tervane/metadata/extract.hpp"

namespace tervane::desktop {

namespace {

// 1970-01-01 counted in 100 ns ticks since 1601: 11644473600 seconds times 10000000.
constexpr std::uint64_t kFiletimeUnixEpoch = 116444736000000000ull;
constexpr std::uint64_t kFiletimeTicksPerSecond = 10000000;

// Two absent times are equal, but an absent time never equals a known one. A stored time of 5000
// without a size matches a current 5000 with size 42; had the row held size 41, it would be a
// miss.
bool version_matches(const FileVersion& stored, const FileVersion& current) {
    if (stored.modified_ms != current.modified_ms) return false;
    return !stored.size || !current.size || *stored.size == *current.size;
}

struct StoredRow {
    FileVersion version;
    std::string json;
};

// The rows of the paths under one lock, one statement kept prepared and one read transaction (a
// statement on its own takes and drops the file locks at every step); the JSON is read after the
// lock is released. A failure is a missing row.
std::vector<std::optional<StoredRow>> stored_rows(ContentStore& store, std::span<const std::string> paths) {
    // Sized up front, so every early return still gives one slot per path; callers index the
    // result by path and take `front()` for a single one.
    std::vector<std::optional<StoredRow>> rows(paths.size());
    auto lock = store.lock();
    // Declared after `lock`, so it is destroyed first and the transaction ends while the lock is
    // still held.
    const auto transaction = core::sqlite::Transaction::begin(lock.db(), core::sqlite::TransactionMode::deferred);
    // A listing asks for every batch of files, and most caches hold no row for them at all.
    if (auto any = lock.db().prepare_cached("SELECT EXISTS (SELECT 1 FROM metadata_cache)")) {
        // EXISTS yields 0 only for an empty table. If this probe fails, the lookups below run as
        // usual.
        const auto row = (*any)->step();
        if (row && *row && (*any)->column_int64(0) == 0) return rows;
    }
    auto prepared = lock.db().prepare_cached(
        "SELECT modified_ms, size, metadata_json FROM metadata_cache WHERE path_key = ?1");
    if (!prepared) return rows;
    core::sqlite::Statement& statement = **prepared;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, and a
        // cached one may come back in that state.
        statement.reset();
        if (!statement.bind(1, content_path_key(paths[i]))) continue;
        const auto row = statement.step();
        if (!row || !*row) continue;
        StoredRow stored;
        // SQLite reads NULL as 0 through the integer getter; without this test an absent time
        // would turn into the first moment of 1970.
        if (!statement.column_is_null(0)) stored.version.modified_ms = statement.column_int64(0);
        if (!statement.column_is_null(1)) stored.version.size = static_cast<std::uint64_t>(statement.column_int64(1));
        stored.json = statement.column_text(2);
        rows[i] = std::move(stored);
    }
    return rows;
}

// The version is compared first, so JSON of an outdated row is never parsed.
std::optional<metadata::ExtractedMetadata> hit_of(const std::optional<StoredRow>& row, const FileVersion& version) {
    if (!row || !version_matches(row->version, version)) return std::nullopt;
    auto record = metadata::deserialize_extracted_metadata(row->json);
    if (!record) return std::nullopt;
    return std::move(*record);
}

struct CurrentFile {
    bool is_folder = false;
    FileVersion version;  // both absent when the item cannot be read
};

// A path that `stat` cannot read comes back as a file with an empty version, so it is still looked
// up and, on a miss, extracted.
CurrentFile current_file(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return {};
    // A link to a folder is a folder here: stat follows it.
    if (S_ISDIR(info.st_mode)) return {true, {}};
    return {false, {modified_ms_from_timespec(info.st_mtim), static_cast<std::uint64_t>(info.st_size)}};
}

}  // namespace

std::optional<std::int64_t> modified_ms_from_filetime(std::uint64_t filetime) {
    // The subtraction below is unsigned and would wrap for an earlier time.
    if (filetime < kFiletimeUnixEpoch) return std::nullopt;
    const std::uint64_t since = filetime - kFiletimeUnixEpoch;
    // Whole seconds and the rest are converted apart: 15000000 ticks past the epoch give 1 * 1000
    // + 5000000 / 10000 = 1500 ms.
    return static_cast<std::int64_t>(since / kFiletimeTicksPerSecond * 1000 + since % kFiletimeTicksPerSecond / 10000);
}

std::optional<std::int64_t> modified_ms_from_timespec(const struct timespec& time) {
    if (time.tv_sec < 0) return std::nullopt;
    // 12 s and 345678901 ns give 12345; the division drops what is below a millisecond.
    return std::int64_t{time.tv_sec} * 1000 + time.tv_nsec / 1000000;
}

std::optional<metadata::ExtractedMetadata> read_metadata_cache(ContentStore& store, const std::string& path,
                                                               const FileVersion& version) {
    return hit_of(stored_rows(store, std::span(&path, 1)).front(), version);
}

std::vector<std::optional<metadata::ExtractedMetadata>> read_metadata_cache_rows(
    ContentStore& store, std::span<const std::string> paths, std::span<const FileVersion> versions) {
    std::vector<std::optional<metadata::ExtractedMetadata>> records(paths.size());
    const auto stored = stored_rows(store, paths);
    // Stops at the shorter list: a path without a version beside it stays a miss.
    for (std::size_t i = 0; i < paths.size() && i < versions.size(); ++i) records[i] = hit_of(stored[i], versions[i]);
    return records;
}

void write_metadata_cache(ContentStore& store, const std::string& path, const FileVersion& version,
                          const metadata::ExtractedMetadata& metadata) {
    const MetadataCacheRow row{path, version, metadata, {}};
    write_metadata_cache_rows(store, std::span(&row, 1));
}

void write_metadata_cache_rows(ContentStore& store, std::span<const MetadataCacheRow> rows) {
    if (rows.empty()) return;
    std::vector<std::string> texts;
    // Serialised before the lock is taken, so this work does not lengthen the hold. `texts[i]`
    // belongs to `rows[i]`.
    for (const auto& row : rows) texts.push_back(metadata::serialize_extracted_metadata(row.metadata));
    auto lock = store.lock();
    auto transaction = core::sqlite::Transaction::begin(lock.db(), core::sqlite::TransactionMode::deferred);
    // Prepared once for the rows, and kept for the next batch: parsing it costs more than running it.
    auto upsert = lock.db().prepare_cached(
        "INSERT INTO metadata_cache\n"
        "(path_key, identity_key, modified_ms, size, metadata_json, extracted_at)\n"
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)\n"
        "ON CONFLICT(path_key) DO UPDATE SET\n"
        "identity_key = excluded.identity_key,\n"
        "modified_ms = excluded.modified_ms,\n"
        "size = excluded.size,\n"
        "metadata_json = excluded.metadata_json,\n"
        "extracted_at = excluded.extracted_at");
    if (!upsert) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // A caller that already knows the identity key saves this lookup, which otherwise happens
        // under the lock.
        const auto identity = row.identity_key.empty() ? file_identity_key(store.files(), row.path).key
                                                       : row.identity_key;
        const auto key = content_path_key(row.path);
        const auto now_ms = store.clock().now_epoch_ms();
        // SQLite integers are signed, hence the cast, which `stored_rows` undoes on reading. An
        // unknown size stays absent instead of becoming 0.
        std::optional<std::int64_t> size;
        if (row.version.size) size = static_cast<std::int64_t>(*row.version.size);
        auto& statement = **upsert;
        // A row that fails to bind or run is passed over, and the remaining rows are still tried.
        if (statement.bind_all(key, identity, row.version.modified_ms, size, texts[i], now_ms)) (void)statement.run();
    }
    // If the transaction did not open there is nothing to commit here; outside a transaction
    // SQLite commits each statement by itself.
    if (transaction) (void)transaction->commit();
}

namespace {

// Extraction waits on the file system per file: a large run is shared among a few threads, each
// taking every n-th file.
constexpr std::size_t kExtractThreads = 4;
constexpr std::size_t kFilesPerExtractThread = 64;

// The records of the files `which` names among `paths`, in that order.
std::vector<metadata::ExtractedMetadata> extract_each(const metadata::MetadataFiles& files,
                                                      std::span<const std::string> paths,
                                                      const std::vector<std::size_t>& which) {
    std::vector<metadata::ExtractedMetadata> out(which.size());
    // 63 files give 0, raised to 1 thread; 130 give 2; 1000 give 15, cut to 4.
    const std::size_t threads = std::clamp<std::size_t>(which.size() / kFilesPerExtractThread, 1, kExtractThreads);
    // With two threads one takes positions 0, 2, 4 and the other 1, 3, 5. No slot of `out` is
    // written twice, so the threads need no lock between them, but `files` must bear calls from
    // several threads at once.
    const auto share = [&](std::size_t first) {
        for (std::size_t k = first; k < which.size(); k += threads)
            out[k] = metadata::extract_file_metadata(files, paths[which[k]]);
    };
    {
        // The block matters: leaving it joins the helpers, so `out` is complete before it is
        // returned. The calling thread does share 0 itself, and a small run starts no thread.
        std::vector<std::jthread> helpers;
        for (std::size_t first = 1; first < threads; ++first) helpers.emplace_back(share, first);
        share(0);
    }
    return out;
}

// The records of the files among `paths` (`is_file` beside them), fresh ones extracted with the
// store unlocked and written back in one transaction.
std::vector<std::optional<metadata::ExtractedMetadata>> cached_or_extracted(
    ContentStore& store, const metadata::MetadataFiles& files, std::span<const std::string> paths,
    const std::vector<bool>& is_file, std::span<const FileVersion> versions, std::span<const std::string> identity_keys,
    bool force_refresh) {
    // With `force_refresh` these stay absent, so every file falls through to extraction by the
    // same path as an ordinary miss.
    std::vector<std::optional<StoredRow>> stored(paths.size());
    if (!force_refresh) stored = stored_rows(store, paths);
    std::vector<std::optional<metadata::ExtractedMetadata>> records(paths.size());
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A folder keeps its absent record and is never extracted or written.
        if (!is_file[i]) continue;
        records[i] = hit_of(stored[i], versions[i]);
        if (!records[i]) missing.push_back(i);
    }
    auto extracted = extract_each(files, paths, missing);
    std::vector<MetadataCacheRow> fresh;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const std::size_t i = missing[k];
        // Copied into the answer first, because the next statement moves the record into the row.
        records[i] = extracted[k];
        // Identity keys are optional: an empty or short list gives an empty key, which makes the
        // write look the identity up.
        fresh.push_back({paths[i], versions[i], std::move(extracted[k]),
                         i < identity_keys.size() ? identity_keys[i] : std::string()});
    }
    write_metadata_cache_rows(store, fresh);
    return records;
}

}  // namespace

std::vector<std::optional<metadata::ExtractedMetadata>> get_cached_metadata_of(ContentStore& store,
                                                                               const metadata::MetadataFiles& files,
                                                                               std::span<const std::string> paths,
                                                                               bool force_refresh) {
    // Folders get an entry too, so both lists keep the indexes of `paths`.
    std::vector<bool> is_file;
    std::vector<FileVersion> versions;
    for (const auto& path : paths) {
        const auto current = current_file(path);
        is_file.push_back(!current.is_folder);
        versions.push_back(current.version);
    }
    return cached_or_extracted(store, files, paths, is_file, versions, {}, force_refresh);
}

std::vector<std::optional<metadata::ExtractedMetadata>> get_cached_metadata_for_versions(
    ContentStore& store, const metadata::MetadataFiles& files, std::span<const std::string> paths,
    std::span<const FileVersion> versions, std::span<const std::string> identity_keys) {
    // Every path is taken for a file on the caller's word. `versions` must be at least as long as
    // `paths`, since it is indexed without a check.
    return cached_or_extracted(store, files, paths, std::vector<bool>(paths.size(), true), versions, identity_keys,
                               false);
}

std::optional<metadata::ExtractedMetadata> get_cached_metadata(ContentStore& store,
                                                               const metadata::MetadataFiles& files,
                                                               const std::string& path, bool force_refresh) {
    // One path in gives one record out, so `front()` has an element even when that record is
    // absent.
    return std::move(get_cached_metadata_of(store, files, std::span(&path, 1), force_refresh).front());
}

}  // namespace tervane::desktop
