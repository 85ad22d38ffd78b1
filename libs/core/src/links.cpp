#include "tervane/core/links.hpp"

#include <vector>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kDesktopEntryGroup = "[Desktop Entry]";
constexpr std::string_view kInternetShortcutSection = "[InternetShortcut]";
constexpr std::string_view kLinkType = "Link";
constexpr std::string_view kLinkIcon = "emblem-symbolic-link";
constexpr std::string_view kShortcutSuffix = " - Shortcut.lnk";
constexpr std::size_t kMaxWebUrlBytes = 2048;

bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// Lines split at line feeds, carriage returns and then blanks trimmed at both ends; empty
// lines and comment lines left out.
std::vector<std::string_view> key_file_lines(std::string_view text, std::string_view comment_starts) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_blanks(line);
        if (!line.empty() && comment_starts.find(line.front()) == std::string_view::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool is_group_header(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> split_key_value(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyValue{trim_blanks(line.substr(0, equals)), trim_blanks(line.substr(equals + 1))};
}

std::string unescape_key_file_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case '\\': out.push_back('\\'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 's': out.push_back(' '); break;
            case 't': out.push_back('\t'); break;
            default: out.push_back('\\'); out.push_back(next);
        }
    }
    return out;
}

std::string escape_key_file_value(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<DesktopLink> parse_desktop_entry(std::string_view text) {
    bool in_group = false;
    std::optional<std::string> url, type, name, icon;
    for (std::string_view line : key_file_lines(text, "#")) {
        if (is_group_header(line)) {
            if (in_group) break;
            in_group = line == kDesktopEntryGroup;
            continue;
        }
        if (!in_group) continue;
        auto entry = split_key_value(line);
        if (!entry) continue;
        if (entry->key == "URL")
            url = unescape_key_file_value(entry->value);
        else if (entry->key == "Type")
            type = unescape_key_file_value(entry->value);
        else if (entry->key == "Icon")
            icon = unescape_key_file_value(entry->value);
        else if (entry->key == "Name" && !name)
            name = unescape_key_file_value(entry->value);
    }
    if (type != kLinkType || !url) return std::nullopt;
    const std::string_view target = trim_blanks(*url);
    if (target.empty()) return std::nullopt;
    return DesktopLink{std::string(target), std::move(name), std::move(icon)};
}

std::string write_desktop_link(std::string_view name, std::string_view target) {
    std::string out;
    out += kDesktopEntryGroup;
    out += "\nVersion=1.0\nType=";
    out += kLinkType;
    out += "\nName=" + escape_key_file_value(name);
    out += "\nURL=" + escape_key_file_value(target);
    out += "\nIcon=";
    out += kLinkIcon;
    out += "\n";
    return out;
}

std::optional<std::string> parse_internet_shortcut(std::string_view text) {
    bool counting = false;
    std::optional<std::string> address;
    for (std::string_view line : key_file_lines(text, "#;")) {
        if (is_group_header(line)) {
            counting = equals_ascii_ignore_case(line, kInternetShortcutSection);
            continue;
        }
        if (!counting) continue;
        auto entry = split_key_value(line);
        if (entry && equals_ascii_ignore_case(entry->key, "URL") && !entry->value.empty())
            address = std::string(entry->value);
    }
    return address;
}

std::string write_internet_shortcut(std::string_view address) {
    return std::string(kInternetShortcutSection) + "\r\nURL=" + std::string(address) + "\r\n";
}

std::optional<std::string> validate_link_name(std::string_view name) {
    const std::string_view trimmed = trim_blanks(name);
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return std::nullopt;
    if (trimmed.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    for (char32_t c : code_points(trimmed))
        if (is_control(c)) return std::nullopt;
    return std::string(trimmed);
}

bool is_web_url(std::string_view text) {
    const std::string_view trimmed = trim_blanks(text);
    if (!starts_with_ascii_ignore_case(trimmed, "http://") && !starts_with_ascii_ignore_case(trimmed, "https://"))
        return false;
    if (trimmed.size() > kMaxWebUrlBytes) return false;
    for (char32_t c : code_points(trimmed))
        if (c < 33 || is_control(c) || is_unicode_white_space(c)) return false;
    return true;
}

std::string shortcut_file_name(std::string_view name) {
    return std::string(trim_blanks(name)) + std::string(kShortcutSuffix);
}

}  // namespace tervane::core
