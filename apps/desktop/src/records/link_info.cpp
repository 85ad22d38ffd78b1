/*
 * Writes an optional link as the "link" member of an open JSON object.
 */
#include "records/link_info.hpp"

namespace tervane::desktop {

void serialize_link_field(const std::optional<LinkInfo>& link, core::json::Writer& writer) {
    writer.key("link");
    core::json::write(writer, link);
}

}  // namespace tervane::desktop
