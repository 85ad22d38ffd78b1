#pragma once
// A thin owner of SQLite connections, statements and transactions. Every value reaches SQL
// through a bound parameter; statement texts are constants of the program, never built from
// input. Errors keep SQLite's result code so callers can tell a damaged file from a busy one.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tervane::core::sqlite {

struct Error {
    int code = 0;           // the primary result code (SQLITE_BUSY, SQLITE_CORRUPT, ...)
    int extended_code = 0;  // the extended result code (SQLITE_IOERR_READ, ...)
    std::string text;       // SQLite's own message

    // The file is damaged or is not a database at all.
    bool is_corruption() const;
    // Another connection holds a lock that did not clear within the busy timeout.
    bool is_busy() const;
    // The disk (or the file's size limit) left no room for the write.
    bool is_disk_full() const;
    bool operator==(const Error&) const = default;
};

template <class T>
using Result = Expected<T, Error>;

// How long a statement waits for another connection's lock before it fails as busy.
inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

// How long the open waits for another connection's lock before it gives up on the file. One
// probe at open replaces the busy wait of every later statement, so a file held by another
// process is reported at once instead of stalling each statement for the busy timeout.
inline constexpr std::chrono::milliseconds kOpenBusyProbeTimeout{1000};

struct OpenOptions {
    std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout;
    // Create the file when it does not exist.
    bool create = true;
};

// A NULL parameter.
struct Null {};
inline constexpr Null null{};

class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as ?1, ?2, ... in the statement text.
    Result<void> bind(int index, std::int64_t value);
    Result<void> bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Result<void> bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Result<void> bind(int index, double value);
    Result<void> bind(int index, std::string_view value);
    Result<void> bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Result<void> bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Result<void> bind(int index, Null);
    template <class T>
    Result<void> bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, null);
    }

    // Binds the arguments to ?1, ?2, ... in order.
    template <class... Args>
    Result<void> bind_all(const Args&... args) {
        int index = 0;
        Result<void> result;
        ((result = result ? bind(++index, args) : result), ...);
        return result;
    }

    // True when a row is ready to be read, false when the statement has finished.
    Result<bool> step();
    // Steps to the end, ignoring rows.
    Result<void> run();
    // Makes the statement ready to run again; bindings stay.
    void reset();

    int column_count() const;
    bool column_is_null(int column) const;
    std::int64_t column_int64(int column) const;
    double column_double(int column) const;
    // The column as text ("" for NULL).
    std::string column_text(int column) const;
    std::optional<std::string> column_optional_text(int column) const;

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    Error error_of(int code) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

class Database;

// A statement its database keeps between uses: taken out of the database's cache for as long as
// this lives, and given back (reset, bindings cleared) when it goes. The database must outlive it.
class CachedStatement {
public:
    CachedStatement(CachedStatement&& other) noexcept
        : db_(other.db_), sql_(std::move(other.sql_)), statement_(std::exchange(other.statement_, std::nullopt)) {}
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    // Only a moved-from holder is empty, and it is never used again.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    Statement& operator*() { return *statement_; }
    Statement* operator->() { return &*statement_; }
    // NOLINTEND(bugprone-unchecked-optional-access)

private:
    friend class Database;
    CachedStatement(Database& db, std::string sql, Statement statement)
        : db_(&db), sql_(std::move(sql)), statement_(std::move(statement)) {}

    Database* db_;
    std::string sql_;
    std::optional<Statement> statement_;
};

// Statements a database keeps prepared at once; the least recently used one goes first.
inline constexpr std::size_t kStatementCacheCapacity = 16;

