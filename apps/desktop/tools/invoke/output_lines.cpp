#include "invoke/output_lines.hpp"

#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::invoke {

namespace json = core::json;

void OutputLines::channel_message(const ChannelMessage& message) {
    std::string line = "{\"channel\":" + json::quote_json_string(std::to_string(message.channel_id)) +
                       ",\"index\":" + std::to_string(message.index);
    line += message.message ? ",\"message\":" + *message.message : std::string(",\"end\":true");
    write_line(line + "}");
}

void OutputLines::answer(const Answer& answer) {
    const std::string_view key = answer.kind == Answer::Kind::resolve ? "resolve" : "reject";
    write_line("{\"" + std::string(key) + "\":" + answer.json + "}");
}

void OutputLines::event(const Event& event) {
    const std::string target = event.target ? json::quote_json_string(*event.target) : "null";
    write_line("{\"event\":" + json::quote_json_string(event.name) + ",\"target\":" + target +
               ",\"payload\":" + event.payload + "}");
}

void OutputLines::write_line(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace tervane::desktop::invoke
