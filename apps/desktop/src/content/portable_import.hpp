#pragma once
// Taking the tags that travel in an item's tags stream into the store, so tags set on another
// machine appear here. It only adds: a stored tag that the stream lacks stays.

#include <optional>
#include <string>
#include <vector>

#include "content/content_files.hpp"
#include "content/content_keys.hpp"
#include "content/portable_streams.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

// What one item's tags stream holds, read from the disk with no lock held.
struct PortableFind {
    std::string path;
    std::string path_key;
    FileIdentity identity;
    std::vector<PortableTag> tags;
};

// The item's stream and identity; none when it has no stream or the stream names no tag.
std::optional<PortableFind> find_portable_tags(const ContentFiles& files, const std::string& path);

// Lives under the caller's hold of the store's lock, for one batch of finds; its statements are
// prepared once for the batch. A known tag (same id, or same name in ASCII case) is assigned as
// it is; an unknown one is created when its name is valid. A row of the same identity and tag
// whose stored path no longer names this file (it was moved, or the row is a gone file's)
// follows the file to the path read; a hard link's twin keeps its row. Nothing is reported.
class PortableImport {
public:
    PortableImport(core::sqlite::Database& db, const ContentFiles& files, const core::Clock& clock);
    void apply(const PortableFind& found);

private:
    std::optional<std::string> known_or_created_tag(const std::string& id, const std::string& name,
                                                    const std::string& color, std::int64_t now_ms);
    void assign(const PortableFind& found, const std::string& tag_id, std::int64_t now_ms);
    bool row_follows_file(const PortableFind& found, const std::string& stored_path, std::int64_t updated_at) const;

    core::sqlite::Database& db_;
    const ContentFiles& files_;
    const core::Clock& clock_;
    // Absent when they cannot be prepared: that step then gives nothing.
    std::optional<core::sqlite::Statement> known_tag_;
    std::optional<core::sqlite::Statement> stored_assignment_;
};

}  // namespace tervane::desktop
