#include "tervane/platform/platform_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in platform_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::RecentDocument>;
template struct Codec<platform::DesktopEntryStatus>;
template struct Codec<platform::ShellExtensionStatus>;
template struct Codec<platform::DefaultFileManagerStatus>;
template struct Codec<platform::CloudFileStatus>;
template struct Codec<platform::ShellIcon>;
template struct Codec<platform::IconOverlay>;
template struct Codec<platform::ShareResult>;
}  // namespace tervane::core::json
