/*
 * Supplies a stateless sync whose calls return at once, so callers can report changes through the
 * interface without testing whether an index exists.
 */
#include "content/content_index_sync.hpp"

namespace tervane::desktop {
namespace {

class IdleContentIndexSync final : public ContentIndexSync {
public:
    void rename_tag_in_index(std::string_view, std::string_view) override {}
    void sync_tags_to_index(const std::vector<std::string>&) override {}
    void resync_index_tags() override {}
};

}  // namespace

std::shared_ptr<ContentIndexSync> idle_content_index_sync() { return std::make_shared<IdleContentIndexSync>(); }

}  // namespace tervane::desktop
