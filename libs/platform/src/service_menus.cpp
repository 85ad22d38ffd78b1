#include "tervane/platform/service_menus.hpp"

#include <algorithm>

#include "tervane/core/file_uri.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

bool takes_item(const std::string& type, const ServiceMenuItem& item, const ContentTypeIsA& is_a) {
    if (type == "all/all") return true;
    if (type == "all/allfiles") return !item.folder;
    if (type.ends_with("/*")) return item.content_type.starts_with(std::string_view(type).substr(0, type.size() - 1));
    return is_a(item.content_type, type);
}

enum class FileCodes { none, one_each, all };

FileCodes file_codes_of(const std::vector<std::string>& words) {
    FileCodes found = FileCodes::none;
    for (const auto& word : words)
        for (std::size_t at = 0; at + 1 < word.size(); ++at) {
            if (word[at] != '%') continue;
            const char code = word[++at];
            if (code == 'F' || code == 'U') return FileCodes::all;
            if (code == 'f' || code == 'u') found = FileCodes::one_each;
        }
    return found;
}

std::string uri_of(const fs::path& item) { return core::path_to_file_uri(item.string()); }

// The arguments of one start: `items` are the files it is given.
std::vector<std::string> expanded_words(const std::vector<std::string>& words, const std::vector<fs::path>& items,
                                        const ServiceMenuAction& action, const fs::path& entry_file) {
    std::vector<std::string> out;
    for (const auto& word : words) {
        if (word == "%F" || word == "%U") {
            for (const auto& item : items) out.push_back(word == "%F" ? item.string() : uri_of(item));
            continue;
        }
        if (word == "%i") {
            if (!action.icon.empty()) out.insert(out.end(), {"--icon", action.icon});
            continue;
        }
        std::string text;
        for (std::size_t at = 0; at < word.size(); ++at) {
            if (word[at] != '%') {
                text.push_back(word[at]);
                continue;
            }
            if (at + 1 == word.size()) break;
            switch (word[++at]) {
                case '%': text.push_back('%'); break;
                case 'f':
                case 'F':
                    if (!items.empty()) text += items.front().string();
                    break;
                case 'u':
                case 'U':
                    if (!items.empty()) text += uri_of(items.front());
                    break;
                case 'c': text += action.name; break;
                case 'k': text += entry_file.string(); break;
                default: break;
            }
        }
        // A word that held only codes with nothing to put in their place goes.
        if (!text.empty() || word.find('%') == std::string::npos) out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

bool service_menu_applies(const ServiceMenuEntry& entry, const std::vector<ServiceMenuItem>& items,
                          const ContentTypeIsA& is_a) {
    if (items.empty()) return false;
    return std::ranges::all_of(items, [&](const ServiceMenuItem& item) {
        return std::ranges::any_of(entry.mime_types,
                                   [&](const std::string& type) { return takes_item(type, item, is_a); });
    });
}

ServiceMenuTree service_menu_tree(const std::vector<const ServiceMenuEntry*>& entries,
                                  const std::function<std::optional<std::string>(const ServiceMenuAction&)>& icon) {
    ServiceMenuTree tree;
    std::uint32_t next_id = 1;
    for (const ServiceMenuEntry* entry : entries) {
        std::vector<ShellVerb> level;
        for (const ServiceMenuAction& action : entry->actions) {
            ShellVerb& verb = level.emplace_back();
            if (action.separator) {
                verb.is_separator = true;
                continue;
            }
            verb.id = next_id++;
            verb.label = action.name;
            verb.canonical = classify_shell_verb(action.name);
            if (icon) verb.icon_data_url = icon(action);
            tree.commands.push_back({verb.id, entry, &action});
        }
        if (std::ranges::none_of(level, [](const ShellVerb& verb) { return !verb.is_separator; })) continue;
        if (entry->submenu) {
            ShellVerb& submenu = tree.verbs.emplace_back();
            submenu.label = *entry->submenu;
            submenu.is_submenu = true;
            submenu.children = std::move(level);
        } else {
            std::ranges::move(level, std::back_inserter(tree.verbs));
        }
    }
    return tree;
}

core::Result<std::vector<ProgramLaunch>> expand_service_exec(const std::vector<std::string>& words,
                                                             const std::vector<fs::path>& items,
                                                             const ServiceMenuAction& action,
                                                             const fs::path& entry_file) {
    // A command whose first word is empty ("" quoted) names no program to start.
    if (words.empty() || words.front().empty())
        return core::fail(core::ErrorCode::Internal, "The service menu command is empty.");
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    const auto launch = [&](const std::vector<fs::path>& given) {
        return ProgramLaunch{words.front(), expanded_words(arguments, given, action, entry_file), std::nullopt};
    };
    std::vector<ProgramLaunch> out;
    switch (file_codes_of(arguments)) {
        case FileCodes::none: out.push_back(launch({})); break;
        case FileCodes::all: out.push_back(launch(items)); break;
        case FileCodes::one_each:
            for (const auto& item : items) out.push_back(launch({item}));
            break;
    }
    return out;
}

}  // namespace tervane::platform
