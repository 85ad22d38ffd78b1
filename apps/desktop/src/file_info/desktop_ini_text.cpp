#include "file_info/desktop_ini_text.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::desktop {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::string_view kSectionHeader = "[.shellclassinfo]";
constexpr std::string_view kIconKey = "iconresource=";

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// UTF-16 units from byte pairs; none for an odd length or a lone surrogate.
std::optional<std::string> utf16_text(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first)));
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xd800 && units[i] <= 0xdbff;
        const bool low = units[i] >= 0xdc00 && units[i] <= 0xdfff;
        if (low) return std::nullopt;
        if (!high) continue;
        if (i + 1 >= units.size() || units[i + 1] < 0xdc00 || units[i + 1] > 0xdfff) return std::nullopt;
        ++i;
    }
    return core::utf8_from_utf16(units);
}

std::string utf16_bytes(std::string_view text, bool big_endian) {
    std::string bytes;
    for (const char16_t unit : core::utf16_from_utf8(text)) {
        const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
        bytes.push_back(big_endian ? high : low);
        bytes.push_back(big_endian ? low : high);
    }
    return bytes;
}

std::string_view trimmed(std::string_view line) { return core::trim_blanks(line); }

bool is_header(std::string_view line) {
    const auto text = trimmed(line);
    return text.starts_with('[') && text.ends_with(']');
}

bool is_section_header(std::string_view line) { return core::equals_ascii_ignore_case(trimmed(line), kSectionHeader); }

bool is_icon_entry(std::string_view line) { return core::starts_with_ascii_ignore_case(trimmed(line), kIconKey); }

// Calls `visit(index, inside)` for every line that is no header, `inside` telling whether it
// lies in a [.ShellClassInfo] section.
template <class Visit>
void walk_sections(const std::vector<std::string>& lines, Visit visit) {
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_header(lines[i])) {
            inside = is_section_header(lines[i]);
            continue;
        }
        visit(i, inside);
    }
}

}  // namespace

std::optional<DesktopIniText> decode_desktop_ini(std::string_view bytes) {
    DesktopIniText result;
    std::optional<std::string> text;
    if (bytes.starts_with(kUtf16LeMark)) {
        result.encoding = DesktopIniEncoding::utf16_le;
        text = utf16_text(bytes.substr(2), false);
    } else if (bytes.starts_with(kUtf16BeMark)) {
        result.encoding = DesktopIniEncoding::utf16_be;
        text = utf16_text(bytes.substr(2), true);
    } else {
        if (bytes.starts_with(kUtf8Mark)) {
            result.encoding = DesktopIniEncoding::utf8_with_mark;
            bytes.remove_prefix(kUtf8Mark.size());
        }
        if (core::is_valid_utf8(bytes)) text = std::string(bytes);
    }
    if (!text) return std::nullopt;
    result.lines = split_lines(*text);
    return result;
}

std::string encode_desktop_ini(const DesktopIniText& text) {
    std::string joined;
    for (const auto& line : text.lines) joined += line + "\r\n";
    switch (text.encoding) {
        case DesktopIniEncoding::utf8: return joined;
        case DesktopIniEncoding::utf8_with_mark: return std::string(kUtf8Mark) + joined;
        case DesktopIniEncoding::utf16_le: return std::string(kUtf16LeMark) + utf16_bytes(joined, false);
        case DesktopIniEncoding::utf16_be: return std::string(kUtf16BeMark) + utf16_bytes(joined, true);
    }
    return joined;
}

std::vector<std::string> lines_with_icon(std::vector<std::string> lines, std::string_view icon_path) {
    const std::string icon_line = "IconResource=" + std::string(icon_path) + ",0";
    bool replaced = false;
    walk_sections(lines, [&](std::size_t i, bool inside) {
        if (!inside || !is_icon_entry(lines[i])) return;
        lines[i] = icon_line;
        replaced = true;
    });
    if (replaced) return lines;
    auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return is_section_header(l); });
    if (header == lines.end()) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[.ShellClassInfo]");
        header = lines.end() - 1;
    }
    auto at = header + 1;
    while (at != lines.end() && !trimmed(*at).empty() && !trimmed(*at).starts_with('[')) ++at;
    lines.insert(at, icon_line);
    return lines;
}

std::vector<std::string> lines_without_icon(const std::vector<std::string>& lines) {
    std::vector<bool> dropped(lines.size(), false);
    walk_sections(lines, [&](std::size_t i, bool inside) { dropped[i] = inside && is_icon_entry(lines[i]); });
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!dropped[i]) kept.push_back(lines[i]);
    return kept;
}

}  // namespace tervane::desktop
