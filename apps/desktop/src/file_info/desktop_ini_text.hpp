#pragma once
// desktop.ini as lines: read from UTF-8 (a byte-order mark kept) or from UTF-16 LE or BE with
// their mark, written back in the same encoding with CR LF line ends; and the two edits of its
// [.ShellClassInfo] icon entry, which leave every other line as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::desktop {

enum class DesktopIniEncoding { utf8, utf8_with_mark, utf16_le, utf16_be };

struct DesktopIniText {
    DesktopIniEncoding encoding = DesktopIniEncoding::utf8;
    std::vector<std::string> lines;  // UTF-8, without their line ends

    bool operator==(const DesktopIniText&) const = default;
};

// None when the bytes are no UTF-8 and no marked UTF-16 (a lone surrogate included).
std::optional<DesktopIniText> decode_desktop_ini(std::string_view bytes);
std::string encode_desktop_ini(const DesktopIniText& text);

// Every icon entry of every [.ShellClassInfo] section becomes "IconResource=<icon>,0"; with none,
// the line goes into the first such section (made at the end when there is none).
std::vector<std::string> lines_with_icon(std::vector<std::string> lines, std::string_view icon_path);
// Every icon entry inside a [.ShellClassInfo] section dropped; the headers stay.
std::vector<std::string> lines_without_icon(const std::vector<std::string>& lines);

}  // namespace tervane::desktop
