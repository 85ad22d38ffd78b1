#include "tervane/platform/shell_link_format.hpp"

#include <array>
#include <cstdint>

#include "tervane/core/code_page_text.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::platform {
namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::array<unsigned char, 16> kLinkClassId = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                        0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::size_t kFlagsOffset = 20;

enum LinkFlag : std::uint32_t {
    has_id_list = 0x1,
    has_link_info = 0x2,
    has_name = 0x4,
    has_relative_path = 0x8,
    has_working_dir = 0x10,
    has_arguments = 0x20,
    has_icon_location = 0x40,
    is_unicode = 0x80,
    has_exp_string = 0x200,
};

constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr std::uint32_t kCommonNetworkRelativeLink = 0x2;
constexpr std::uint32_t kEnvironmentBlockSignature = 0xA0000001;
constexpr std::size_t kEnvironmentAnsiSize = 260;
constexpr std::size_t kEnvironmentBlockSize = 0x314;

// Bounds-checked reads: any read past the end marks the reader failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool failed() const { return failed_; }
    std::size_t size() const { return bytes_.size(); }

    std::uint32_t u32(std::size_t at) {
        if (!fits(at, 4)) return 0;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes_[at + static_cast<std::size_t>(i)]);
        return v;
    }
    std::uint16_t u16(std::size_t at) { return fits(at, 2) ? core::utf16le_unit_at(bytes_, at) : 0; }
    std::string_view slice(std::size_t at, std::size_t length) {
        return fits(at, length) ? bytes_.substr(at, length) : std::string_view();
    }
    // A NUL-terminated ANSI text starting at `at` and ending before `end`.
    std::string ansi_z(std::size_t at, std::size_t end) {
        std::string raw;
        for (std::size_t i = at;; ++i) {
            if (i >= end || !fits(i, 1)) return fail_text();
            if (bytes_[i] == '\0') break;
            raw += bytes_[i];
        }
        return core::ansi_text_to_utf8(raw);
    }
    std::string unicode_z(std::size_t at, std::size_t end) {
        std::u16string units;
        for (std::size_t i = at;; i += 2) {
            if (i + 2 > end || !fits(i, 2)) return fail_text();
            const char16_t u = core::utf16le_unit_at(bytes_, i);
            if (u == 0) break;
            units += u;
        }
        return core::utf8_from_utf16(units);
    }

private:
    bool fits(std::size_t at, std::size_t length) {
        if (at > bytes_.size() || length > bytes_.size() - at) failed_ = true;
        return !failed_;
    }
    std::string fail_text() {
        failed_ = true;
        return {};
    }

    std::string_view bytes_;
    bool failed_ = false;
};

std::optional<std::string> non_empty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::string join_suffix(std::string base, const std::string& suffix, bool separator) {
    if (suffix.empty()) return base;
    if (separator && !base.empty() && base.back() != '\\') base += '\\';
    return base + suffix;
}

// The LinkInfo structure at `start`; answers its size.
std::uint32_t read_link_info(Reader& in, std::size_t start, ShellLink& link) {
    const std::uint32_t size = in.u32(start);
    const std::uint32_t header = in.u32(start + 4);
    const std::uint32_t flags = in.u32(start + 8);
    const std::size_t end = start + size;
    if (in.failed() || size < 0x1C || end > in.size()) {
        in.slice(in.size(), 1);  // marks the reader failed
        return 0;
    }
    const bool unicode = header >= 0x24;
    const std::uint32_t suffix_offset = in.u32(start + 24);
    std::string suffix;
    if (unicode && in.u32(start + 32) != 0) {
        suffix = in.unicode_z(start + in.u32(start + 32), end);
    } else if (suffix_offset != 0) {
        suffix = in.ansi_z(start + suffix_offset, end);
    }
    if ((flags & kVolumeIdAndLocalBasePath) != 0) {
        std::string base = unicode && in.u32(start + 28) != 0 ? in.unicode_z(start + in.u32(start + 28), end)
                                                              : in.ansi_z(start + in.u32(start + 16), end);
        link.local_path = non_empty(join_suffix(std::move(base), suffix, false));
    }
    if ((flags & kCommonNetworkRelativeLink) != 0) {
        const std::size_t net = start + in.u32(start + 20);
        const std::uint32_t name_offset = in.u32(net + 8);
        std::string share = name_offset > 0x14 && in.u32(net + 20) != 0 ? in.unicode_z(net + in.u32(net + 20), end)
                                                                        : in.ansi_z(net + name_offset, end);
        link.network_path = non_empty(join_suffix(std::move(share), suffix, true));
    }
    return size;
}

