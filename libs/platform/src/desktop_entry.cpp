/*
 * Builds the text of two desktop files for the Tervane launcher and the folder context menu, and
 * holds the launcher's icon; the functions return text and write nothing to disk. Both builders
 * first turn the executable path into an Exec word with desktop_exec_argument, then append options
 * and field codes to it, so quoting happens before the pieces are joined. add_action writes the
 * group behind each name in the Actions key.
 */
#include "tervane/platform/desktop_entry.hpp"

#include <algorithm>
#include <array>

namespace tervane::platform {
namespace {

struct FolderTask {
    std::string_view id;
    std::string_view title;
};

constexpr std::array kFolderTasks = {
    FolderTask{"home", "Open Home"},           FolderTask{"desktop", "Open Desktop"},
    FolderTask{"documents", "Open Documents"}, FolderTask{"downloads", "Open Downloads"},
    FolderTask{"pictures", "Open Pictures"},
};

// A folder in the Tervane blue; drawn for the launcher, nothing else uses it.
constexpr std::string_view kIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<path d="M6 14a4 4 0 0 1 4-4h14l6 6h24a4 4 0 0 1 4 4v30a4 4 0 0 1-4 4H10a4 4 0 0 1-4-4z" fill="#1d5fbf"/>)"
    R"(<path d="M6 24h52v26a4 4 0 0 1-4 4H10a4 4 0 0 1-4-4z" fill="#3b82f6"/>)"
    "</svg>\n";

// Appends one action group. The exec string goes in as it is, so callers must have quoted its
// arguments already, and the text must end with a newline for the blank line to come out.
void add_action(std::string& text, std::string_view id, std::string_view name, const std::string& exec) {
    text += "\n[Desktop Action ";
    text += id;
    text += "]\nName=";
    text += name;
    text += "\nExec=" + exec + "\n";
}

}  // namespace

// Two layers of escaping are undone by the reader: first the string escapes of the file, then the
// quoting of Exec. A dollar sign therefore gets two backslashes, which the first layer reduces to
// the one that escapes it, and a backslash becomes four. A percent sign is doubled because a
// single one starts a field code.
std::string desktop_exec_quoted(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$')
            quoted.append("\\\\").push_back(c);
        else if (c == '\\')
            quoted.append("\\\\\\\\");
        else if (c == '%')
            quoted.append("%%");
        else
            quoted.push_back(c);
    }
    return quoted + "\"";
}

std::string desktop_exec_argument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument must be quoted too, or it would vanish from the command line. A path such
    // as /opt/50% needs no quotes but still becomes /opt/50%%.
    if (argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos)
        return desktop_exec_quoted(argument);
    std::string out;
    for (const char c : argument) {
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    return out;
}

std::string desktop_entry_text(std::string_view executable, const std::vector<core::StandardLocation>& folders) {
    const std::string program = desktop_exec_argument(executable);
    struct Action {
        std::string id;
        std::string name;
        std::string exec;
    };
    std::vector<Action> actions = {{"new-window", "New Window", program + " --new-window"},
                                   {"new-tab", "New Tab", program + " --new-tab"}};
    for (const auto& task : kFolderTasks) {
        const auto found = std::ranges::find(folders, task.id, &core::StandardLocation::id);
        // A folder that the system doesn't report, or reports without a path, gets no action.
        if (found != folders.end() && !found->path.empty())
            actions.push_back(
                {std::string(task.id), std::string(task.title), program + " " + desktop_exec_argument(found->path)});
    }
    actions.push_back({"settings", "Settings", program + " --settings"});

    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tervane\n"
        "GenericName=File Manager\n"
        "Comment=Browse and manage your files\n"
        "Exec=" +
        program +
        " %U\n"
        "Icon=" +
        std::string(kDesktopIconName) +
        "\n"
        "Terminal=false\n"
        "Categories=System;FileTools;FileManager;\n"
        "MimeType=inode/directory;\n"
        "StartupNotify=true\n"
        "Actions=";
    // The key and the groups below come from the same vector, so every listed id has its group, in
    // the same order.
    for (const auto& action : actions) text += action.id + ";";
    text += "\n";
    for (const auto& action : actions) add_action(text, action.id, action.name, action.exec);
    return text;
}

std::string folder_service_menu_text(std::string_view executable) {
    const std::string program = desktop_exec_argument(executable);
    std::string text =
        "[Desktop Entry]\n"
        "Type=Service\n"
        "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
        "MimeType=inode/directory;\n"
        "Actions=open;open-new-tab;open-new-window;\n";
    add_action(text, "open", "Open in Tervane", program + " %f");
    add_action(text, "open-new-tab", "Open in new tab", program + " %f --new-tab");
    add_action(text, "open-new-window", "Open in new window", program + " %f --new-window");
    return text;
}

std::string_view desktop_icon_svg() { return kIconSvg; }

}  // namespace tervane::platform
