/*
 * Reads the text a page script sends into a PageMessage and wraps an Answer as the text it gets
 * back. Both readers collect repeated keys while parsing and keep those found under args with the
 * message.
 */
#include "bridge/page_message.hpp"

#include "dispatch/call.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

// The largest integer a page script holds exactly.
constexpr std::uint64_t kMaxScriptInteger = (std::uint64_t{1} << 53) - 1;
constexpr std::string_view kInvalidMessage = "invalid page message: ";

}  // namespace

json::ReadResult<PageMessage> read_page_message(std::string_view text) {
    std::vector<json::RepeatedKey> repeats;
    auto message = json::read_text<PageMessage>(text, {.repeated_keys = &repeats});
    if (!message) return core::unexpected(std::string(kInvalidMessage) + message.error());
    message->repeated_keys = repeats_under("args", repeats);
    return message;
}

std::optional<NumberedPageMessage> read_numbered_page_message(std::string_view text) {
    std::vector<json::RepeatedKey> repeats;
    auto tree = json::parse(text, {.repeated_keys = &repeats});
    if (!tree || !tree->is_object() || !tree->contains("id")) return std::nullopt;
    auto id = json::read_unsigned(tree->at("id"), kMaxScriptInteger, "a call number");
    if (!id) return std::nullopt;
    // From here on the call can be answered, so a bad message travels as an error beside its id
    // instead of being dropped.
    auto message = json::read<PageMessage>(*tree);
    if (!message) return NumberedPageMessage{*id, core::unexpected(std::string(kInvalidMessage) + message.error())};
    message->repeated_keys = repeats_under("args", repeats);
    return NumberedPageMessage{*id, std::move(message)};
}

// The json member goes in unquoted and must be JSON already: a resolve holding null gives
// {"ok":true,"value":null}.
std::string answer_envelope(const Answer& answer) {
    const bool ok = answer.kind == Answer::Kind::resolve;
    return std::string(ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)") + answer.json + "}";
}

}  // namespace tervane::desktop

// The codecs of the records declared in page_message.hpp, compiled here once.
namespace tervane::core::json {
// The header's extern declaration stops other units from instantiating this codec, so their
// linking relies on this line.
template struct Codec<desktop::PageMessage>;
}  // namespace tervane::core::json
