#include "tervane/archive/archive_location.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

void append_hex_lower(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const char pair[] = {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
        out.append(pair, 2);
    }
}

std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

bool is_drive_prefix(std::string_view text) {
    return text.size() >= 2 && core::is_ascii_letter(text[0]) && text[1] == ':';
}

}  // namespace

core::Result<ArchiveLocation> parse_archive_location(std::string_view text) {
    const auto inner_at = text.find(kArchiveInnerSeparator);
    if (inner_at == std::string_view::npos)
        return core::fail(core::ErrorCode::InvalidInput, "The archive location is missing its inner path separator.");
    ArchiveLocation location;
    std::string_view chain = text.substr(0, inner_at);
    while (!chain.empty()) {
        const auto cut = chain.find(kArchiveChainSeparator);
        // Runs of separators leave empty pieces, which name nothing.
        if (const auto piece = chain.substr(0, cut); !piece.empty()) location.chain.emplace_back(piece);
        if (cut == std::string_view::npos) break;
        chain.remove_prefix(cut + 1);
    }
    if (location.chain.empty())
        return core::fail(core::ErrorCode::InvalidInput, "The archive location has no archive file.");
    location.inner_path = normalized_inner_path(text.substr(inner_at + 1));
    return location;
}

std::string format_archive_location(const ArchiveLocation& location) {
    std::string out;
    for (std::size_t i = 0; i < location.chain.size(); ++i) {
        if (i > 0) out += kArchiveChainSeparator;
        out += location.chain[i];
    }
    out += kArchiveInnerSeparator;
    out += location.inner_path;
    return out;
}

std::string innermost_archive_name(const std::vector<std::string>& chain) {
    if (chain.empty()) return {};
    const std::string_view last = chain.back();
    std::string_view rest = last;
    // Trailing separators and "." segments name the folder before them.
    while (!rest.empty()) {
        const auto cut = rest.find_last_of("/\\");
        const std::string_view segment = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
        if (!segment.empty() && segment != ".") {
            const bool is_root = cut == std::string_view::npos && is_drive_prefix(segment) && segment.size() == 2;
            if (segment == ".." || is_root) break;
            return std::string(segment);
        }
        if (cut == std::string_view::npos) break;
        rest = rest.substr(0, cut);
    }
    return std::string(last);
}

std::string archive_location_display(const ArchiveLocation& location) {
    std::string display = innermost_archive_name(location.chain);
    if (!location.inner_path.empty()) display += "/" + location.inner_path;
    return display;
}

core::LocationRef archive_location_ref(const ArchiveLocation& location) {
    return {core::LocationProvider::archive, format_archive_location(location), archive_location_display(location)};
}

NormalizedEntryPath normalize_entry_path(std::string_view raw) {
    std::string text(raw);
    for (char& c : text)
        if (c == '\\') c = '/';
    NormalizedEntryPath out;
    std::string_view rest = text;
    if (is_drive_prefix(rest)) {
        rest.remove_prefix(2);
        out.changed = true;
    }
    if (const auto first = rest.find_first_not_of('/'); first != 0) {
        rest.remove_prefix(first == std::string_view::npos ? rest.size() : first);
        out.changed = true;
    }
    std::vector<std::string_view> kept;
    while (true) {
        const auto cut = rest.find('/');
        const std::string_view segment = rest.substr(0, cut);
        if (segment.empty() || segment == ".") {
        } else if (segment == "..") {
            if (kept.empty())
                out.changed = true;
            else
                kept.pop_back();
        } else if (segment.find('\0') != std::string_view::npos) {
            out.changed = true;
        } else {
            kept.push_back(segment);
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out.path += '/';
        out.path += kept[i];
    }
    return out;
}

std::string normalized_inner_path(std::string_view raw) {
    std::string path = normalize_entry_path(raw).path;
    while (path.ends_with('/')) path.pop_back();
    return path;
}

bool entry_inside_folder(std::string_view folder, std::string_view prefix, std::string_view entry_path) {
    if (entry_path == folder) return true;
    return !entry_path.empty() && entry_path.starts_with(prefix);
}

std::string archive_entry_id(std::string_view location_text, std::string_view entry_path) {
    return ArchiveEntryIds(location_text).of(entry_path);
}

ArchiveEntryIds::ArchiveEntryIds(std::string_view location_text)
    : head_(std::string(kArchiveEntryIdPrefix) + hex_lower(location_text) + "|") {}

std::string ArchiveEntryIds::of(std::string_view entry_path) const {
    std::string id;
    write(entry_path, id);
    return id;
}

void ArchiveEntryIds::write(std::string_view entry_path, std::string& id) const {
    id.reserve(head_.size() + entry_path.size() * 2);
    id.assign(head_);
    append_hex_lower(id, entry_path);
}

std::string hex_lower(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    append_hex_lower(out, bytes);
    return out;
}

std::optional<std::string> decode_hex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = hex_value(text[i]);
        const auto low = hex_value(text[i + 1]);
        if (!high || !low) return std::nullopt;
        out += static_cast<char>(*high << 4 | *low);
    }
    return out;
}

}  // namespace tervane::archive
