/*
 * Opens a database file and, when that fails, carries on with a database in memory, so the caller
 * gets a working connection whose content is lost at exit. The schema routine runs on each
 * database it tries, except the last resort, which is handed over empty.
 */
#include "tervane/core/database_fallback.hpp"

#include "tervane/core/log.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;
using core::sqlite::GuardedDatabase;

// Fails as a whole if the folder, the open or the schema fails, so a returned file database has
// had its schema applied.
core::Result<std::shared_ptr<GuardedDatabase>> open_file(const fs::path& file, const FallbackTexts& texts,
                                                         SchemaRoutine schema, std::chrono::milliseconds busy) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, texts.folder_error);
        error.detail = ec.message();
        return core::unexpected(std::move(error));
    }
    TRY(auto db, core::sqlite::as_internal(Database::open(file, {.busy_timeout = busy}), texts.database_error));
    auto guarded = std::make_shared<GuardedDatabase>(std::move(db));
    TRY_VOID(schema(*guarded));
    return guarded;
}

}  // namespace

core::Result<std::shared_ptr<GuardedDatabase>> open_with_memory_fallback(const fs::path& file,
                                                                         const FallbackTexts& texts,
                                                                         SchemaRoutine schema,
                                                                         std::chrono::milliseconds busy_timeout) {
    auto opened = open_file(file, texts, schema, busy_timeout);
    if (opened) return opened;
    // The only sign to the user's side that data won't persist, since the returned handle looks
    // the same in both cases.
    core::log_warn(texts.target, texts.warning, {core::log_display("error", core::error_debug_text(opened.error()))});

    if (auto memory = Database::open_memory()) {
        auto guarded = std::make_shared<GuardedDatabase>(std::move(memory).value());
        if (schema(*guarded)) return guarded;
    }
    // Starts from a new database, so nothing of a half-applied schema remains. Callers must expect
    // missing tables here.
    auto bare = Database::open_memory();
    if (!bare) return core::unexpected(core::sqlite::internal_error(kBareMemoryFailure, bare.error()));
    return std::make_shared<GuardedDatabase>(std::move(bare).value());
}

}  // namespace tervane::core
