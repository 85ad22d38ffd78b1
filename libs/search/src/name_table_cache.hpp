#pragma once
// Keeps the name table of one index current: any change to the files table, through the
// store's connection or another process's, makes the table held stale, and the next search
// that finds it so has a new one read, on a thread of its own and from a connection of its own
// so that neither searches nor the index writer wait for it. Until it is read, searches take
// the database's way.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "name_table.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search::detail {

// The connection's count of commits by other connections; none when it cannot be read.
std::optional<std::int64_t> data_version(core::sqlite::Database& db);

class NameTableCache {
public:
    NameTableCache(std::filesystem::path path, NameTableReading reading);
    NameTableCache(const NameTableCache&) = delete;
    NameTableCache& operator=(const NameTableCache&) = delete;
    ~NameTableCache();

    // From the connection's row hook: a row of the files table changed.
    void note_change();

    // The table when it holds what `db` holds now, else nothing (and a reading is started when
    // none runs and the files have been still for a moment). Called under the store's lock,
    // inside the caller's read transaction.
    std::shared_ptr<const NameTable> current(core::sqlite::Database& db);

private:
    void start_reading(std::uint64_t generation);

    std::filesystem::path path_;
    NameTableReading reading_;
    std::atomic<std::uint64_t> generation_{1};
    std::atomic<std::int64_t> last_change_ns_{0};
    std::optional<std::int64_t> data_version_;  // the store connection's, under the store's lock

    std::mutex mutex_;  // guards what follows
    std::shared_ptr<const NameTable> table_;
    std::uint64_t table_generation_ = 0;
    bool reading_now_ = false;
    std::optional<core::sqlite::Database> reader_;
    std::jthread thread_;
};

}  // namespace tervane::search::detail
