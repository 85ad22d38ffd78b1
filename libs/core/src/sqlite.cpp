/*
 * Wraps SQLite connections, prepared statements and transactions in owning types that report
 * failures as Error values. A Database opens the connection and prepares each Statement, which is
 * bound, stepped and read by column. Cached statements are lent out of the Database and come back
 * to it when their holder is destroyed, so a holder must not outlive its Database. A Transaction
 * rolls back on destruction unless its commit succeeded. SQLite keeps the last error on the
 * connection, so the code reads it before any call that could replace it.
 */
#include "tervane/core/sqlite.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tervane/core/regular_file.hpp"

namespace tervane::core::sqlite {
namespace {

constexpr int kMemoryFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;

Error error_from(sqlite3* db, int code) {
    Error error;
    // With extended result codes on, the low byte holds the primary code: 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5 (SQLITE_BUSY). The is_ checks below compare primary codes
    // and so cover the extended variants too.
    error.code = code & 0xff;
    error.extended_code = db ? sqlite3_extended_errcode(db) : code;
    error.text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return error;
}

}  // namespace

bool Error::is_corruption() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

bool Error::is_busy() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

bool Error::is_disk_full() const { return code == SQLITE_FULL; }

// ---- Statement --------------------------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far would leak if it were overwritten; finalizing null does
        // nothing.
        sqlite3_finalize(statement_);
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

// A moved-from statement holds null, so each handle is finalized once.
Statement::~Statement() { sqlite3_finalize(statement_); }

Error Statement::error_of(int code) const { return error_from(db_, code); }

// Parameter indexes start at 1, unlike the column indexes below, which start at 0.
Result<void> Statement::bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) return unexpected(error_of(rc));
    return {};
}

Result<void> Statement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(statement_, index, value);
    if (rc != SQLITE_OK) return unexpected(error_of(rc));
    return {};
}

Result<void> Statement::bind(int index, std::string_view value) {
    // SQLite binds a null pointer as NULL; an empty view (whose data may be null) is the empty text.
    const char* text = value.data() ? value.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may end before the
    // statement is stepped.
    const int rc = sqlite3_bind_text64(statement_, index, text, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) return unexpected(error_of(rc));
    return {};
}

Result<void> Statement::bind(int index, Null) {
    const int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) return unexpected(error_of(rc));
    return {};
}

Result<bool> Statement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The error is read before the reset, which leaves the statement ready for another run.
    auto error = error_of(rc);
    sqlite3_reset(statement_);
    return unexpected(std::move(error));
}

// Steps to the end and drops any rows, since a statement takes full effect only once it is done.
// The reset afterwards keeps the bindings; after a failure step() has already reset it.
Result<void> Statement::run() {
    for (;;) {
        TRY(bool has_row, step());
        if (!has_row) break;
    }
    reset();
    return {};
}

// The return code only repeats the failure of the last step, which step() has reported.
void Statement::reset() { sqlite3_reset(statement_); }

int Statement::column_count() const { return sqlite3_column_count(statement_); }

bool Statement::column_is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Statement::column_int64(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::column_double(int column) const { return sqlite3_column_double(statement_, column); }

// The text is fetched before its size because fetching may convert the value, and the size has to
// be that of the converted text. Taking the size also keeps embedded zero bytes. NULL reads as an
// empty text; column_optional_text tells the two apart.
std::string Statement::column_text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> Statement::column_optional_text(int column) const {
    // The type is asked before the text is read, as a conversion would make the type unreliable.
    if (column_is_null(column)) return std::nullopt;
    return column_text(column);
}

// ---- Database ---------------------------------------------------------------------------------

Result<Database> Database::open(const std::filesystem::path& path, const OpenOptions& options) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE;
    if (options.create) flags |= SQLITE_OPEN_CREATE;
    // An absolute name, so that a relative "file:…" or ":memory:" is never read as a URI or as memory.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    const std::filesystem::path& name = absolute.empty() ? path : absolute;
    // SQLite would open a FIFO or a device and block on its first read: such a store cannot be opened.
    if (auto regular = refuse_non_regular_file(name); !regular)
        return unexpected(Error{SQLITE_CANTOPEN, SQLITE_CANTOPEN, regular.error().detail.value_or("")});
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a connection even when opening fails: it carries the message, so it is
        // read first and closed after.
        auto error = error_from(db, rc);
        sqlite3_close_v2(db);
        return unexpected(std::move(error));
    }
    sqlite3_extended_result_codes(db, 1);
    // From here on the Database owns the connection, and an early return closes it.
    Database database(db, false);
    // SQLite opens lazily; reading the schema takes the shared lock that every statement needs.
    // Other failures (a damaged file) are left for the statements, which report them as such.
    sqlite3_busy_timeout(db, static_cast<int>(std::min(options.busy_timeout, kOpenBusyProbeTimeout).count()));
    if (auto probe = database.query_text("SELECT count(*) FROM sqlite_master"); !probe && probe.error().is_busy())
        return unexpected(std::move(probe).error());
    // The probe waited no longer than kOpenBusyProbeTimeout; later statements get the full wait.
    // The same value is kept for Transaction::begin, which runs its own retries.
    sqlite3_busy_timeout(db, static_cast<int>(options.busy_timeout.count()));
    database.busy_timeout_ = options.busy_timeout;
    return database;
}

