/*
 * Explicitly instantiates the JSON codecs of the tag and folder customisation records, so that
 * files which see only an extern template declaration, such as the one in
 * folder_customization.hpp, link against the copy made here.
 */
#include "content/folder_customization.hpp"
#include "content/portable_streams.hpp"
#include "content/tag_assignment.hpp"
#include "content/tag_transfer.hpp"
#include "content/tagged_items.hpp"
#include "tervane/core/json_record_codec.hpp"

// The codecs of the content store's records, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::FolderCustomization>;
template struct Codec<desktop::PortableTag>;
template struct Codec<desktop::PortableTagsDocument>;
template struct Codec<desktop::TaggedItem>;
template struct Codec<desktop::TagChangeItem>;
template struct Codec<desktop::TagChangeRecord>;
template struct Codec<desktop::SetTagsResult>;
template struct Codec<desktop::TagTransferSummary>;
}  // namespace tervane::core::json
