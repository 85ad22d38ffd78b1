#include "tervane/platform/launch_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in launch_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::OpenWithApp>;
template struct Codec<platform::TerminalInfo>;
template struct Codec<platform::TerminalLaunch>;
}  // namespace tervane::core::json
