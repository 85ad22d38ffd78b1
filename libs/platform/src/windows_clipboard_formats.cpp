#include "tervane/platform/windows_clipboard_formats.hpp"

#include <cstdint>

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::platform {
namespace {

constexpr std::uint32_t kHeaderSize = 20;

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

std::string dropfiles_block(const std::vector<std::string>& paths) {
    std::string out;
    put_u32(out, kHeaderSize);
    put_u32(out, 0);  // x
    put_u32(out, 0);  // y
    put_u32(out, 0);  // not in the non-client area
    put_u32(out, 1);  // wide characters
    for (const auto& path : paths) {
        core::append_utf16le(out, core::utf16_from_utf8(path));
        out.append(2, '\0');
    }
    out.append(2, '\0');
    return out;
}

std::vector<std::string> dropfiles_paths(std::string_view block) {
    std::vector<std::string> paths;
    if (block.size() < kHeaderSize) return paths;
    const std::uint32_t offset = u32_at(block, 0);
    if (offset >= block.size()) return paths;
    if (u32_at(block, 16) != 0) {
        std::u16string name;
        for (std::size_t at = offset; at + 2 <= block.size(); at += 2) {
            const char16_t unit = core::utf16le_unit_at(block, at);
            if (unit != 0) {
                name += unit;
                continue;
            }
            if (name.empty()) break;
            paths.push_back(core::utf8_from_utf16(name));
            name.clear();
        }
        return paths;
    }
    std::string_view rest = block.substr(offset);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        const std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) paths.push_back(core::utf8_lossy(piece));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return paths;
}

std::string preferred_drop_effect(bool cut) {
    std::string out;
    put_u32(out, cut ? 2 : 1);
    return out;
}

bool drop_effect_is_cut(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    return (first & 2) != 0 && (first & 1) == 0;
}

}  // namespace tervane::platform
