#pragma once
// The record a job keeps of one failed step: it names the item, not the error's own location.

#include <optional>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::ops {

JobErrorRecord job_error_record(std::string_view item_path, const core::TervaneError& error,
                                std::optional<std::string_view> destination = std::nullopt);

}  // namespace tervane::ops