class Database {
public:
    // Fails as busy when another connection's lock keeps the file from being read (waiting at
    // most kOpenBusyProbeTimeout, or the busy timeout when that is shorter).
    static Result<Database> open(const std::filesystem::path& path, const OpenOptions& options = {});
    // A private database that lives in memory until the connection closes.
    static Result<Database> open_memory();

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs several semicolon-separated statements that take no parameters.
    Result<void> execute(std::string_view script);
    Result<Statement> prepare(std::string_view sql);
    // The same statement for the same text, prepared once and kept across uses: for statements a
    // loop runs again and again (a listing's lookups per batch), whose parsing would cost more
    // than their running.
    Result<CachedStatement> prepare_cached(std::string_view sql);

    // Prepares, binds and runs a statement that returns no rows.
    template <class... Args>
    Result<void> run(std::string_view sql, const Args&... args) {
        TRY(auto statement, prepare(sql));
        TRY_VOID(statement.bind_all(args...));
        return statement.run();
    }

    // The first column of the first row as text, or nullopt when there is no row.
    template <class... Args>
    Result<std::optional<std::string>> query_text(std::string_view sql, const Args&... args) {
        TRY(auto statement, prepare(sql));
        TRY_VOID(statement.bind_all(args...));
        TRY(bool has_row, statement.step());
        if (!has_row) return std::optional<std::string>{};
        return std::optional<std::string>{statement.column_text(0)};
    }

    std::int64_t changes() const;
    // Calls `changed(table)` for every row an INSERT, UPDATE or DELETE through this connection
    // changes, as it changes and before it commits (a DELETE of a whole table may empty it at
    // once without a call). Replaces the callback given before.
    void on_row_change(std::function<void(std::string_view table)> changed);
    // The rowid of the latest successful INSERT on this connection.
    std::int64_t last_insert_rowid() const;
    bool is_memory() const { return memory_; }
    // How long a statement waits out another connection's lock (0 for a database in memory).
    std::chrono::milliseconds busy_timeout() const { return busy_timeout_; }
    sqlite3* handle() const { return db_; }

private:
    friend class CachedStatement;
    Database(sqlite3* db, bool memory) : db_(db), memory_(memory) {}
    Error error_of(int code) const;
    void give_back(std::string sql, Statement statement);

    sqlite3* db_ = nullptr;
    bool memory_ = false;
    std::chrono::milliseconds busy_timeout_{0};
    std::list<std::pair<std::string, Statement>> cache_;  // most recently used first
    // Held apart so that SQLite's pointer to it stays valid when the database is moved.
    std::unique_ptr<std::function<void(std::string_view)>> row_change_;
};

// A connection shared between threads: each use holds the mutex for the statements it runs
// and releases it before any slow work.
class GuardedDatabase {
public:
    class Lock {
    public:
        Database& db() { return *db_; }
        Database* operator->() { return db_; }

    private:
        friend class GuardedDatabase;
        Lock(std::mutex& mutex, Database& db) : lock_(mutex), db_(&db) {}
        std::unique_lock<std::mutex> lock_;
        Database* db_;
    };

    explicit GuardedDatabase(Database db) : db_(std::move(db)) {}
    Lock lock() { return Lock(mutex_, db_); }

private:
    std::mutex mutex_;
    Database db_;
};

enum class TransactionMode { deferred, immediate };

// The pause between two tries of a writer's begin that found the file busy.
inline constexpr std::chrono::milliseconds kBusyRetryPause{10};

// Rolls back on destruction unless committed.
class Transaction {
public:
    static Result<Transaction> begin(Database& db, TransactionMode mode = TransactionMode::immediate);
    Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

    Result<void> commit();

private:
    explicit Transaction(Database& db) : db_(&db) {}
    Database* db_;
};

// An INTERNAL error record with the given user message and SQLite's text as its detail.
TervaneError internal_error(std::string_view message, const Error& error);

// The same result with a SQLite failure turned into internal_error(message, ...).
template <class T>
core::Result<T> as_internal(Result<T> result, std::string_view message) {
    if (!result) return unexpected(internal_error(message, result.error()));
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(result).value();
}

}  // namespace tervane::core::sqlite
