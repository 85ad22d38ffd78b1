/*
 * Binds the names of the shell-integration commands to the functions that carry them out. Each row
 * pairs a name with the kind of execution it asks for and an adapted handler, and the handlers
 * themselves are declared in the included headers, so the table holds no behaviour of its own. The
 * subsystem record in the matching header refers to the function below by pointer, and the table
 * comes into being when that function is first called.
 */
#include "shell_integration/shell_integration_command_rows.hpp"

#include "bridge/bridge_injected.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"
#include "shell_integration/clipboard_commands.hpp"
#include "shell_integration/desktop_entry_commands.hpp"
#include "shell_integration/drag_out_commands.hpp"
#include "shell_integration/editors.hpp"
#include "shell_integration/folder_integration_commands.hpp"
#include "shell_integration/link_commands.hpp"
#include "shell_integration/new_item_templates.hpp"
#include "shell_integration/opening_commands.hpp"
#include "shell_integration/shell_bridge_commands.hpp"
#include "shell_integration/shell_menu_commands.hpp"
#include "shell_integration/shell_menu_injected.hpp"
#include "shell_integration/terminal_commands.hpp"
#include "tervane/platform/platform_commands.hpp"

namespace tervane::desktop {

// Each row's name is a string of its own, separate from the function it adapts: renaming a handler
// in C++ leaves the command's name as it was, and changing the string changes what callers must
// ask for. The same goes for the argument names given to adapt, such as "backgroundDir" and
// "commandId", which are written out here and not derived from the C++ parameters. When a handler
// gains, loses or reorders a parameter, its row has to be changed along with it.
std::span<const CommandEntry> shell_integration_command_rows() {
    // A local static is built once, on the first call, and the language makes that safe when
    // several threads arrive together. The clipboard, drag-out and appearance rows are of kind
    // main because they work with GTK or a window's web view; a new row that touches either
    // belongs with them. The text label is the fifth value, so a row that has one must fill the
    // fourth with nullptr, while a row without one stops after the handler. Labels may repeat:
    // installing and uninstalling the desktop entry share "Desktop entry".
    static const CommandEntry rows[] = {
        // The platform's capabilities and the desktop's appearance (read from GTK's settings)
        {"get_platform_capabilities", CommandKind::blocking, adapt(platform::get_platform_capabilities)},
        {"get_system_appearance", CommandKind::main, adapt(platform::get_system_appearance)},
        // Opening items and Open With
        {"open_system_file_manager", CommandKind::async, adapt(open_system_file_manager, "path"), nullptr,
         "System file manager"},
        {"open_with_apps", CommandKind::blocking, adapt(open_with_apps, "path")},
        {"open_with_app", CommandKind::blocking, adapt(open_with_app, "path", "appId")},
        {"open_with_chooser", CommandKind::blocking, adapt(open_with_chooser, "path")},
        {"open_with_program", CommandKind::blocking, adapt(open_with_program, "program", "path")},
        // Item badges, and the desktop's Properties, verbs, sharing, default apps and link targets
        {"spike_extract_icon", CommandKind::blocking, adapt(spike_extract_icon, "path", "size")},
        {"get_icon_overlays", CommandKind::async, adapt(get_icon_overlays, "paths"), nullptr, "Icon overlay"},
        {"open_native_properties", CommandKind::blocking, adapt(open_native_properties, "path", "page")},
        {"open_windows_shell_verb", CommandKind::async, adapt(open_windows_shell_verb, "path", "verb"), nullptr,
         "Shell verb"},
        {"share_items", CommandKind::async, adapt(share_items, "paths"), nullptr, "Share"},
        {"open_default_apps_settings", CommandKind::async, adapt(open_default_apps_settings), nullptr, "Default-apps"},
        {"open_shortcut_location", CommandKind::async, adapt(open_shortcut_location, "path"), nullptr,
         "Shortcut location"},
        // The desktop's own context menu of a selection, read and run in a shell helper
        {"get_shell_context_menu", CommandKind::async,
         adapt(get_shell_context_menu, "paths", "backgroundDir", "forceRefresh"), nullptr, "Shell context menu"},
        {"invoke_shell_context_menu", CommandKind::async,
         adapt(invoke_shell_context_menu, "paths", "backgroundDir", "commandId"), nullptr, "Shell context menu invoke"},
        {"invalidate_shell_menu_cache", CommandKind::sync, adapt(invalidate_shell_menu_cache)},
        // The launcher entry and the desktop's recent documents
        {"list_recent_documents", CommandKind::async, adapt(list_recent_documents)},
        {"get_desktop_entry_status", CommandKind::blocking, adapt(get_desktop_entry_status)},
        {"install_desktop_entry", CommandKind::async, adapt(install_desktop_entry), nullptr, "Desktop entry"},
        {"uninstall_desktop_entry", CommandKind::async, adapt(uninstall_desktop_entry), nullptr, "Desktop entry"},
        // The folder verbs and the default file manager
        {"get_shell_extension_status", CommandKind::async, adapt(get_shell_extension_status), nullptr,
         "Shell extension status"},
        {"install_shell_extension", CommandKind::async, adapt(install_shell_extension), nullptr,
         "Shell extension install"},
        {"uninstall_shell_extension", CommandKind::async, adapt(uninstall_shell_extension), nullptr,
         "Shell extension uninstall"},
        {"get_default_file_manager_status", CommandKind::async, adapt(get_default_file_manager_status), nullptr,
         "Default file manager status"},
        {"set_default_file_manager", CommandKind::async, adapt(set_default_file_manager, "enabled"), nullptr,
         "Default file manager"},
        // Templates, terminals and editors
        {"list_new_templates", CommandKind::blocking, adapt(list_new_templates)},
        {"list_terminals", CommandKind::blocking, adapt(list_terminals)},
        {"open_in_terminal", CommandKind::async, adapt(open_in_terminal, "path", "overrideId")},
        {"list_editors", CommandKind::blocking, adapt(list_editors)},
        {"open_in_editor", CommandKind::blocking, adapt(open_in_editor, "paths", "editorId")},
        // The desktop's clipboard (GTK's, on its loop)
        {"set_clipboard_files", CommandKind::main, adapt(set_clipboard_files, "payload")},
        {"get_clipboard_files", CommandKind::main, adapt(get_clipboard_files)},
        // Dragging items out to other programs, from the calling window's web view
        {"start_drag_out", CommandKind::main, adapt(start_drag_out, "paths", "allowMove")},
        // Links
        {"list_link_targets", CommandKind::blocking, adapt(list_link_targets, "directory")},
        {"resolve_link", CommandKind::blocking, adapt(resolve_link, "path")},
        {"create_link", CommandKind::blocking, adapt(create_link, "request")},
        {"update_link_target", CommandKind::blocking, adapt(update_link_target, "path", "target")},
        {"open_link_target", CommandKind::blocking, adapt(open_link_target, "path")},
    };
    // The span takes its length from the array, so a row is added without changing a count. It
    // only points at the rows: they have to be static, since an ordinary local array would be gone
    // by the time the caller read them.
    return rows;
}

}  // namespace tervane::desktop
