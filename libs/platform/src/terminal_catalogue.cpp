/*
 * Builds the list of terminals for Linux, picks one from it, and gives the command-line options
 * each kind takes. The catalogue holds the known programs first, found or not, and then the
 * desktop's other terminals. The kind stored in an entry is what the two option functions expect,
 * and choose_terminal returns a pointer into the catalogue it was given.
 */
#include "tervane/platform/terminal_catalogue.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

struct KnownTerminal {
    std::string_view id;
    std::string_view name;
};

// The order counts: without a preferred entry, choose_terminal takes the first available one, so
// konsole wins over xterm when both are found.
constexpr KnownTerminal kKnownTerminals[] = {
    {"x-terminal-emulator", "Default Terminal"},
    {"gnome-terminal", "GNOME Terminal"},
    {"konsole", "Konsole"},
    {"xfce4-terminal", "Xfce Terminal"},
    {"kitty", "kitty"},
    {"alacritty", "Alacritty"},
    {"foot", "foot"},
    {"xterm", "XTerm"},
};
constexpr std::string_view kPreferredWhenFound = "x-terminal-emulator";

bool is_known_program(std::string_view executable) {
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // text. "/usr/bin/kitty" becomes "kitty".
    const std::string_view name = std::string_view(executable).substr(executable.find_last_of('/') + 1);
    for (const auto& known : kKnownTerminals)
        if (known.id == name) return true;
    return false;
}

}  // namespace

std::vector<TerminalInfo> linux_terminal_catalogue(const ProgramLookup& find,
                                                   const std::vector<DesktopTerminal>& desktop_terminals) {
    std::vector<TerminalInfo> out;
    for (const auto& known : kKnownTerminals) {
        TerminalInfo entry{std::string(known.id), std::string(known.name), std::string(known.id), false, false, {}};
        if (auto found = find(known.id)) {
            entry.available = true;
            entry.preferred = known.id == kPreferredWhenFound;
            entry.path = found->string();
        }
        out.push_back(std::move(entry));
    }
    for (const auto& terminal : desktop_terminals) {
        // Known programs already have an entry from the first loop, so a desktop entry for one
        // would list it twice.
        if (is_known_program(terminal.executable)) continue;
        const std::string id = std::string(kDesktopAppPrefix) + terminal.desktop_id;
        bool listed = false;
        // Of several desktop entries with the same id, the first stays.
        for (const auto& entry : out) listed = listed || entry.id == id;
        if (!listed)
            out.push_back({id, terminal.name, std::string(kDesktopTerminalKind), true, false, terminal.executable});
    }
    return out;
}

const TerminalInfo* choose_terminal(const std::vector<TerminalInfo>& catalogue, std::string_view override_text) {
    if (!override_text.empty()) {
        // The first entry matching by id, kind or name decides. If it is not available the answer
        // is null, with no fallback to another terminal.
        for (const auto& entry : catalogue)
            if (core::equals_ascii_ignore_case(entry.id, override_text) ||
                core::equals_ascii_ignore_case(entry.kind, override_text) ||
                core::equals_ascii_ignore_case(entry.name, override_text))
                return entry.available ? &entry : nullptr;
        return nullptr;
    }
    for (const auto& entry : catalogue)
        if (entry.available && entry.preferred) return &entry;
    for (const auto& entry : catalogue)
        if (entry.available) return &entry;
    return nullptr;
}

std::vector<std::string> linux_terminal_arguments(std::string_view kind, const std::string& folder) {
    if (kind == "gnome-terminal" || kind == "xfce4-terminal" || kind == "foot")
        return {"--working-directory=" + folder};
    if (kind == "konsole") return {"--workdir", folder};
    if (kind == "kitty") return {"--directory", folder};
    if (kind == "alacritty") return {"--working-directory", folder};
    // Kinds without a folder option here, such as xterm, get no arguments, so the folder is not
    // passed on.
    return {};
}

std::optional<std::string_view> linux_terminal_execute_option(std::string_view kind) {
    if (kind == "x-terminal-emulator" || kind == "konsole" || kind == "alacritty" || kind == "xterm") return "-e";
    if (kind == "gnome-terminal" || kind == "kitty" || kind == "foot") return "--";
    if (kind == "xfce4-terminal") return "-x";
    // No value means the kind has no known option for running a command, as for kinds outside the
    // table.
    return std::nullopt;
}

}  // namespace tervane::platform
