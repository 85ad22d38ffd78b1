#pragma once
// The desktop's service menus: entries of type Service in kio/servicemenus of the data folders,
// each offering its actions for items of its types. What is portable of them: the records as
// read, their verb tree, the type rule and the expansion of an action's command into the
// programs it starts. Reading the files and the items' types is the Linux body's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/platform/launch_records.hpp"
#include "tervane/platform/shell_verbs.hpp"

namespace tervane::platform {

// An action name in Actions= that stands for a separator.
inline constexpr std::string_view kServiceMenuSeparator = "_SEPARATOR_";

struct ServiceMenuAction {
    std::string name;  // localised
    std::string icon;  // a theme name or an absolute file; may be empty
    std::string exec;  // the Exec value, unescaped
    bool separator = false;
};

struct ServiceMenuEntry {
    std::string desktop_id;
    std::filesystem::path file;
    std::vector<std::string> mime_types;
    std::optional<std::string> submenu;  // X-KDE-Submenu, localised
    std::vector<ServiceMenuAction> actions;
};

// A command of the tree and the action it runs.
struct ServiceMenuCommand {
    std::uint32_t id = 0;
    const ServiceMenuEntry* entry = nullptr;
    const ServiceMenuAction* action = nullptr;
};

struct ServiceMenuTree {
    std::vector<ShellVerb> verbs;
    std::vector<ServiceMenuCommand> commands;
};

// An item as the type rule sees it: its content type, and whether it is a folder.
struct ServiceMenuItem {
    std::string content_type;
    bool folder = false;
};
// Whether a content type is, or derives from, another (GIO's rule on Linux).
using ContentTypeIsA = std::function<bool(const std::string& type, const std::string& ancestor)>;

// A service menu file's text (GKeyFile's format, names in the process's language); none for a
// text that is not one or an entry whose Type is not Service. Actions without a name or a
// command are left out. Read by the Linux body.
std::optional<ServiceMenuEntry> parse_service_menu(std::string_view text, std::string desktop_id,
                                                   std::filesystem::path file);

// Every item is of one of the entry's types: "all/all" takes anything, "all/allfiles" anything
// but a folder, "major/*" every type of that major part, any other type itself and its
// descendants.
bool service_menu_applies(const ServiceMenuEntry& entry, const std::vector<ServiceMenuItem>& items,
                          const ContentTypeIsA& is_a);

// The entries in the order given, their actions in Actions= order, ids from 1. An entry with a
// submenu name gives a submenu (id 0) of its actions; an entry or submenu without actions gives
// nothing. `icon` turns an action's icon into a data URL, or none.
ServiceMenuTree service_menu_tree(const std::vector<const ServiceMenuEntry*>& entries,
                                  const std::function<std::optional<std::string>(const ServiceMenuAction&)>& icon);

// The programs an action starts for the items, its command already split into words. %F and %U
// standing alone become one argument per item (its path, its file URI); %f and %u become one
// item, and then the program starts once per item; %i the "--icon" option with the action's
// icon, %c its name, %k the entry's file, %% a percent sign; every other code is dropped. A
// command without a file code gets no items. INTERNAL when there is no word.
core::Result<std::vector<ProgramLaunch>> expand_service_exec(const std::vector<std::string>& words,
                                                             const std::vector<std::filesystem::path>& items,
                                                             const ServiceMenuAction& action,
                                                             const std::filesystem::path& entry_file);

// The action's command split as the desktop splits an Exec value (quotes and backslashes as a
// POSIX shell reads them, nothing expanded), then expanded. INTERNAL "The service menu command
// could not be read." with the reason for a command that does not split. Split by the Linux body.
core::Result<std::vector<ProgramLaunch>> service_menu_launches(const ServiceMenuAction& action,
                                                               const std::vector<std::filesystem::path>& items,
                                                               const std::filesystem::path& entry_file);

}  // namespace tervane::platform
