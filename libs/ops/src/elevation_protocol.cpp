/*
 * Defines the two texts that the client and the elevated helper exchange: a JSON spec that
 * describes the work and a log with one JSON object per line. The client writes the spec and reads
 * the log, the helper does the reverse, and both build the file names here. Log lines are read
 * strictly: one that is cut short or lacks a required field yields nothing, which lets the client
 * poll while the helper is still writing.
 */
#include "tervane/ops/elevation_protocol.hpp"

#include <array>

#include "tervane/core/json.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::ops {
namespace {

using core::json::Value;

// The codes a logged error keeps; any other name comes back as INTERNAL.
constexpr std::array kKeptCodes = {
    core::ErrorCode::NotFound,     core::ErrorCode::AccessDenied, core::ErrorCode::AlreadyExists,
    core::ErrorCode::FileInUse,    core::ErrorCode::DiskFull,     core::ErrorCode::Cancelled,
    core::ErrorCode::InvalidInput,
};

// The value must be an object; read_log_line checks that before calling. The pointer is valid only
// as long as the object.
const Value* member(const Value& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> string_member(const Value& object, const char* key) {
    const Value* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// A negative or fractional number is treated as missing, so a byte count cannot wrap.
std::optional<std::uint64_t> unsigned_member(const Value& object, const char* key) {
    const Value* value = member(object, key);
    if (!value || !value->is_number_unsigned()) return std::nullopt;
    return value->get<std::uint64_t>();
}

}  // namespace

// Token "abc" gives spec-abc.json and log-abc.jsonl. The helper rebuilds both names from the token
// in the spec and compares them, so a change here must reach both sides together.
std::string spec_file_name(std::string_view token) { return "spec-" + std::string(token) + ".json"; }
std::string log_file_name(std::string_view token) { return "log-" + std::string(token) + ".jsonl"; }

std::string write_helper_spec(const ElevatedHelperSpec& spec) { return core::json::to_compact(spec); }

core::json::ReadResult<ElevatedHelperSpec> read_helper_spec(std::string_view text) {
    core::json::ParseOptions options;
    // A repeated key is refused, so there is no question of which value the helper would act on.
    options.refuse_duplicate_keys = true;
    return core::json::read_text<ElevatedHelperSpec>(text, options);
}

ElevatedLogLine progress_line(std::uint64_t bytes_done) {
    ElevatedLogLine line;
    line.type = LogLineType::progress;
    line.bytes_done = bytes_done;
    return line;
}

// Nothing is set, so this relies on the default state of ElevatedLogLine being a done line.
ElevatedLogLine done_line() { return {}; }

ElevatedLogLine error_line(const core::TervaneError& error) {
    ElevatedLogLine line;
    line.type = LogLineType::error;
    line.code = std::string(core::error_code_name(error.code));
    line.message = error.message;
    line.detail = error.detail;
    return line;
}

// Writes no newline; the caller appends it. Each case must write the fields that read_log_line
// requires for the same type, or the reader drops the line.
std::string write_log_line(const ElevatedLogLine& line) {
    core::json::TextWriter writer(core::json::TextStyle::compact);
    writer.begin_object();
    writer.key("type");
    writer.string(core::json::enum_name(line.type));
    switch (line.type) {
        case LogLineType::progress:
            writer.key("bytes_done");
            writer.unsigned_integer(line.bytes_done);
            writer.key("bytes_total");
            writer.unsigned_integer(line.bytes_total);
            break;
        case LogLineType::error:
            writer.key("code");
            writer.string(line.code);
            writer.key("message");
            writer.string(line.message);
            // A missing detail is written as null, which the reader treats like an absent key.
            writer.key("detail");
            if (line.detail)
                writer.string(*line.detail);
            else
                writer.null();
            break;
        case LogLineType::done:
        case LogLineType::count: break;
    }
    writer.end_object();
    return writer.take();
}

std::optional<ElevatedLogLine> read_log_line(std::string_view text) {
    auto parsed = core::json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const Value& object = *parsed;
    const auto type_name = string_member(object, "type");
    if (!type_name) return std::nullopt;
    const auto type = core::json::parse_enum<LogLineType>(*type_name);
    if (!type) return std::nullopt;

    ElevatedLogLine line;
    line.type = *type;
    if (line.type == LogLineType::progress) {
        const auto done = unsigned_member(object, "bytes_done");
        const auto total = unsigned_member(object, "bytes_total");
        // Both counts are required, although the client uses only bytes_done.
        if (!done || !total) return std::nullopt;
        line.bytes_done = *done;
        line.bytes_total = *total;
    } else if (line.type == LogLineType::error) {
        auto code = string_member(object, "code");
        auto message = string_member(object, "message");
        if (!code || !message) return std::nullopt;
        line.code = std::move(*code);
        line.message = std::move(*message);
        // Absent and null both mean no detail, but any other type than a string spoils the whole
        // line.
        if (const Value* detail = member(object, "detail"); detail && !detail->is_null()) {
            if (!detail->is_string()) return std::nullopt;
            line.detail = detail->get<std::string>();
        }
    }
    return line;
}

// Unknown names and known codes outside kKeptCodes both come back as Internal, with the message
// kept. The detail in the log line is not an argument here, so it does not reach the resulting
// error.
core::TervaneError error_from_helper_log(std::string_view code, std::string_view message) {
    core::ErrorCode kept = core::ErrorCode::Internal;
    if (const auto named = core::parse_error_code_name(code)) {
        for (const core::ErrorCode candidate : kKeptCodes)
            if (candidate == *named) kept = candidate;
    }
    return core::new_tervane_error(kept, message);
}

}  // namespace tervane::ops

// The codec of the specification record, compiled here once.
namespace tervane::core::json {
template struct Codec<ops::ElevatedHelperSpec>;
}  // namespace tervane::core::json
