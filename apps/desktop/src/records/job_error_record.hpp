#pragma once
// The failure of one item of an operation job. The code is kept as its wire name: readers of
// a job compare it by name, and a job read back from the journal must keep whatever it held.

#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct JobErrorRecord {
    std::string path;  // empty for the error that ended a whole run
    std::optional<std::string> destination;
    std::string code;  // an error code name, e.g. "ACCESS_DENIED"
    std::string message;
    std::optional<std::string> detail;
    bool retryable = false;

    bool operator==(const JobErrorRecord&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::JobErrorRecord> {
    using T = desktop::JobErrorRecord;
    static constexpr std::string_view name = "JobErrorRecord";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("destination", &T::destination, omit_empty),
        field("code", &T::code, required),
        field("message", &T::message, required),
        field("detail", &T::detail, omit_empty),
        field("retryable", &T::retryable, required),
    };
};
extern template struct Codec<desktop::JobErrorRecord>;

}  // namespace tervane::core::json
