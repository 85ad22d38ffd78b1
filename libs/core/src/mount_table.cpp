/*
 * Parses the kernel's mount table text into entries with root, mount point, type, source, device
 * number and a read-only flag. Each line is split at spaces first and its names are unescaped
 * afterwards, since an escaped space must not split a field. Lines that lack required fields or a
 * valid device number are skipped and the rest are kept.
 */
#include "tervane/core/mount_table.hpp"

#include "tervane/core/atomic_file.hpp"

namespace tervane::core {
namespace {

// Runs of spaces yield no empty fields. The views point into line, so they are valid as long as
// its text is.
std::vector<std::string_view> split_spaces(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find(' ', at);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at) out.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    return out;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes space, tab, newline and backslash in names as a backslash and three octal
// digits; anything else is kept as written.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && is_octal(text[i + 1]) && is_octal(text[i + 2]) &&
            is_octal(text[i + 3])) {
            // For "\040" this is 0*64 + 4*8 + 0 = 32, a space. Three octal digits reach 511
            // ("\777"), so values that do not fit a byte are left as written.
            const int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
            if (value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Compares whole comma-separated items, so "ro" is found in "ro,noatime" but not in
// "errors=remount-ro".
bool has_option(std::string_view options, std::string_view wanted) {
    std::size_t at = 0;
    while (at <= options.size()) {
        const std::size_t end = options.find(',', at);
        const std::size_t stop = end == std::string_view::npos ? options.size() : end;
        if (options.substr(at, stop - at) == wanted) return true;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return false;
}

// Decimal digits only, at least one, within the range of unsigned.
bool parse_unsigned(std::string_view text, unsigned& out) {
    // Nine digits give at most 999999999, which fits a 32-bit unsigned, so the loop needs no
    // overflow check.
    if (text.empty() || text.size() > 9) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    out = value;
    return true;
}

// On failure entry.major may already be set, so the caller must drop the entry when this returns
// false.
bool parse_device_number(std::string_view text, MountTableEntry& entry) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    return parse_unsigned(text.substr(0, colon), entry.major) && parse_unsigned(text.substr(colon + 1), entry.minor);
}

}  // namespace

std::vector<MountTableEntry> parse_mount_table(std::string_view text) {
    std::vector<MountTableEntry> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        const std::vector<std::string_view> fields = split_spaces(line);
        // The six fixed fields take indexes 0 to 5, so the "-" is looked for from index 6. A "-"
        // among the fixed fields is thus not taken for the separator.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // Type and source must follow the separator. In "36 35 98:0 / /mnt rw - ext4 /dev/sda rw"
        // it is at 6, the type at 7, the source at 8 and the super options at 9.
        if (fields.size() < 6 || separator + 2 >= fields.size()) continue;
        MountTableEntry entry;
        if (!parse_device_number(fields[2], entry)) continue;
        entry.root = unescape(fields[3]);
        entry.mount_point = unescape(fields[4]);
        entry.fs_type = unescape(fields[separator + 1]);
        entry.source = unescape(fields[separator + 2]);
        const std::string_view super_options = separator + 3 < fields.size() ? fields[separator + 3] : "";
        // A mount can be read-only by its own options or because the whole file system is, so
        // either list is enough.
        entry.read_only = has_option(fields[5], "ro") || has_option(super_options, "ro");
        out.push_back(std::move(entry));
    }
    return out;
}

// A file that cannot be read gives an empty list, which callers cannot tell from a table without
// entries.
std::vector<MountTableEntry> read_mount_table() {
    const auto text = read_regular_file(kMountTableFile);
    return text ? parse_mount_table(*text) : std::vector<MountTableEntry>();
}

}  // namespace tervane::core
