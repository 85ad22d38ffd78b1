#include "tervane/platform/windows_open_with.hpp"

#include <optional>
#include <set>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kUserFileExts =
    R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\)";
constexpr std::string_view kClassesRoot = R"(HKEY_CLASSES_ROOT\)";
constexpr std::string_view kListLetters = "abcdefgh";
// The enumeration stops after this index at the latest.
constexpr std::size_t kMaxProgIds = 257;

const RegistryKeyValues* find_key(const RegistryView& registry, std::string_view key) {
    for (const auto& entry : registry)
        if (core::equals_ascii_ignore_case(entry.key, key)) return &entry;
    return nullptr;
}

// Trimmed text; an empty value counts as none. Value names ignore case, as the registry does.
std::optional<std::string> read_text(const RegistryView& registry, std::string_view key, std::string_view value) {
    const RegistryKeyValues* found = find_key(registry, key);
    if (found == nullptr) return std::nullopt;
    for (const auto& [name, data] : found->values) {
        if (!core::equals_ascii_ignore_case(name, value)) continue;
        const std::string_view trimmed = core::trim_blanks(data);
        if (trimmed.empty()) return std::nullopt;
        return std::string(trimmed);
    }
    return std::nullopt;
}

std::optional<std::string> lower_extension(std::string_view file_path) {
    const std::size_t slash = file_path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? file_path : file_path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return core::ascii_lower(name.substr(dot + 1));
}

std::string without_exe_suffixes(std::string name) {
    while (name.size() >= 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
    return name;
}

class OpenWithList {
public:
    OpenWithList() { apps_.push_back({"default", "Default app", true}); }

    void add(std::string id, std::string name) {
        if (seen_.insert(core::ascii_lower(id)).second) apps_.push_back({std::move(id), std::move(name), false});
    }
    std::vector<OpenWithApp> take() { return std::move(apps_); }

private:
    std::vector<OpenWithApp> apps_;
    std::set<std::string> seen_;
};

}  // namespace

std::vector<OpenWithApp> windows_open_with_apps(std::string_view file_path, const RegistryView& registry) {
    OpenWithList list;
    const auto extension = lower_extension(file_path);
    if (!extension) return list.take();
    const std::string dotted = "." + *extension;
    const std::string user_key = std::string(kUserFileExts) + dotted;
    const std::string machine_key = std::string(kClassesRoot) + dotted;

    for (const std::string& root : {user_key, machine_key})
        for (const char letter : kListLetters)
            if (auto program = read_text(registry, root + R"(\OpenWithList)", std::string(1, letter))) {
                auto friendly = read_text(registry, std::string(kClassesRoot) + R"(Applications\)" + *program,
                                          "FriendlyAppName");
                list.add("exe:" + *program, friendly ? *friendly : without_exe_suffixes(*program));
            }

    for (const std::string& root : {user_key, machine_key}) {
        const RegistryKeyValues* progids = find_key(registry, root + R"(\OpenWithProgids)");
        if (progids == nullptr) continue;
        std::size_t enumerated = 0;
        for (const auto& [progid, data] : progids->values) {
            if (enumerated++ == kMaxProgIds) break;
            if (progid.empty()) continue;
            const std::string key = std::string(kClassesRoot) + progid;
            auto name = read_text(registry, key + R"(\shell\open)", "FriendlyAppName");
            if (!name) name = read_text(registry, key, "");
            if (!name) name = progid;
            if (name->starts_with("Shell")) continue;
            list.add("prog:" + progid, *name);
        }
    }
    return list.take();
}

}  // namespace tervane::platform
