#pragma once
// What tervane-invoke writes: one JSON object per line on standard output, flushed as
// written, from whichever thread produced it.

#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "dispatch/answer.hpp"
#include "dispatch/channel.hpp"
#include "dispatch/event_hub.hpp"

namespace tervane::desktop::invoke {

class OutputLines {
public:
    explicit OutputLines(std::FILE* out) : out_(out) {}

    // {"channel":"<id>","index":N,"message":VALUE} or {"channel":"<id>","index":N,"end":true}
    void channel_message(const ChannelMessage& message);
    // {"resolve":VALUE} or {"reject":VALUE}
    void answer(const Answer& answer);
    // {"event":NAME,"target":LABEL or null,"payload":VALUE}
    void event(const Event& event);

private:
    // The parts one after another, then a line feed.
    void write_line(std::initializer_list<std::string_view> parts);

    std::FILE* out_;
    std::mutex mutex_;
};

// The calling web view's channel delivery, printed.
class PrintedChannels final : public ChannelSink {
public:
    explicit PrintedChannels(OutputLines& lines) : lines_(lines) {}
    void deliver(const ChannelMessage& message) override { lines_.channel_message(message); }

private:
    OutputLines& lines_;
};

}  // namespace tervane::desktop::invoke
