/*
 * Builds PreviewDocument values and turns them into JSON text and back. The member-by-member work
 * is done by the templates in record_json; what is added here is the run-time choice of a content
 * alternative from its `type` word, which must happen before its members can be read. Both parse
 * functions also require that the text is used up, and hand back the cursor's error as a string.
 */
#include "tervane/preview/preview_document.hpp"

#include <utility>

#include "record_json.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::preview {
namespace {

// Tries the variant's alternatives in order, one instantiation each, against their kType. A match
// leaves `out` holding a fresh alternative for read_members to fill; without one, `out` is
// untouched and the result is false.
template <std::size_t I = 0>
bool emplace_variant(std::string_view word, PreviewContent& out) {
    if constexpr (I == std::variant_size_v<PreviewContent>) {
        return false;
    } else {
        using V = std::variant_alternative_t<I, PreviewContent>;
        if (word == V::kType) {
            out.emplace<I>();
            return true;
        }
        return emplace_variant<I + 1>(word, out);
    }
}

// The `type` member wherever it stands; a copy of the cursor looks ahead so the real one reads
// the object once (the writer puts `type` first, so the look-ahead is one member long).
bool find_type(JsonCursor probe, std::string& word) {
    std::string key;
    while (probe.next_key(key)) {
        if (key == "type") return probe.read_string(word);
        if (!probe.skip_value()) return false;
    }
    return false;
}

}  // namespace

namespace record_json {

bool read_content(JsonCursor& in, PreviewContent& out) {
    if (!in.begin_object()) return false;
    std::string word;
    // The cursor is copied after the opening brace, so the look-ahead starts at the first member.
    // The real cursor has still not passed `type`, which is why read_members is told to skip that
    // key.
    if (!find_type(in, word)) return in.fail("content without a readable `type`");
    if (!emplace_variant(word, out)) return in.fail("unknown variant `" + word + "`");
    return std::visit([&](auto& variant) { return read_members(in, variant, "type"); }, out);
}

}  // namespace record_json

PreviewDocument new_preview_document(PreviewStatus status, std::string kind, std::string path, std::string name) {
    PreviewDocument document;
    document.status = status;
    document.kind = std::move(kind);
    document.path = std::move(path);
    document.name = std::move(name);
    return document;
}

PreviewDocument with_preview_message(PreviewDocument document, std::string message) {
    document.message = std::move(message);
    return document;
}

// Replaces all three together: passing no detail clears one set earlier.
PreviewDocument with_preview_status(PreviewDocument document, PreviewStatus status, std::string_view message,
                                    std::optional<std::string> detail) {
    document.status = status;
    document.message = std::string(message);
    document.detail = std::move(detail);
    return document;
}

std::string preview_error_detail(const core::TervaneError& error) { return error.detail.value_or(error.message); }

// Looks only at the last component: "a.tar.GZ" gives "gz", while ".profile", "name." and "dir.d/"
// give an empty string. The bytes may not be valid UTF-8, so they are repaired before lowering.
std::string lowercase_extension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.empty() || last == "..") return {};
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return core::ascii_lower(core::utf8_lossy(last.substr(dot + 1)));
}

std::string serialize_preview_document(const PreviewDocument& document) {
    std::string out;
    // Most of a large document is one payload string; reserve for it once.
    if (document.content)
        std::visit(
            [&](const auto& content) {
                // Decided at compile time by which payload member the content type has; other
                // types reserve nothing. The extra 4096 bytes are room for the remaining members,
                // and the string simply grows if they need more.
                if constexpr (requires { content.data_url; })
                    out.reserve(content.data_url.size() + 4096);
                else if constexpr (requires { content.data_base64; })
                    out.reserve(content.data_base64.size() + 4096);
            },
            *document.content);
    record_json::write(out, document);
    return out;
}

core::Expected<PreviewDocument, std::string> parse_preview_document(std::string_view text) {
    JsonCursor in(text);
    PreviewDocument document;
    // The at_end test refuses text that follows a complete object.
    if (!record_json::read(in, document) || !in.at_end()) return core::unexpected(in.error());
    return document;
}

core::Expected<PreviewContent, std::string> parse_preview_content(std::string_view object_text) {
    JsonCursor in(object_text);
    PreviewContent content;
    if (!record_json::read_content(in, content) || !in.at_end()) return core::unexpected(in.error());
    return content;
}

}  // namespace tervane::preview

namespace tervane::core::json {

// Makes the generic JSON entry point give the same text as serialize_preview_document.
template <>
std::string to_compact<preview::PreviewDocument>(const preview::PreviewDocument& document) {
    return preview::serialize_preview_document(document);
}

}  // namespace tervane::core::json
