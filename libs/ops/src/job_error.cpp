/*
 * Flattens a TervaneError and the paths it concerns into a JobErrorRecord with its own strings,
 * leaving the destination at its default when none is given.
 */
#include "tervane/ops/job_error.hpp"

namespace tervane::ops {

JobErrorRecord job_error_record(std::string_view item_path, const core::TervaneError& error,
                                std::optional<std::string_view> destination) {
    JobErrorRecord record;
    record.path = std::string(item_path);
    if (destination) record.destination = std::string(*destination);
    record.code = std::string(core::error_code_name(error.code));
    record.message = error.message;
    record.detail = error.detail;
    record.retryable = error.retryable;
    return record;
}

}  // namespace tervane::ops
