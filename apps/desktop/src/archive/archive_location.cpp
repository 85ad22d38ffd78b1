/*
 * Converts archive locations between text and their parts, and finds out the format of an archive
 * file. A location is a chain of archives, each nested in the one before, followed by a path
 * inside the innermost. Formatting and parsing use the same two separators and have to change
 * together. Format detection tries the file name first and reads the start of the file only when
 * the name says nothing.
 */
#include "archive/archive_location.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

struct Suffix {
    std::string_view text;
    ArchiveFormat format;
};

// Longest first, so ".tar.gz" is not read as ".gz".
constexpr std::array<Suffix, 7> kSuffixes = {{
    {".tar.gz", ArchiveFormat::tar_gz},
    {".tgz", ArchiveFormat::tar_gz},
    {".zip", ArchiveFormat::zip},
    {".7z", ArchiveFormat::seven_z},
    {".tar", ArchiveFormat::tar},
    {".gz", ArchiveFormat::gz},
    {".rar", ArchiveFormat::rar},
}};

// A TAR header's magic sits at offset 257, so this many bytes tell every format apart.
constexpr std::size_t kSniffBytes = 264;
constexpr std::size_t kTarMagicOffset = 257;

// Compares the end of the name without regard to case, so "Backup.TAR.GZ" is tar_gz. The first
// match in table order wins, which is why that order matters.
std::optional<ArchiveFormat> format_by_extension(std::string_view name) {
    for (const auto& suffix : kSuffixes)
        if (name.size() >= suffix.text.size() &&
            core::equals_ascii_ignore_case(name.substr(name.size() - suffix.text.size()), suffix.text))
            return suffix.format;
    return std::nullopt;
}

// Checks the leading signature of each format; the second ZIP form is how an archive without
// entries begins. A compressed TAR is reported as plain gz here, because its TAR header is hidden
// inside the compressed data.
std::optional<ArchiveFormat> format_by_content(std::string_view head) {
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")) return ArchiveFormat::zip;
    if (head.starts_with("7z\xBC\xAF\x27\x1C")) return ArchiveFormat::seven_z;
    if (head.starts_with("Rar!\x1A\x07")) return ArchiveFormat::rar;
    if (head.starts_with("\x1F\x8B")) return ArchiveFormat::gz;
    // The size test must come first, as substr throws when the offset lies past the end. At least
    // 257 + 5 = 262 bytes are needed.
    if (head.size() >= kTarMagicOffset + 5 && head.substr(kTarMagicOffset, 5) == "ustar") return ArchiveFormat::tar;
    return std::nullopt;
}

// Accepts both slash styles. A path without either is returned whole, and the result is a view
// into the caller's text.
std::string_view last_name(std::string_view path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The inner separator is written even when the inner path is empty, because parsing rejects text
// without it.
std::string archive_location_string(const ArchiveLocation& location) {
    std::string out;
    for (std::size_t i = 0; i < location.chain.size(); ++i) {
        if (i > 0) out += kArchiveChainSeparator;
        out += location.chain[i];
    }
    out += kArchiveInnerSeparator;
    out += location.inner;
    return out;
}

core::Result<ArchiveLocation> parse_archive_location(std::string_view text) {
    // The first inner separator ends the chain; any later one stays part of the inner path.
    const auto inner_at = text.find(kArchiveInnerSeparator);
    if (inner_at == std::string_view::npos)
        return core::fail(core::ErrorCode::InvalidInput, "The archive location is missing its inner path separator.");
    ArchiveLocation location;
    location.inner = std::string(text.substr(inner_at + 1));
    std::string_view chain = text.substr(0, inner_at);
    while (true) {
        const auto cut = chain.find(kArchiveChainSeparator);
        // When no separator is left, cut is npos and substr takes the whole remainder, so the last
        // piece is added before the loop ends. The chain therefore has at least one element, as
        // front() below requires. Text with two chain separators gives three elements.
        location.chain.emplace_back(chain.substr(0, cut));
        if (cut == std::string_view::npos) break;
        chain.remove_prefix(cut + 1);
    }
    if (location.chain.front().empty())
        return core::fail(core::ErrorCode::InvalidInput, "The archive location has no archive file.");
    return location;
}

// The display name uses only the innermost archive: the chain "/a/outer.zip", "b/inner.zip" with
// inner path "docs" is shown as "inner.zip/docs". An empty chain gives an empty archive name.
core::LocationRef archive_location_ref(const ArchiveLocation& location) {
    std::string display(last_name(location.chain.empty() ? std::string_view{} : location.chain.back()));
    if (!location.inner.empty()) display += "/" + location.inner;
    return {core::LocationProvider::archive, archive_location_string(location), std::move(display)};
}

bool has_archive_extension(std::string_view name) { return format_by_extension(name).has_value(); }

// A known ending decides without opening the file, whatever the content is. None is returned when
// the file cannot be opened or its first bytes match no format.
std::optional<ArchiveFormat> detect_archive_format(const std::filesystem::path& path) {
    if (auto by_name = format_by_extension(path.filename().string())) return by_name;
    auto file = core::open_regular_file(path, O_RDONLY);
    if (!file) return std::nullopt;
    std::array<char, kSniffBytes> head{};
    std::size_t filled = 0;
    // A read may return fewer bytes than asked for, so it is repeated until the buffer is full.
    // End of file or an error stops the loop, and the bytes read so far are still examined.
    while (filled < head.size()) {
        const ssize_t got = ::read(file->get(), head.data() + filled, head.size() - filled);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // The view covers only the bytes that were read, so the zero padding of a short file is not
    // taken for content.
    return format_by_content(std::string_view(head.data(), filled));
}

}  // namespace tervane::desktop
