/*
 * Keeps the undo index, a list of records from oldest to newest, in the store's folder, next to a
 * fingerprint file and possibly a backup for a record. An overwrite passes through three steps:
 * copy the old content aside, write the new content, then record the undo. Recording loads, edits
 * and saves the whole index, so it runs under one process-wide mutex. Records beyond the limit
 * drop off the front, and their files go with them.
 */
#include "tervane/power/undo_store.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

// Also the size of a stack buffer in read_whole_file, so a larger value costs stack on every call.
constexpr std::size_t kReadChunk = 64 * 1024;

fs::path index_path(const UndoStore& store) { return store.folder / kIndexFileName; }

// Picks the paths that the recorded action left behind: new names, created outputs or the written
// target. Another kind, or a replace or join without a target, gives an empty list.
std::vector<std::string> fingerprinted_paths(const UndoRecord& record) {
    std::vector<std::string> paths;
    if (record.kind == kRenameKind)
        for (const auto& pair : record.renames) paths.push_back(pair.to);
    if (record.kind == kRemoveCreatedKind) paths = record.paths;
    if ((record.kind == kReplaceFileKind || record.kind == kJoinKind) && record.target) paths.push_back(*record.target);
    return paths;
}

// A path whose metadata cannot be read is left out instead of failing the record, so the list may
// be shorter than the record's own paths.
core::Result<void> write_fingerprints(const UndoStore& store, const UndoRecord& record) {
    std::vector<ItemFingerprint> prints;
    for (const auto& path : fingerprinted_paths(record))
        if (auto print = fingerprint_of(store.file_system, path)) prints.push_back(std::move(*print));
    return write_file_atomic(store.file_system, fingerprint_path(store, record.id), fingerprints_text(prints));
}

}  // namespace

// Stamps rise strictly within the process even if the clock repeats or steps back: after 100, a
// clock reading of 100 or 90 gives 101, and a reading of 250 gives 250. The process id keeps equal
// stamps of two running processes apart.
std::string undo_id() {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t stamp = epoch_nanoseconds();
    std::uint64_t seen = last.load();
    // Two ids of one nanosecond would share their backup file.
    while (true) {
        const std::uint64_t next = stamp > seen ? stamp : seen + 1;
        // A failed exchange reloads seen with the current value, so the next round computes from
        // that. The weak form may also fail for no reason, which the loop absorbs.
        if (last.compare_exchange_weak(seen, next)) {
            stamp = next;
            break;
        }
    }
    return "p" + std::to_string(::getpid()) + "-" + std::to_string(stamp);
}

// Not recursive: code that already holds it must call record_power_undo_locked, not
// record_power_undo.
std::mutex& undo_index_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Reads until a read returns 0, so short reads are fine and the size need not be known beforehand.
core::Result<std::string> read_whole_file(ops::FileSystem& file_system, const fs::path& file) {
    TRY(auto fd, ops::plain_result(file_system.open_file(file)));
    std::string out;
    char buffer[kReadChunk];
    for (;;) {
        TRY(const std::size_t got, ops::plain_result(file_system.read(fd.get(), buffer, file)));
        if (got == 0) break;
        // Appended by count, because the buffer has no terminator and the data may contain zero
        // bytes.
        out.append(buffer, got);
    }
    return out;
}

// Takes no lock itself. A caller that loads, changes and saves must hold undo_index_mutex across
// all three, or another thread's record could be lost in between.
std::vector<UndoRecord> load_undo_index(const UndoStore& store) {
    auto text = read_whole_file(store.file_system, index_path(store));
    if (!text) return {};
    return parse_index_text(*text);
}

core::Result<void> save_undo_index(const UndoStore& store, const std::vector<UndoRecord>& records) {
    return write_file_atomic(store.file_system, index_path(store), index_text(records));
}

fs::path fingerprint_path(const UndoStore& store, std::string_view id) {
    return store.folder / (std::string(id) + ".state.json");
}

fs::path backup_path(const UndoStore& store, std::string_view id) { return store.folder / (std::string(id) + ".bak"); }

// Best effort: the results are dropped, as a file may already be gone. With owned false only the
// fingerprint file goes, and the backups and part copies stay.
void remove_record_files(const UndoStore& store, const UndoRecord& record, bool owned) {
    auto& file_system = store.file_system;
    (void)file_system.remove_file(fingerprint_path(store, record.id));
    if (!owned) return;
    if (record.backup) (void)file_system.remove_file(*record.backup);
    for (const auto& pair : record.backups) (void)file_system.remove_file(pair.to);
    // A join's part copies live only for its undo; the output holds their bytes.
    if (record.kind == kJoinKind)
        for (const auto& pair : record.renames) (void)file_system.remove_file(pair.to);
}

