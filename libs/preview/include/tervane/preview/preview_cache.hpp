#pragma once
// Finished preview documents in memory (bounded by their JSON length) and as JSON files in the
// previews folder (bounded by the size limit the request carries). One lock guards the memory
// half and is never held while a file is read or written.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

inline constexpr std::uint64_t kPreviewMemoryBudget = 33'554'432;
// The costliest document memory keeps.
inline constexpr std::uint64_t kPreviewEntryLimit = 33'554'432;
// Costlier documents are never written to disk.
inline constexpr std::uint64_t kPreviewDiskDocumentLimit = 8'388'608;
// The cost of a document without a JSON form.
inline constexpr std::uint64_t kUnserialisableCost = 1024;

// 16 hex digits of the FNV-1a hash of "path|size|modified|limit|builtin|suite".
std::string preview_cache_key(std::string_view path, std::uint64_t size, std::int64_t modified_ms,
                              const PreviewOptions& options);

// The regular files directly inside a folder (no folders, no links): their bytes and number.
struct FolderFigures {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
};
// A folder that cannot be read counts as empty.
FolderFigures measure_cache_folder(const std::filesystem::path& folder);

// Deletes a file; false when it stays. Tests hand in one that refuses some files.
using RemoveFile = std::function<bool(const std::filesystem::path&)>;
bool remove_cache_file(const std::filesystem::path& file);
// Deletes the regular files directly inside; what could not be deleted is skipped silently.
FolderFigures clear_cache_folder(const std::filesystem::path& folder, const RemoveFile& remove = remove_cache_file);
// Oldest-written first, until the folder's regular files fit the limit; a file that cannot be
// deleted is skipped and still counts.
void evict_cache_folder(const std::filesystem::path& folder, std::uint64_t limit,
                        const RemoveFile& remove = remove_cache_file);
// The same over the files of several folders together, under one limit.
void evict_cache_folders(const std::vector<std::filesystem::path>& folders, std::uint64_t limit,
                         const RemoveFile& remove = remove_cache_file);

class PreviewCache {
public:
    PreviewCache(std::filesystem::path folder, std::filesystem::path rotate_undo_folder);

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& rotate_undo_folder() const { return rotate_undo_folder_; }
    std::filesystem::path file_path(std::string_view key) const;

    // A copy with cacheHit set; the key becomes the most recently used.
    std::optional<PreviewDocument> memory_lookup(const std::string& key);
    // The key's file read back (a failed read is a miss), touched so eviction follows its use,
    // and promoted to memory.
    std::optional<PreviewDocument> disk_lookup(const std::string& key);
    void insert_memory(const std::string& key, PreviewDocument document, std::uint64_t cost);
    // Written under a name of its own and renamed over the key's file, then the folder pruned to
    // `limit` (0: no limit). Failures leave the previous state.
    void store_on_disk(const std::string& key, std::string_view json, std::uint64_t limit);
    // Drops the memory and disk entries whose document path is exactly `path`.
    void invalidate_path(std::string_view path);

    struct MemoryFigures {
        std::uint64_t entries = 0;
        std::uint64_t bytes = 0;
        std::uint64_t cap = kPreviewMemoryBudget;
    };
    MemoryFigures memory_figures() const;
    void clear_memory();

    // How files leave the folder; tests make some stay.
    void set_remove_file(RemoveFile remove) { remove_ = std::move(remove); }
    const RemoveFile& remove_file() const { return remove_; }

private:
    void erase_locked(const std::string& key);

    std::filesystem::path folder_;
    std::filesystem::path rotate_undo_folder_;
    RemoveFile remove_ = remove_cache_file;
    mutable std::mutex mutex_;
    std::deque<std::string> queue_;  // front: least recently used
    std::unordered_map<std::string, std::pair<PreviewDocument, std::uint64_t>> entries_;
    std::uint64_t bytes_ = 0;
};

}  // namespace tervane::preview
