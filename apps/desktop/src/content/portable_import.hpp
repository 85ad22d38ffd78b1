#pragma once
// Taking the tags that travel in an item's tags stream into the store, so tags set on another
// machine appear here. It only adds: a stored tag that the stream lacks stays.

#include <string>

#include "content/content_files.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

// Under the caller's hold of the store's lock. A known tag (same id, or same name in ASCII case)
// is assigned as it is; an unknown one is created when its name is valid. A row of the same
// identity and tag whose stored path no longer names this file (it was moved, or the row is a
// gone file's) follows the file to `path`; a hard link's twin keeps its row. Nothing is reported.
void import_portable_tags(core::sqlite::Database& db, const ContentFiles& files, const core::Clock& clock,
                          const std::string& path);

}  // namespace tervane::desktop
