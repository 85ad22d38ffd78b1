/*
 * Keeps preview documents in two layers: a map in memory under a byte budget, and one JSON file
 * per key in a folder. The entries, their use order in queue_ (least recent at the front) and the
 * total in bytes_ are changed under mutex_ and must stay in step. disk_lookup puts what it finds
 * into memory as well, while store_on_disk writes only the file. File work runs without the mutex
 * and relies on rename to show readers whole files.
 */
#include "tervane/preview/preview_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "tervane/core/file_descriptor.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_whole_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// Two requests for one key may store at once: each writes a name of its own, so neither
// interleaves into the other's file, and the last rename wins whole.
fs::path unique_temporary(const fs::path& folder, std::string_view key) {
    // The process id separates processes and the counter separates calls within one. Relaxed order
    // is enough because only the uniqueness of the number matters.
    static std::atomic<std::uint64_t> counter{0};
    return folder / fmt::format("{}.{}-{}.tmp", key, ::getpid(), counter.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace

// Hashes everything the preview depends on, so a changed file or option leads to a new key and the
// old entry is simply no longer found. The fixed 16 hex digits also serve as the file name.
std::string preview_cache_key(std::string_view path, std::uint64_t size, std::int64_t modified_ms,
                              const PreviewOptions& options) {
    const std::string text = fmt::format("{}|{}|{}|{}|{}|{}", path, size, modified_ms, options.text_read_limit,
                                         options.builtin_office_extraction ? "true" : "false",
                                         options.office_suite_path.value_or(""));
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // Without the cast, a negative char would be sign-extended and flip the upper bits, so
        // keys would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return fmt::format("{:016x}", hash);
}

PreviewCache::PreviewCache(fs::path folder, fs::path rotate_undo_folder)
    : folder_(std::move(folder)), rotate_undo_folder_(std::move(rotate_undo_folder)) {}

fs::path PreviewCache::file_path(std::string_view key) const { return folder_ / (std::string(key) + ".json"); }

// The caller must hold mutex_. The key must not be a reference to the string inside entries_,
// since it is used again after that entry is gone.
void PreviewCache::erase_locked(const std::string& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    bytes_ -= std::min(bytes_, found->second.second);
    entries_.erase(found);
    const auto queued = std::find(queue_.begin(), queue_.end(), key);
    if (queued != queue_.end()) queue_.erase(queued);
}

std::optional<PreviewDocument> PreviewCache::memory_lookup(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    PreviewDocument copy = found->second.first;
    const auto queued = std::find(queue_.begin(), queue_.end(), key);
    if (queued != queue_.end()) queue_.erase(queued);
    // Moving the key to the back marks it as just used, which puts it last in line for eviction.
    queue_.push_back(key);
    copy.cache_hit = true;
    return copy;
}

std::optional<PreviewDocument> PreviewCache::disk_lookup(const std::string& key) {
    const fs::path file = file_path(key);
    const auto text = read_whole_file(file);
    if (!text) return std::nullopt;
    // A file that does not parse counts as a miss.
    auto parsed = parse_preview_document(*text);
    if (!parsed) return std::nullopt;
    // The last use decides the eviction order.
    (void)::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
    PreviewDocument document = std::move(*parsed);
    document.cache_hit = true;
    const std::uint64_t cost = serialize_preview_document(document).size();
    insert_memory(key, document, cost);
    return document;
}

void PreviewCache::insert_memory(const std::string& key, PreviewDocument document, std::uint64_t cost) {
    // A document above the entry limit is not cached in memory, so it cannot push out many smaller
    // ones.
    if (cost > kPreviewEntryLimit) return;
    const std::lock_guard lock(mutex_);
    // Removing the old entry first keeps its cost out of the sum below and its key from standing
    // twice in queue_.
    erase_locked(key);
    while (!queue_.empty() && bytes_ + cost > kPreviewMemoryBudget) {
        // A copy, because pop_front destroys the string it came from.
        const std::string oldest = queue_.front();
        queue_.pop_front();
        const auto found = entries_.find(oldest);
        if (found == entries_.end()) continue;
        bytes_ -= std::min(bytes_, found->second.second);
        entries_.erase(found);
    }
    entries_.emplace(key, std::pair{std::move(document), cost});
    queue_.push_back(key);
    bytes_ += cost;
}

void PreviewCache::store_on_disk(const std::string& key, std::string_view json, std::uint64_t limit) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) return;
    const fs::path temporary = unique_temporary(folder_, key);
    {
        core::UniqueFd fd = core::open_retrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (!fd.valid()) return;
        // The result of close counts too, since some write errors only show there. A failed store
        // leaves no temporary file and is not reported.
        if (!core::write_all(fd.get(), json) || !fd.close()) {
            (void)::unlink(temporary.c_str());
            return;
        }
    }
    if (::rename(temporary.c_str(), file_path(key).c_str()) != 0) {
        (void)::unlink(temporary.c_str());
        return;
    }
    // A limit of 0 turns eviction off.
    if (limit != 0 && measure_cache_folder(folder_).bytes > limit) evict_cache_folder(folder_, limit, remove_);
}

void PreviewCache::invalidate_path(std::string_view path) {
    {
        const std::lock_guard lock(mutex_);
        // Keys are gathered first because erase_locked would invalidate the iterator of the
        // running loop.
        std::vector<std::string> keys;
        for (const auto& [key, entry] : entries_)
            if (entry.first.path == path) keys.push_back(key);
        for (const auto& key : keys) erase_locked(key);
    }
    std::error_code error;
    fs::directory_iterator it(folder_, error);
    if (error) return;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return;
        if (it->path().extension() != ".json") continue;
        // The file name is a hash and does not reveal the path, so each document has to be read to
        // compare the path stored in it.
        const auto text = read_whole_file(it->path());
        if (!text) continue;
        const auto parsed = parse_preview_document(*text);
        if (parsed && parsed->path == path) (void)remove_(it->path());
    }
}

PreviewCache::MemoryFigures PreviewCache::memory_figures() const {
    const std::lock_guard lock(mutex_);
    return {entries_.size(), bytes_, kPreviewMemoryBudget};
}

// The files on disk stay, so a later disk_lookup can fill the memory again.
void PreviewCache::clear_memory() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
    queue_.clear();
    bytes_ = 0;
}

}  // namespace tervane::preview