std::optional<ItemFingerprint> fingerprint_of(ops::FileSystem& file_system, const std::string& path) {
    auto info = file_system.metadata(path);
    if (!info) return std::nullopt;
    // A folder's size and time change with its contents, so both are stored as 0 and the device
    // and inode identify it. For a file, 2 s and 5 ns become 2000000005.
    const bool folder = info->type == ops::ItemType::folder;
    return ItemFingerprint{
        .path = path,
        .device = static_cast<std::uint64_t>(info->device),
        .inode = static_cast<std::uint64_t>(info->inode),
        .size = folder ? 0 : info->size,
        .modified_ns = folder ? 0 : info->modified.tv_sec * 1'000'000'000LL + info->modified.tv_nsec,
        .folder = folder,
    };
}

core::Result<void> record_power_undo(const UndoStore& store, UndoRecord record) {
    std::lock_guard lock(undo_index_mutex());
    return record_power_undo_locked(store, std::move(record));
}

// The order protects the old state: fingerprints are written before the index names the record,
// and files of trimmed records go only after the new index is saved. If the save fails, the old
// index still has its files.
core::Result<void> record_power_undo_locked(const UndoStore& store, UndoRecord record) {
    auto records = load_undo_index(store);
    // Recording a held id again replaces its entry and moves it to the newest end.
    std::erase_if(records, [&](const UndoRecord& held) { return held.id == record.id; });
    TRY_VOID(write_fingerprints(store, record));
    records.push_back(record);
    std::vector<UndoRecord> trimmed;
    while (records.size() > kMaxUndoRecords) {
        trimmed.push_back(std::move(records.front()));
        records.erase(records.begin());
    }
    if (auto saved = save_undo_index(store, records); !saved) {
        (void)store.file_system.remove_file(fingerprint_path(store, record.id));
        return saved;
    }
    for (const auto& old : trimmed) remove_record_files(store, old, true);
    return {};
}

core::Result<std::optional<std::string>> write_output_with_undo(const UndoStore& store, const fs::path& target,
                                                                std::string_view bytes, std::string_view label) {
    return commit_output_with_undo(store, target, label,
                                   [&] { return write_file_atomic(store.file_system, target, bytes); });
}

// Returns the undo id, or an empty optional when the target was new and there is nothing to bring
// back. The write callback does not run if the backup fails, so the target is then untouched.
core::Result<std::optional<std::string>> commit_output_with_undo(const UndoStore& store, const fs::path& target,
                                                                 std::string_view label,
                                                                 const std::function<core::Result<void>()>& write) {
    auto& file_system = store.file_system;
    SeamFileWriter writer(file_system);
    TRY_VOID(writer.create_directories(store.folder));
    const std::string id = undo_id();
    if (!resolves(file_system, target)) {
        TRY_VOID(write());
        return std::optional<std::string>();
    }
    const fs::path backup = backup_path(store, id);
    if (auto copied = replace_with_copy(file_system, target, backup); !copied)
        return core::fail(core::with_location(std::move(copied).error(), target.string()));
    TRY_VOID(write());
    UndoRecord record{.id = id,
                      .kind = std::string(kReplaceFileKind),
                      .label = std::string(label),
                      .created_ms = store.clock.now_epoch_ms(),
                      .target = core::utf8_lossy(target.native()),
                      .backup = core::utf8_lossy(backup.native())};
    // The backup is deleted only once its content is back in the target; if that copy fails, it
    // stays. The caller gets the recording error in either case.
    if (auto recorded = record_power_undo(store, std::move(record)); !recorded) {
        // Without its record the backup could never come back: the old content goes back now.
        if (replace_with_copy(file_system, backup, target)) (void)file_system.remove_file(backup);
        return core::fail(std::move(recorded).error());
    }
    return std::optional<std::string>(id);
}

core::Result<std::string> record_created_outputs(const UndoStore& store, std::vector<std::string> paths,
                                                 std::string_view label) {
    UndoRecord record{.id = undo_id(),
                      .kind = std::string(kRemoveCreatedKind),
                      .label = std::string(label),
                      .created_ms = store.clock.now_epoch_ms(),
                      .paths = std::move(paths)};
    // Copied out first, because the record is moved away on the next line.
    std::string id = record.id;
    TRY_VOID(record_power_undo(store, std::move(record)));
    return id;
}

}  // namespace tervane::power
