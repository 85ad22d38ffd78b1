#pragma once
// Where the background writer puts the lines it takes from the queue.

#include <cstdint>
#include <span>
#include <string>

namespace tervane::desktop {

struct QueuedLine {
    std::int64_t epoch_ms = 0;  // when the event was raised; decides the day's file
    std::string text;           // the formatted line with its line feed
};

class LogLineWriter {
public:
    virtual ~LogLineWriter() = default;
    // Called on the writer thread only. Write errors are not reported: logging carries on.
    virtual void write_lines(std::span<const QueuedLine> lines) = 0;
};

}  // namespace tervane::desktop
