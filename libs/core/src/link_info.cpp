#include "tervane/core/link_info.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::core {

void serialize_link_field(const std::optional<LinkInfo>& link, core::json::Writer& writer) {
    writer.key("link");
    core::json::write(writer, link);
}

}  // namespace tervane::core

// The codecs of the records declared in link_info.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<LinkInfo>;
}  // namespace tervane::core::json
