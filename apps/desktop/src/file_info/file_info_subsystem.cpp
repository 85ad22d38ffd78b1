#include "file_info/file_info_subsystem.hpp"

#include "dispatch/command_adapter.hpp"
#include "dispatch/strand_key.hpp"
#include "file_info/desktop_ini_icon.hpp"
#include "file_info/file_attributes.hpp"

namespace tervane::desktop {
namespace {

// Two edits of one desktop.ini each read it before they write it: ordered, neither loses the
// other's line.
constexpr StrandKey kDesktopIniStrand{"desktop.ini files"};

std::span<const CommandEntry> file_info_command_rows() {
    static const CommandEntry rows[] = {
        {"update_file_attributes", CommandKind::blocking, adapt(update_file_attributes, "path", "patch")},
        {"apply_desktop_ini_icon", CommandKind::blocking, adapt(apply_desktop_ini_icon, "folder", "iconPath"),
         &kDesktopIniStrand},
        {"remove_desktop_ini_icon", CommandKind::blocking, adapt(remove_desktop_ini_icon, "folder"),
         &kDesktopIniStrand},
    };
    return rows;
}

}  // namespace

const Subsystem kFileInfoSubsystem{"file information", file_info_command_rows, nullptr};

}  // namespace tervane::desktop
