#pragma once
// Channels: a command streams messages to the web view that called it, before it answers.
// The page names a channel in the arguments as "__CHANNEL__:<id>"; every message carries an
// index from 0 up so the page can restore their order, and an end marker follows the last.
// Delivery belongs to the host (a window system, a test server, the invoke tool), which
// hands each call the sink of its calling web view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kChannelReferencePrefix = "__CHANNEL__:";

struct ChannelMessage {
    std::uint32_t channel_id = 0;
    std::uint64_t index = 0;
    // The message as compact JSON; absent for the end marker.
    std::optional<std::string> message;

    bool operator==(const ChannelMessage&) const = default;
};

// The host's delivery to one web view. Called from any thread, one message at a time per
// channel, in index order.
class ChannelSink {
public:
    virtual ~ChannelSink() = default;
    virtual void deliver(const ChannelMessage& message) = 0;
};

// A handle on one channel. Copies share the index sequence; the end marker is sent once,
// when the last copy goes away, so a handler that simply returns has ended its channel
// before its answer is sent.
class Channel {
public:
    Channel(std::shared_ptr<ChannelSink> sink, std::uint32_t id);

    std::uint32_t id() const;
    // Sends one message given as compact JSON text.
    void send_json(std::string compact_json);

    template <class T>
    void send(const T& message) {
        send_json(core::json::to_compact(message));
    }

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A channel as the arguments name it: "__CHANNEL__:<id>".
struct ChannelReference {
    std::uint32_t id = 0;

    bool operator==(const ChannelReference&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Codec<desktop::ChannelReference> {
    static ReadResult<desktop::ChannelReference> read(const Value& value);
    static void write(Writer& writer, const desktop::ChannelReference& reference);
};

}  // namespace tervane::core::json
