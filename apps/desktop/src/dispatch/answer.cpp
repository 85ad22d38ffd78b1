/*
 * Builds the four kinds of answer; each one carries finished JSON text.
 */
#include "dispatch/answer.hpp"

#include "tervane/core/error_json.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::desktop {

namespace json = core::json;

// The text is stored unchecked, so the caller must pass valid JSON.
Answer resolve_json(std::string compact_json) { return {Answer::Kind::resolve, std::move(compact_json)}; }

Answer resolve_null() { return {Answer::Kind::resolve, "null"}; }

// Quoting turns plain text into a JSON string value.
Answer reject_with_text(std::string_view text) { return {Answer::Kind::reject, json::quote_json_string(text)}; }

Answer reject_with_error(const core::TervaneError& error) {
    return {Answer::Kind::reject, json::to_compact(json::to_value(error))};
}

}  // namespace tervane::desktop
