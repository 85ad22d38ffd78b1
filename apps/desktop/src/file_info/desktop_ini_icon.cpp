#include "file_info/desktop_ini_icon.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "file_info/desktop_ini_text.hpp"
#include "file_info/dos_attributes.hpp"

namespace tervane::desktop {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kHiddenSystem = kDosHidden | kDosSystem;

bool is_folder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_non_folder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

constexpr std::string_view kUndecodable = "The desktop.ini file is not UTF-8 or UTF-16 text with a byte-order mark.";

core::TervaneError undecodable(const fs::path& file) {
    auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, kUndecodable);
    error.location = file.string();
    return error;
}

// The file's text; none when it does not exist. Anything else that cannot be read, a file over
// the size bound or one that does not decode is an error: it is never rewritten.
core::Result<std::optional<DesktopIniText>> read_desktop_ini(const fs::path& file) {
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(file, ignored))) return std::optional<DesktopIniText>{};
    TRY(auto bytes, core::read_regular_file_within(file, kDesktopIniMaxBytes));
    if (!bytes) return core::fail(undecodable(file));
    auto text = decode_desktop_ini(*bytes);
    if (!text) return core::fail(undecodable(file));
    return text;
}

// A CR, LF or NUL would start lines of its own in the file.
bool splits_lines(const std::string& icon_path) {
    return icon_path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

core::Result<void> apply_desktop_ini_icon_with(const std::string& folder, const std::string& icon_path,
                                               core::FileWriter& writer) {
    if (splits_lines(icon_path))
        return core::fail(core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                  "The icon path holds a line break or a NUL character."));
    if (!is_folder(folder))
        return core::fail(core::new_tervane_error(core::ErrorCode::NotFound, "The folder could not be found."));
    if (!is_non_folder(icon_path))
        return core::fail(core::new_tervane_error(core::ErrorCode::NotFound, "The icon file could not be found."));
    const fs::path file = fs::path(folder) / "desktop.ini";
    TRY(auto existing, read_desktop_ini(file));
    DesktopIniText text = existing.value_or(DesktopIniText{});
    text.lines = lines_with_icon(std::move(text.lines), icon_path);
    TRY_VOID(core::write_file_atomically(file, encode_desktop_ini(text), core::Flush::to_disk, writer));
    // Windows reads the file of a read-only or system folder; only FAT keeps those bits here.
    TRY_VOID(set_dos_attributes_where_kept(file.string(), kHiddenSystem));
    if (const auto bits = dos_attributes_where_kept(folder))
        (void)set_dos_attributes_where_kept(folder, *bits | kDosReadOnly);
    return {};
}

core::Result<void> remove_desktop_ini_icon_with(const std::string& folder, core::FileWriter& writer) {
    const fs::path file = fs::path(folder) / "desktop.ini";
    auto existing = read_desktop_ini(file);
    if (!existing) {
        // A file that does not decode is refused, not passed over: its icon would stay.
        if (existing.error().message == kUndecodable) return core::fail(std::move(existing).error());
        return {};
    }
    auto& found = *existing;
    if (!found) return {};
    DesktopIniText text = std::move(*found);
    text.lines = lines_without_icon(text.lines);
    return core::write_file_atomically(file, encode_desktop_ini(text), core::Flush::to_disk, writer);
}

core::Result<void> apply_desktop_ini_icon(const std::string& folder, const std::string& icon_path) {
    return apply_desktop_ini_icon_with(folder, icon_path, core::local_file_writer());
}

core::Result<void> remove_desktop_ini_icon(const std::string& folder) {
    return remove_desktop_ini_icon_with(folder, core::local_file_writer());
}

}  // namespace tervane::desktop
