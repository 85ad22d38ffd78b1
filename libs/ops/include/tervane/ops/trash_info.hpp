#pragma once
// The metadata file of one Trash entry, "NAME.trashinfo": the group "[Trash Info]" with the
// original location under `Path`, percent-encoded, and the time under `DeletionDate`, written
// YYYY-MM-DDThh:mm:ss in local time as every other program reading the Trash expects.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/clock.hpp"

namespace tervane::ops {

// The two values as written; either may be missing.
struct TrashInfo {
    std::optional<std::string> path;
    std::optional<std::string> deletion_date;

    bool operator==(const TrashInfo&) const = default;
};

// Keys count only inside the "[Trash Info]" group; a repeated key keeps its first value.
TrashInfo parse_trash_info(std::string_view text);

std::string trash_info_text(std::string_view encoded_path, std::string_view deletion_date);

// Every byte but letters, digits and "/-._~:" escaped; absolute and relative paths alike.
std::string encode_trash_path(std::string_view path);
// None when an escape is broken or the result is empty, holds NUL or is not UTF-8.
std::optional<std::string> decode_trash_path(std::string_view text);

// Local time at the clock's offset for that moment, to the second.
std::string format_deletion_date(std::int64_t epoch_ms, const core::Clock& clock);
// The moment a local time names at the clock's offset; none unless the text is exactly of the
// written form with a valid date and time.
std::optional<std::int64_t> parse_deletion_date(std::string_view text, const core::Clock& clock);

}  // namespace tervane::ops
