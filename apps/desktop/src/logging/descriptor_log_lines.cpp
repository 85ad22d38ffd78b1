#include "logging/descriptor_log_lines.hpp"

#include <string>

#include "tervane/core/file_descriptor.hpp"

namespace tervane::desktop {

void DescriptorLogLines::write_lines(std::span<const QueuedLine> lines) {
    std::string text;
    for (const auto& line : lines) text += line.text;
    // A write error loses the lines; logging carries on.
    (void)core::write_all(fd_, text);
}

}  // namespace tervane::desktop
