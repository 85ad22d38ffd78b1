#pragma once
// The human description of an item's kind, from its raw kind and lower-case extension.

#include <optional>
#include <string>
#include <string_view>

#include "browsing/directory_entry.hpp"

namespace tervane::desktop {

struct KindLabel {
    EntryKind kind = EntryKind::file;
    std::string label;

    bool operator==(const KindLabel&) const = default;
};

// A folder is "File folder", a link "Symbolic link"; a file is labelled by its extension.
KindLabel kind_label(EntryKind kind, const std::optional<std::string>& extension);

}  // namespace tervane::desktop