Result<Database> Database::open_memory() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, kMemoryFlags, nullptr);
    if (rc != SQLITE_OK) {
        auto error = error_from(db, rc);
        sqlite3_close_v2(db);
        return unexpected(std::move(error));
    }
    sqlite3_extended_result_codes(db, 1);
    return Database(db, true);
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      memory_(other.memory_),
      busy_timeout_(other.busy_timeout_),
      cache_(std::move(other.cache_)),
      row_change_(std::move(other.row_change_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // Cached statements go before their connection: sqlite3_close_v2 would otherwise keep it
        // open until the last of them is finalized.
        cache_.clear();
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        memory_ = other.memory_;
        busy_timeout_ = other.busy_timeout_;
        cache_ = std::move(other.cache_);
        // The callback lives on the heap, so its address, which the update hook holds, survives
        // the move.
        row_change_ = std::move(other.row_change_);
    }
    return *this;
}

Database::~Database() {
    cache_.clear();
    sqlite3_close_v2(db_);
}

Error Database::error_of(int code) const { return error_from(db_, code); }

Result<void> Database::execute(std::string_view script) {
    // sqlite3_exec needs a terminated text; scripts are short constants.
    const std::string text(script);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        auto error = error_of(rc);
        // The message is allocated by SQLite and has to be freed by it, after the copy is made.
        if (message) error.text = message;
        sqlite3_free(message);
        return unexpected(std::move(error));
    }
    return {};
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed along, so the view needs no terminator. Only the first statement of the
    // text is compiled.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return unexpected(error_of(rc));
    }
    return Statement(db_, statement);
}

Result<CachedStatement> Database::prepare_cached(std::string_view sql) {
    // A hit leaves the cache while it is in use, so a nested request for the same text prepares a
    // second statement instead of disturbing the rows of the first.
    const auto found = std::ranges::find(cache_, sql, &std::pair<std::string, Statement>::first);
    if (found != cache_.end()) {
        CachedStatement taken(*this, std::move(found->first), std::move(found->second));
        cache_.erase(found);
        return taken;
    }
    TRY(auto statement, prepare(sql));
    return CachedStatement(*this, std::string(sql), std::move(statement));
}

void Database::give_back(std::string sql, Statement statement) {
    // The reset ends any read still open, and clearing the bindings keeps old values from reaching
    // the next user.
    sqlite3_reset(statement.statement_);
    sqlite3_clear_bindings(statement.statement_);
    cache_.emplace_front(std::move(sql), std::move(statement));
    // Returned statements enter at the front, so the one dropped is the one unused for longest.
    if (cache_.size() > kStatementCacheCapacity) cache_.pop_back();
}

CachedStatement::~CachedStatement() {
    if (statement_) db_->give_back(std::move(sql_), std::move(*statement_));
}

std::int64_t Database::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

void Database::on_row_change(std::function<void(std::string_view table)> changed) {
    // SQLite keeps only the raw pointer passed below, so row_change_ has to hold the function for
    // as long as the hook is set.
    row_change_ = std::make_unique<std::function<void(std::string_view)>>(std::move(changed));
    sqlite3_update_hook(
        db_,
        [](void* callback, int, const char*, const char* table, sqlite3_int64) {
            (*static_cast<std::function<void(std::string_view)>*>(callback))(table);
        },
        row_change_.get());
}

// ---- Transaction ------------------------------------------------------------------------------

Result<Transaction> Transaction::begin(Database& db, TransactionMode mode) {
    if (mode == TransactionMode::deferred) {
        // A deferred begin takes no lock yet, so there is nothing to wait for; busy can come from
        // a later statement.
        TRY_VOID(db.execute("BEGIN DEFERRED"));
        return Transaction(db);
    }
    // SQLite answers busy without waiting where a wait could deadlock two writers (and while
    // another process recovers the file): the begin is tried again until the busy timeout ends.
    const auto give_up = std::chrono::steady_clock::now() + db.busy_timeout();
    for (;;) {
        auto begun = db.execute("BEGIN IMMEDIATE");
        if (begun) return Transaction(db);
        // The clock is checked after a try, so even a zero timeout gets one attempt. Errors other
        // than busy end the loop at once.
        if (!begun.error().is_busy() || std::chrono::steady_clock::now() >= give_up)
            return unexpected(std::move(begun).error());
        std::this_thread::sleep_for(kBusyRetryPause);
    }
}

Transaction::~Transaction() {
    // A destructor cannot return an error, so the result is dropped.
    if (db_) (void)db_->execute("ROLLBACK");
}

Result<void> Transaction::commit() {
    // If the commit fails, db_ stays set and the destructor still rolls back.
    TRY_VOID(db_->execute("COMMIT"));
    db_ = nullptr;
    return {};
}

TervaneError internal_error(std::string_view message, const Error& error) {
    auto record = new_tervane_error(ErrorCode::Internal, message);
    record.detail = error.text;
    return record;
}

}  // namespace tervane::core::sqlite
