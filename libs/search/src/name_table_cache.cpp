#include "name_table_cache.hpp"

#include <charconv>

namespace tervane::search::detail {
namespace {

namespace sql = core::sqlite;
using Clock = std::chrono::steady_clock;

// While the index writer is busy (a scan commits every few milliseconds) a table would be
// stale before it was read; reading waits until the files have been still this long.
constexpr std::chrono::milliseconds kStillFor{1000};

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<std::int64_t> data_version(sql::Database& db) {
    auto text = db.query_text("PRAGMA data_version");
    if (!text) return std::nullopt;
    const std::string digits = text->value_or(std::string());
    std::int64_t value = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc()) return std::nullopt;
    return value;
}

NameTableCache::NameTableCache(std::filesystem::path path, NameTableReading reading)
    : path_(std::move(path)), reading_(reading) {}

// The reading thread is asked to stop and joined first (it is the last member).
NameTableCache::~NameTableCache() = default;

void NameTableCache::note_change() {
    generation_.fetch_add(1);
    last_change_ns_.store(now_ns());
}

std::shared_ptr<const NameTable> NameTableCache::current(sql::Database& db) {
    if (reading_ == NameTableReading::never) return nullptr;
    // Another process's commit shows only as a new data version of this connection.
    const auto version = data_version(db);
    if (!version) return nullptr;
    if (data_version_ && *data_version_ != *version) note_change();
    data_version_ = version;

    const std::uint64_t generation = generation_.load();
    std::lock_guard guard(mutex_);
    if (table_ && table_generation_ == generation) return table_;
    table_.reset();  // stale: its memory goes now rather than when a new one is read
    if (reading_ == NameTableReading::at_once) {
        auto loaded = NameTable::load(db, {});
        if (!loaded || !*loaded) return nullptr;
        table_ = std::make_shared<const NameTable>(std::move(**loaded));
        table_generation_ = generation;
        return table_;
    }
    if (!reading_now_ && now_ns() - last_change_ns_.load() >= std::chrono::nanoseconds(kStillFor).count())
        start_reading(generation);
    return nullptr;
}

void NameTableCache::start_reading(std::uint64_t generation) {
    if (!reader_) {
        auto opened = sql::Database::open(path_);
        if (!opened || !opened->execute("PRAGMA query_only = 1")) return;
        reader_ = std::move(opened).value();
    }
    auto snapshot = sql::Transaction::begin(*reader_, sql::TransactionMode::deferred);
    if (!snapshot) return;
    // A read transaction fixes what it sees at its first read. Made here, under the store's
    // lock, it holds every change this process has made and no part of one being made.
    if (!reader_->query_text("SELECT 1 FROM files LIMIT 1")) return;
    if (thread_.joinable()) thread_.join();  // the last reading has ended and only returns
    reading_now_ = true;
    thread_ = std::jthread([this, generation, snapshot = std::move(*snapshot)](const std::stop_token& stop) mutable {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): opened before the thread starts
        auto loaded = NameTable::load(*reader_, stop);
        { const sql::Transaction ended = std::move(snapshot); }
        std::lock_guard guard(mutex_);
        reading_now_ = false;
        if (loaded && *loaded && generation_.load() == generation) {
            table_ = std::make_shared<const NameTable>(std::move(**loaded));
            table_generation_ = generation;
        }
    });
}

}  // namespace tervane::search::detail
