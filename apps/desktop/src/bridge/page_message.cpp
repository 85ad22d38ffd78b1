#include "bridge/page_message.hpp"

namespace tervane::desktop {

core::json::ReadResult<PageMessage> read_page_message(std::string_view text) {
    auto message = core::json::read_text<PageMessage>(text);
    if (!message) return core::unexpected("invalid page message: " + message.error());
    return message;
}

std::string answer_envelope(const Answer& answer) {
    const bool ok = answer.kind == Answer::Kind::resolve;
    return std::string(ok ? R"({"ok":true,"value":)" : R"({"ok":false,"value":)") + answer.json + "}";
}

}  // namespace tervane::desktop
