#pragma once
// How tag and comment changes reach the search index's copy of them. The tag and comment
// commands call it after they have released the store's lock, never under it, since its work
// reads the store again. Until the index takes part it does nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::desktop {

class ContentIndexSync {
public:
    virtual ~ContentIndexSync() = default;
    // Every indexed item whose tags name `previous` names `next` instead.
    virtual void rename_tag_in_index(std::string_view previous, std::string_view next) = 0;
    // These paths' tags and comments are read from the store again; nothing for an empty list.
    virtual void sync_tags_to_index(const std::vector<std::string>& paths) = 0;
    // Every indexed item's tags and comments are read from the store again.
    virtual void resync_index_tags() = 0;
};

// The follow-ups of a run without a search index: each does nothing.
std::shared_ptr<ContentIndexSync> idle_content_index_sync();

}  // namespace tervane::desktop
