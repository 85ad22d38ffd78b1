#pragma once
// The view-memory commands: each folder's view preferences as an opaque JSON object, keyed by the
// provider and path texts exactly as the caller passes them (nothing trimmed or folded).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "browsing/view_memory_db.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {

// One folder's preferences are a few hundred bytes; the limits keep a faulty page from filling
// the disk.
inline constexpr std::size_t kMaxViewPreferencesBytes = 65536;
inline constexpr std::int64_t kMaxViewMemoryRows = 20000;
inline constexpr std::string_view kViewMemoryDatabaseError = "View memory database error.";

// INVALID_INPUT for a blank provider or path; any failed statement is INTERNAL "View memory
// database error." with the database's text as detail.

// The stored object, or nothing. A stored text that is not a JSON object is deleted.
core::Result<std::optional<core::json::Value>> get_view_memory(ViewMemoryStore& store, const std::string& provider,
                                                               const std::string& path);
// Stores the object as compact text (at most kMaxViewPreferencesBytes) stamped now, and keeps the
// kMaxViewMemoryRows newest rows (by stamp, then by insertion).
core::Result<void> save_view_memory(ViewMemoryStore& store, const core::Clock& clock, const std::string& provider,
                                    const std::string& path, const core::json::Value& prefs);
core::Result<void> remove_view_memory(ViewMemoryStore& store, const std::string& provider, const std::string& path);
core::Result<void> reset_all_view_memory(ViewMemoryStore& store);
// Moves the old path's row onto the new path (whose own row goes in any case), stamped now. True
// when a row moved; false without touching anything when the paths are equal.
core::Result<bool> rename_view_memory(ViewMemoryStore& store, const core::Clock& clock, const std::string& provider,
                                      const std::string& old_path, const std::string& new_path);
// Deletes the rows of provider "local" whose path is not an existing folder (links followed);
// answers how many went.
core::Result<std::int64_t> prune_view_memory(ViewMemoryStore& store);

}  // namespace tervane::desktop