// One StringData text at `at`; advances `at` past it.
std::optional<std::string> read_string_data(Reader& in, std::size_t& at, bool unicode) {
    const std::size_t count = in.u16(at);
    at += 2;
    // The text must lie inside the file before any of it is read: a stated count past the end
    // would otherwise build up to 64 Ki units of nothing.
    if (in.slice(at, unicode ? 2 * count : count).size() != (unicode ? 2 * count : count)) return std::nullopt;
    std::string text;
    if (unicode) {
        std::u16string units;
        for (std::size_t i = 0; i < count; ++i) units += static_cast<char16_t>(in.u16(at + 2 * i));
        text = core::utf8_from_utf16(units);
        at += 2 * count;
    } else {
        text = core::ansi_text_to_utf8(in.slice(at, count));
        at += count;
    }
    // A counted text still ends at a NUL for the shell, and a path can hold none.
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

std::optional<std::string> environment_target(Reader& in, std::size_t at) {
    for (;;) {
        const std::uint32_t size = in.u32(at);
        if (in.failed() || size < 4) return std::nullopt;
        in.slice(at, size);  // a block cut short marks the reader failed
        if (in.failed()) return std::nullopt;
        if (in.u32(at + 4) == kEnvironmentBlockSignature && size >= kEnvironmentBlockSize) {
            const std::size_t ansi = at + 8;
            const std::size_t wide = ansi + kEnvironmentAnsiSize;
            std::string text = in.unicode_z(wide, at + size);
            if (text.empty()) text = in.ansi_z(ansi, wide);
            return non_empty(std::move(text));
        }
        at += size;
    }
}

void put_u16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_string_data(std::string& out, std::string_view text) {
    const std::u16string units = core::utf16_from_utf8(text);
    put_u16(out, static_cast<std::uint16_t>(units.size()));
    core::append_utf16le(out, units);
}

}  // namespace

std::optional<ShellLink> parse_shell_link(std::string_view bytes) {
    Reader in(bytes);
    if (in.u32(0) != kHeaderSize || in.failed() ||
        in.slice(4, 16) != std::string_view(reinterpret_cast<const char*>(kLinkClassId.data()), kLinkClassId.size())) {
        return std::nullopt;
    }
    const std::uint32_t flags = in.u32(kFlagsOffset);
    std::size_t at = kHeaderSize;
    if ((flags & has_id_list) != 0) at += 2 + in.u16(at);
    ShellLink link;
    if ((flags & has_link_info) != 0) at += read_link_info(in, at, link);
    if (in.failed()) return std::nullopt;
    // Past the structures that name the target, a damaged or oddly padded text or extra block
    // ends the reading and keeps what was read.
    const bool unicode = (flags & is_unicode) != 0;
    const std::pair<LinkFlag, std::optional<std::string> ShellLink::*> strings[] = {
        {has_name, &ShellLink::name},
        {has_relative_path, &ShellLink::relative_path},
        {has_working_dir, &ShellLink::working_dir},
        {has_arguments, &ShellLink::arguments},
        {has_icon_location, &ShellLink::icon_location},
    };
    for (const auto& [flag, member] : strings) {
        if ((flags & flag) == 0) continue;
        auto text = read_string_data(in, at, unicode);
        if (!text || in.failed()) return link;
        link.*member = std::move(text);
    }
    if ((flags & has_exp_string) != 0)
        if (auto target = environment_target(in, at); target && !in.failed())
            link.environment_target = std::move(target);
    return link;
}

std::optional<std::string> shell_link_target(const ShellLink& link) {
    // The LinkInfo names the target as the shell resolved it; the environment text is only the
    // form it was given in, and a relative path the last resort.
    for (const auto* candidate :
         {&link.local_path, &link.network_path, &link.environment_target, &link.relative_path}) {
        if (*candidate && !(*candidate)->empty()) return *candidate;
    }
    return std::nullopt;
}

std::string write_shell_link(std::string_view target, const std::optional<std::string>& working_dir) {
    std::string out;
    put_u32(out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kLinkClassId.data()), kLinkClassId.size());
    std::uint32_t flags = has_link_info | has_name | is_unicode;
    if (working_dir) flags |= has_working_dir;
    put_u32(out, flags);
    out.append(kHeaderSize - out.size() - 4, '\0');  // attributes, times, size, icon, show, hot key
    put_u32(out, 0);                                 // the last reserved field

    // LinkInfo: header of 0x24 bytes, an empty volume id, the base path in ANSI, an empty
    // ANSI suffix, then the base path and an empty suffix in Unicode.
    const std::string ansi(target);
    const std::u16string wide = core::utf16_from_utf8(target);
    constexpr std::uint32_t info_header = 0x24;
    constexpr std::uint32_t volume_size = 0x11;  // four fields and an empty label
    const std::uint32_t base = info_header + volume_size;
    const std::uint32_t suffix = base + static_cast<std::uint32_t>(ansi.size()) + 1;
    const std::uint32_t base_wide = suffix + 1;
    const std::uint32_t suffix_wide = base_wide + 2 * static_cast<std::uint32_t>(wide.size() + 1);
    const std::uint32_t info_size = suffix_wide + 2;
    put_u32(out, info_size);
    put_u32(out, info_header);
    put_u32(out, kVolumeIdAndLocalBasePath);
    put_u32(out, info_header);  // volume id
    put_u32(out, base);
    put_u32(out, 0);  // no network link
    put_u32(out, suffix);
    put_u32(out, base_wide);
    put_u32(out, suffix_wide);
    put_u32(out, volume_size);
    put_u32(out, 0);     // drive type unknown
    put_u32(out, 0);     // serial number
    put_u32(out, 0x10);  // label offset
    out += '\0';         // the empty label
    out += ansi;
    out += '\0';
    out += '\0';  // the empty suffix
    core::append_utf16le(out, wide);
    put_u16(out, 0);
    put_u16(out, 0);

    put_string_data(out, "Tervane shortcut");
    if (working_dir) put_string_data(out, *working_dir);
    put_u32(out, 0);  // the terminal extra-data block
    return out;
}

}  // namespace tervane::platform
