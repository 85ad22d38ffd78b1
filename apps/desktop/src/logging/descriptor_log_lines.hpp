#pragma once
// Log lines written to an open descriptor (standard error): where the log goes when its folder
// cannot take the day's file.

#include "logging/log_line_writer.hpp"

namespace tervane::desktop {

class DescriptorLogLines final : public LogLineWriter {
public:
    // The descriptor stays the caller's; it is never closed here.
    explicit DescriptorLogLines(int fd) : fd_(fd) {}
    void write_lines(std::span<const QueuedLine> lines) override;

private:
    int fd_;
};

}  // namespace tervane::desktop
