#pragma once
// Which programs Windows has recorded for a file's extension, as the Open With list. Portable
// over the registry values as read, so Windows-like inputs test it here.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/platform/launch_records.hpp"

namespace tervane::platform {

// One registry key as read: its full path from the root ("HKEY_CLASSES_ROOT\.txt\OpenWithList")
// and its text values in the order the key enumerates them; the default value is named "".
struct RegistryKeyValues {
    std::string key;
    std::vector<std::pair<std::string, std::string>> values;
};
using RegistryView = std::vector<RegistryKeyValues>;

// "default" first; then the programs of the extension's OpenWithList values "a" to "h" (the
// current user's key before the machine's), named by their FriendlyAppName or their file name
// without its trailing ".exe"s, as "exe:<file>"; then the ProgIds of OpenWithProgids in
// enumeration order as "prog:<ProgId>", except those whose name begins with "Shell". An id
// seen before, ignoring ASCII case, is dropped. Only "default" for a name without extension.
std::vector<OpenWithApp> windows_open_with_apps(std::string_view file_path, const RegistryView& registry);

}  // namespace tervane::platform
