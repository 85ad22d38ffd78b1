#pragma once
// The one way the view-memory and journal databases open: the file with its schema, else an
// in-memory database with the schema, else a bare in-memory database, with a warning whenever
// the file could not be used.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::core {

// The texts of one database's fallback.
struct FallbackTexts {
    std::string_view folder_error;    // the folder of the file could not be created
    std::string_view database_error;  // the file could not be opened
    std::string_view warning;         // logged when the run falls back to memory
    std::string_view target;          // the module that logs it
};

using SchemaRoutine = core::Result<void> (*)(core::sqlite::GuardedDatabase&);

// What ends the process when not even a bare in-memory database opens.
inline constexpr std::string_view kBareMemoryFailure = "in-memory sqlite";

// Fails (with kBareMemoryFailure) only when no database at all can be opened.
core::Result<std::shared_ptr<core::sqlite::GuardedDatabase>> open_with_memory_fallback(
    const std::filesystem::path& file, const FallbackTexts& texts, SchemaRoutine schema,
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout);

}  // namespace tervane::core
