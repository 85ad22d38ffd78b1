#include "tervane/platform/drive_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in drive_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::DriveInfo>;
template struct Codec<platform::BootstrapRoot>;
template struct Codec<platform::MountInfo>;
}  // namespace tervane::core::json
