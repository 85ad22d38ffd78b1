#pragma once
// Taking the tags that travel in an item's tags stream into the store, so tags set on another
// machine appear here. It only adds: a stored tag that the stream lacks stays.

#include <optional>
#include <string>

#include "content/content_files.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

// Lives under the caller's hold of the store's lock, for one batch of paths; its statements are
// prepared once for the batch. A known tag (same id, or same name in ASCII case) is assigned as
// it is; an unknown one is created when its name is valid. A row of the same identity and tag
// whose stored path no longer names this file (it was moved, or the row is a gone file's)
// follows the file to the path read; a hard link's twin keeps its row. Nothing is reported.
class PortableImport {
public:
    PortableImport(core::sqlite::Database& db, const ContentFiles& files, const core::Clock& clock);
    void import_path(const std::string& path);

private:
    struct Target;
    std::optional<std::string> known_or_created_tag(const std::string& id, const std::string& name,
                                                    const std::string& color, std::int64_t now_ms);
    void assign(const Target& target, const std::string& tag_id);
    bool row_follows_file(const Target& target, const std::string& stored_path, std::int64_t updated_at) const;

    core::sqlite::Database& db_;
    const ContentFiles& files_;
    const core::Clock& clock_;
    // Absent when they cannot be prepared: that step then gives nothing.
    std::optional<core::sqlite::Statement> known_tag_;
    std::optional<core::sqlite::Statement> stored_assignment_;
};

}  // namespace tervane::desktop
