/*
 * Turns undo records and item fingerprints into JSON text and back. Both readers check for valid
 * UTF-8 before they parse, and both refuse repeated keys. They differ on failure: the index reader
 * answers damaged text with an empty list, while the fingerprint reader answers with no value, so
 * its caller can tell damage from a list that is really empty.
 */
#include "tervane/power/undo_records.hpp"

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<power::RenamePair>;
template struct Codec<power::UndoRecord>;
template struct Codec<power::UndoIndex>;
template struct Codec<power::ItemFingerprint>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace json = core::json;

namespace {

// A repeated key is refused: two `records` keys must not let one silently win.
json::ParseOptions strict_options() {
    json::ParseOptions options;
    options.refuse_duplicate_keys = true;
    return options;
}

}  // namespace

std::string index_text(const std::vector<UndoRecord>& records) { return json::to_pretty(UndoIndex{records}); }

std::vector<UndoRecord> parse_index_text(std::string_view text) {
    if (!core::is_valid_utf8(text)) return {};
    auto index = json::read_text<UndoIndex>(text, strict_options());
    if (!index) return {};
    return std::move(index).value().records;
}

// Writes a bare array at the top level, whereas the index wraps its list in an object.
std::string fingerprints_text(const std::vector<ItemFingerprint>& prints) { return json::to_compact(prints); }

std::optional<std::vector<ItemFingerprint>> parse_fingerprints_text(std::string_view text) {
    if (!core::is_valid_utf8(text)) return std::nullopt;
    auto prints = json::read_text<std::vector<ItemFingerprint>>(text, strict_options());
    if (!prints) return std::nullopt;
    return std::move(prints).value();
}

}  // namespace tervane::power
