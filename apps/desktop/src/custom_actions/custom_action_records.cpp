#include "custom_actions/custom_action_records.hpp"
#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in custom_action_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::CustomActionList>;
template struct Codec<desktop::ActionsImportResult>;
template struct Codec<desktop::ActionFileHash>;
template struct Codec<desktop::CustomActionRunResult>;
}  // namespace tervane::core::json
