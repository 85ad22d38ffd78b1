#pragma once
// The two files through which the program and its administrator helper talk: the specification
// of the one operation, written by the program and read (then deleted) by the helper, and the
// log of JSON lines that the helper appends to and the program polls. Both lie in the user's
// exchange folder and are named after the exchange's token.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::ops {

inline constexpr std::string_view kElevatedHelperSwitch = "--elevated-helper";

struct ElevatedHelperSpec {
    std::string token;
    std::string kind;  // "copy", "move" or "delete"
    std::string source;
    std::optional<std::string> destination;
    std::string log_path;
    bool preserve_timestamps = false;
    bool verify_copy = false;

    bool operator==(const ElevatedHelperSpec&) const = default;
};

// "spec-<token>.json" and "log-<token>.jsonl".
std::string spec_file_name(std::string_view token);
std::string log_file_name(std::string_view token);

// Compact, keys in table order. A key given twice, a missing required key, a value of the wrong
// type or anything but white space after the object makes a text unreadable.
std::string write_helper_spec(const ElevatedHelperSpec& spec);
core::json::ReadResult<ElevatedHelperSpec> read_helper_spec(std::string_view text);

enum class LogLineType : std::uint8_t { progress, done, error, count };

struct ElevatedLogLine {
    LogLineType type = LogLineType::done;
    std::uint64_t bytes_done = 0;       // progress: bytes copied so far by this run
    std::uint64_t bytes_total = 0;      // progress: never measured, always 0
    std::string code;                   // error: the code's wire name
    std::string message;                // error
    std::optional<std::string> detail;  // error

    bool operator==(const ElevatedLogLine&) const = default;
};

ElevatedLogLine progress_line(std::uint64_t bytes_done);
ElevatedLogLine done_line();
// The error's location is not carried.
ElevatedLogLine error_line(const core::TervaneError& error);

// One compact object, "type" first, without the line feed.
std::string write_log_line(const ElevatedLogLine& line);
// "type" is found wherever it stands; nothing when the line is not a whole log line.
std::optional<ElevatedLogLine> read_log_line(std::string_view text);

// The logged code back as an error: seven names keep their code, every other is INTERNAL; the
// message is kept, detail and location are empty.
core::TervaneError error_from_helper_log(std::string_view code, std::string_view message);

}  // namespace tervane::ops

namespace tervane::core::json {

template <>
struct EnumNames<ops::LogLineType> {
    static constexpr auto names = enum_table<ops::LogLineType, std::string_view>({"progress", "done", "error"});
};

template <>
struct Fields<ops::ElevatedHelperSpec> {
    using T = ops::ElevatedHelperSpec;
    static constexpr std::string_view name = "ElevatedHelperSpec";
    static constexpr auto list = std::tuple{
        field("token", &T::token, required),      field("kind", &T::kind, required),
        field("source", &T::source, required),    field("destination", &T::destination),
        field("logPath", &T::log_path, required), field("preserveTimestamps", &T::preserve_timestamps),
        field("verifyCopy", &T::verify_copy),
    };
};
extern template struct Codec<ops::ElevatedHelperSpec>;

}  // namespace tervane::core::json
