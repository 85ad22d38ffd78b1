#include "records/job_error_record.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in job_error_record.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::JobErrorRecord>;
}  // namespace tervane::core::json
