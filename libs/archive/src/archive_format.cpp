/*
 * Tells archive formats apart and gives each its texts. The file name decides first; only when its
 * ending says nothing is the file opened and its first bytes compared with known signatures. The
 * name, label and extension lookups all read one table by the format's numeric value.
 */
#include "tervane/archive/archive_format.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

struct FormatText {
    std::string_view name;
    std::string_view label;
    std::string_view extension;
};

// Indexed by the value of ArchiveFormat, so the rows must stand in the order of its enumerators; a
// format added in the middle of one and not the other would shift every text after it.
constexpr std::array<FormatText, 7> kFormatTexts = {{
    {"zip", "ZIP archive", ".zip"},
    {"7z", "7z archive", ".7z"},
    {"tar", "TAR archive", ".tar"},
    {"tar.gz", "TAR.GZ archive", ".tar.gz"},
    {"gz", "GZip archive", ".gz"},
    {"rar", "RAR archive", ".rar"},
    {"unknown", "Archive", ""},
}};

struct Suffix {
    std::string_view text;
    ArchiveFormat format;
};

// Longest first, so ".tar.gz" is not read as ".gz".
constexpr std::array<Suffix, 7> kSuffixes = {{
    {".tar.gz", ArchiveFormat::tar_gz},
    {".tgz", ArchiveFormat::tar_gz},
    {".tar", ArchiveFormat::tar},
    {".zip", ArchiveFormat::zip},
    {".7z", ArchiveFormat::seven_z},
    {".rar", ArchiveFormat::rar},
    {".gz", ArchiveFormat::gz},
}};

// A TAR header's magic sits at offset 257, so this many bytes tell every format apart.
constexpr std::size_t kSniffBytes = 264;
constexpr std::size_t kTarMagicOffset = 257;

// Judges the outer bytes alone: a compressed TAR without a telling name comes out as gz, not
// tar_gz. An empty ZIP begins with its end record, hence the second ZIP signature. The TAR test
// needs 257 + 5 = 262 bytes, so a shorter head is never taken for one.
ArchiveFormat format_by_content(std::string_view head) {
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")) return ArchiveFormat::zip;
    if (head.starts_with("7z\xBC\xAF\x27\x1C")) return ArchiveFormat::seven_z;
    if (head.starts_with("Rar!\x1A\x07")) return ArchiveFormat::rar;
    if (head.starts_with("\x1F\x8B")) return ArchiveFormat::gz;
    if (head.size() >= kTarMagicOffset + 5 && head.substr(kTarMagicOffset, 5) == "ustar") return ArchiveFormat::tar;
    return ArchiveFormat::unknown;
}

}  // namespace

std::string_view archive_format_name(ArchiveFormat format) {
    return kFormatTexts[static_cast<std::size_t>(format)].name;
}

std::string_view archive_format_label(ArchiveFormat format) {
    return kFormatTexts[static_cast<std::size_t>(format)].label;
}

std::string_view archive_format_extension(ArchiveFormat format) {
    return kFormatTexts[static_cast<std::size_t>(format)].extension;
}

// Compares endings without regard to ASCII case: "Backup.TGZ" is tar_gz, while "a.zip.bak" is
// unknown.
ArchiveFormat archive_format_by_name(std::string_view name) {
    for (const auto& suffix : kSuffixes)
        if (name.size() >= suffix.text.size() &&
            core::equals_ascii_ignore_case(name.substr(name.size() - suffix.text.size()), suffix.text))
            return suffix.format;
    return ArchiveFormat::unknown;
}

bool has_archive_extension(std::string_view text) { return archive_format_by_name(text) != ArchiveFormat::unknown; }

// A known ending wins without a look at the content, or even at whether the file exists. A file
// that cannot be opened is unknown, not an error.
ArchiveFormat detect_archive_format(const std::filesystem::path& path) {
    if (const auto by_name = archive_format_by_name(path.filename().native()); by_name != ArchiveFormat::unknown)
        return by_name;
    auto file = core::open_regular_file(path, O_RDONLY);
    if (!file) return ArchiveFormat::unknown;
    std::array<char, kSniffBytes> head{};
    std::size_t filled = 0;
    // One read may give less than asked, so reading goes on until the head is full or a read gives
    // nothing more.
    while (filled < head.size()) {
        const ssize_t got = ::read(file->get(), head.data() + filled, head.size() - filled);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Passes only the bytes read, so the zeros filling the rest of the array are not judged.
    return format_by_content(std::string_view(head.data(), filled));
}

core::TervaneError unsupported_format_error(ArchiveFormat format) {
    if (format != ArchiveFormat::rar)
        return core::new_tervane_error(core::ErrorCode::InvalidInput, "This file is not a supported archive.");
    auto error = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                         "RAR archives require 7-Zip to be installed.");
    error.detail = "install-7zip";
    return error;
}

}  // namespace tervane::archive
