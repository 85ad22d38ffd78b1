/*
 * Turns answers, events and channel messages into single lines of JSON. Payloads arrive already
 * serialized and are spliced in as they are, while names and labels are quoted here. All three
 * paths end in write_line.
 */
#include "invoke/output_lines.hpp"

#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::invoke {

namespace json = core::json;

void OutputLines::channel_message(const ChannelMessage& message) {
    // The channel id is written as a string, the index as a number: {"channel":"7","index":0,...}.
    const std::string head = "{\"channel\":" + json::quote_json_string(std::to_string(message.channel_id)) +
                             ",\"index\":" + std::to_string(message.index);
    // A listing's batches are large: written where they lie rather than copied into one line.
    if (message.message)
        write_line({head, ",\"message\":", *message.message, "}"});
    else
        write_line({head, ",\"end\":true}"});
}

void OutputLines::answer(const Answer& answer) {
    const std::string_view key = answer.kind == Answer::Kind::resolve ? "resolve" : "reject";
    write_line({"{\"", key, "\":", answer.json, "}"});
}

void OutputLines::event(const Event& event) {
    const std::string target = event.target ? json::quote_json_string(*event.target) : "null";
    write_line({"{\"event\":", json::quote_json_string(event.name), ",\"target\":", target,
                ",\"payload\":", event.payload, "}"});
}

void OutputLines::write_line(std::initializer_list<std::string_view> parts) {
    // Held over the parts, the line feed and the flush together, so lines from different threads
    // cannot mix.
    std::lock_guard lock(mutex_);
    for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace tervane::desktop::invoke
