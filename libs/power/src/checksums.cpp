/*
 * Hashes files with CRC32 and SHA-256 in a single read, compares them with expected values, and
 * writes and checks manifest files. read_file_blocks passes a file piece by piece to a
 * ContentDigest, so memory use does not grow with file size. The length of an expected checksum
 * decides which of the two sums is compared. Hex text is brought to lower case on both sides
 * before comparison. Manifest names that hold line breaks or backslashes are escaped on writing
 * and restored on parsing.
 */
#include "tervane/power/checksums.hpp"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::core::json {
template struct Codec<power::ChecksumEntry>;
template struct Codec<power::ChecksumVerification>;
template struct Codec<power::ManifestEntryCheck>;
template struct Codec<power::ManifestVerification>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::size_t kHashBuffer = 64 * 1024;
constexpr std::string_view kNotRegular = "Checksums can only be verified for regular files.";

// The context is kept as a void pointer and gets its OpenSSL type back here.
EVP_MD_CTX* evp(void* context) { return static_cast<EVP_MD_CTX*>(context); }

// Returns true for empty text, so callers also check the length.
bool is_hex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// A path that ends in a slash has no file name part and is returned whole.
std::string name_of(const std::string& path) {
    const fs::path p(path);
    return p.has_filename() ? core::utf8_lossy(p.filename().native()) : path;
}

std::string unescape_name(std::string_view name) {
    std::string out;
    // One pass from left to right, so an escaped backslash followed by n stays a backslash and an
    // n and does not turn into a line break. A backslash before another character, or at the end,
    // is kept as it is.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 1 < name.size()) {
            const char next = name[i + 1];
            if (next == '\\' || next == 'n' || next == 'r') {
                out += next == '\\' ? '\\' : next == 'n' ? '\n' : '\r';
                ++i;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// "<hash>  name" or "<hash> *name" with a hash of 8 or 64 hex digits: the name as written.
std::optional<ManifestLine> exact_line(std::string_view line) {
    const auto space = line.find(' ');
    // Also covers a line without a space, as npos is neither 8 nor 64.
    if (space != 8 && space != 64) return std::nullopt;
    const std::string_view checksum = line.substr(0, space);
    // Asks for the mode character and at least one character of name: with 8 digits the line needs
    // 11 characters. The name is not trimmed, so blanks at its ends survive.
    if (!is_hex(checksum) || line.size() < space + 3) return std::nullopt;
    const char mode = line[space + 1];
    if (mode != ' ' && mode != '*') return std::nullopt;
    return ManifestLine{core::ascii_lower(checksum), std::string(line.substr(space + 2)), false};
}

// Takes what exact_line refuses, such as a tab or a single space between the two parts. Blank
// lines and lines starting with # give nullopt and are dropped.
std::optional<ManifestLine> lenient_line(std::string_view line) {
    const std::string_view trimmed = core::trim_blanks(line);
    if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
    std::size_t cut = 0;
    std::size_t after = 0;
    // Goes by code points, because Unicode white space can take several bytes and the name starts
    // after the last of them.
    for (std::size_t at = 0; at < trimmed.size();) {
        const auto point = core::decode_code_point(trimmed, at);
        if (point.valid && core::is_unicode_white_space(point.value)) {
            cut = at;
            after = at + point.length;
            break;
        }
        at += point.length;
    }
    // No white space means there is no name, so the line is kept as malformed and can be reported.
    // A real separator always sets after above zero, since it has at least one byte.
    if (after == 0) return ManifestLine{"", "", true};
    std::string_view name = core::trim_blanks(trimmed.substr(after));
    while (!name.empty() && name.front() == '*') name.remove_prefix(1);
    // The first part is not checked for being a checksum here; verify_checksum_manifest does that
    // for each line.
    return ManifestLine{core::ascii_lower(trimmed.substr(0, cut)), std::string(core::trim_blanks(name)), false};
}

// Expects a name given by parse_expected_checksum; whatever is not "crc32" is taken as SHA-256.
std::string actual_for(const std::string& algorithm, const FileChecksums& sums) {
    return algorithm == "crc32" ? crc32_hex(sums.crc32) : sums.sha256;
}

// Reads until the end of the file or until limit bytes, and returns how many were read. The buffer
// is used again for each block, so feed must be done with the span when it returns.
template <class Feed>
core::Result<std::uint64_t> read_file_blocks(ops::FileSystem& file_system, const fs::path& path, Feed&& feed,
                                             std::uint64_t limit = UINT64_MAX) {
    TRY(auto fd, ops::plain_result(file_system.open_file(path)));
    std::array<char, kHashBuffer> buffer{};
    std::uint64_t total = 0;
    while (total < limit) {
        // Keeps the last read within the limit: for 100000 bytes the reads ask for 65536 and then
        // 34464, if each is filled.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - total));
        TRY(const std::size_t got, ops::plain_result(file_system.read(fd.get(), std::span(buffer.data(), want), path)));
        if (got == 0) break;
        feed(std::span<const char>(buffer.data(), got));
        total += got;
    }
    return total;
}

}  // namespace

// Calling crc32_z with a null buffer gives zlib's start value, which update() then carries from
// block to block.
ContentDigest::ContentDigest(bool with_crc)
    : context_(EVP_MD_CTX_new()), crc_(static_cast<std::uint32_t>(::crc32_z(0, nullptr, 0))), with_crc_(with_crc) {
    EVP_DigestInit_ex(evp(context_), EVP_sha256(), nullptr);
}

ContentDigest::~ContentDigest() { EVP_MD_CTX_free(evp(context_)); }

void ContentDigest::update(std::span<const char> bytes) {
    EVP_DigestUpdate(evp(context_), bytes.data(), bytes.size());
    if (!with_crc_) return;
    crc_ = static_cast<std::uint32_t>(
        ::crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));  // NOLINT(*-reinterpret-cast)
}

// Finishes the digest, so it is called once, after the last update().
std::string ContentDigest::sha256_hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(evp(context_), digest.data(), &length);
    std::string out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
    return out;
}

std::string crc32_hex(std::uint32_t crc) { return fmt::format("{:08x}", crc); }

core::Result<FileChecksums> hash_file_checksums(ops::FileSystem& file_system, const fs::path& path) {
    ContentDigest digest;
    TRY(const std::uint64_t size,
        read_file_blocks(file_system, path, [&](std::span<const char> block) { digest.update(block); }));
    const std::uint32_t crc = digest.crc32();
    // The size is the number of bytes hashed, so it fits the sums even if the file changed since
    // its metadata was read.
    return FileChecksums{size, crc, digest.sha256_hex()};
}

// Leaves out the CRC work. With a limit the digest covers only the start of the file, and the
// returned size tells how much.
core::Result<FileSha256> sha256_file(ops::FileSystem& file_system, const fs::path& path, std::uint64_t limit) {
    ContentDigest digest(false);
    TRY(const std::uint64_t size,
        read_file_blocks(file_system, path, [&](std::span<const char> block) { digest.update(block); }, limit));
    return FileSha256{size, digest.sha256_hex()};
}

core::Result<std::string> sha256_file_hex(ops::FileSystem& file_system, const fs::path& path, std::uint64_t limit) {
    TRY(FileSha256 digest, sha256_file(file_system, path, limit));
    return std::move(digest.sha256);
}

// Returns the name of the algorithm, not the checksum. Callers that need the value trim and lower
// it themselves.
core::Result<std::string> parse_expected_checksum(std::string_view text) {
    const std::string trimmed = core::ascii_lower(core::trim_blanks(text));
    if (trimmed.size() == 8 && is_hex(trimmed)) return std::string("crc32");
    if (trimmed.size() == 64 && is_hex(trimmed)) return std::string("sha256");
    return core::fail(ErrorCode::InvalidInput, "Expected a CRC32 (8 hex digits) or SHA-256 (64 hex digits) checksum.");
}

std::vector<ChecksumEntry> compute_checksums(ops::FileSystem& file_system, const std::vector<std::string>& paths) {
    std::vector<ChecksumEntry> rows;
    rows.reserve(paths.size());
    for (const auto& path : paths) {
        // A row starts as "error" and changes only for a folder or a file that was hashed.
        // Problems are stored in the row, so one bad path does not stop the others.
        ChecksumEntry row{.path = path, .name = name_of(path), .kind = "error"};
        auto info = file_system.metadata(path);
        if (!info) {
            row.error = std::move(info).error().error.message;
        } else if (info->type == ops::ItemType::folder) {
            row.kind = "folder";
            row.error = "Folders do not have checksums.";
        } else if (info->type == ops::ItemType::link) {
            row.error = "Symbolic links are not hashed.";
        } else if (info->type != ops::ItemType::file) {
            // A FIFO or device would block the read, or never end it.
            row.error = std::string(kNotRegular);
        } else if (auto sums = hash_file_checksums(file_system, path); !sums) {
            // No full count of read bytes exists here, so the size comes from the metadata.
            row.size = info->size;
            row.error = std::move(sums).error().message;
        } else {
            row.kind = "file";
            row.size = sums->size;
            row.crc32 = crc32_hex(sums->crc32);
            row.sha256 = std::move(sums->sha256);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

core::Result<ChecksumVerification> verify_checksum(ops::FileSystem& file_system, const std::string& path,
                                                   std::string_view expected) {
    // Comes first, so a checksum of the wrong form is refused without touching the file.
    TRY(std::string algorithm, parse_expected_checksum(expected));
    auto info = file_system.metadata(path);
    if (!info) return core::fail(std::move(info).error().error);
    if (info->type != ops::ItemType::file) return core::fail(ErrorCode::ProviderUnsupported, kNotRegular);
    TRY(const FileChecksums sums, hash_file_checksums(file_system, path));
    const std::string wanted = core::ascii_lower(core::trim_blanks(expected));
    std::string actual = actual_for(algorithm, sums);
    const bool matches = actual == wanted;
    return ChecksumVerification{path, wanted, std::move(algorithm), std::move(actual), matches, sums.size};
}

std::vector<ManifestLine> parse_manifest_text(std::string_view text) {
    std::vector<ManifestLine> lines;
    // The bound is inclusive and the last line sets start to size + 1, which ends the loop. Text
    // that ends in a line break yields one more empty line, and lenient_line drops it.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = text.find('\n', start);
        std::string_view line = text.substr(start,
                                            end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Manifests with CRLF line ends would otherwise have a carriage return at the end of each
        // name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A backslash before the checksum marks the name as escaped. It has to go before parsing,
        // or the checksum would be one character too long.
        const bool escaped = !line.empty() && line.front() == '\\';
        if (escaped) line.remove_prefix(1);
        // The strict form is tried first because the lenient one trims blanks that may belong to
        // the name.
        auto parsed = exact_line(line);
        if (!parsed) parsed = lenient_line(line);
        if (!parsed) continue;
        if (escaped) parsed->name = unescape_name(parsed->name);
        lines.push_back(std::move(*parsed));
    }
    return lines;
}

// The escaped form is used only when needed: the name a\b is written as a\\b with one more
// backslash at the start of the line, and parse_manifest_text turns it back.
std::string manifest_line(std::string_view sha256, std::string_view name) {
    if (name.find_first_of("\\\n\r") == std::string_view::npos)
        return std::string(sha256) + "  " + std::string(name) + "\n";
    std::string escaped;
    for (const char c : name) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return "\\" + std::string(sha256) + "  " + escaped + "\n";
}

core::Result<std::string> write_checksum_manifest(ops::FileSystem& file_system,
                                                  const std::vector<ChecksumEntry>& entries,
                                                  const std::string& manifest_path) {
    std::error_code ec;
    // Both paths are made absolute and normal because lexically_relative compares only their text.
    const fs::path folder = fs::absolute(manifest_path, ec).parent_path().lexically_normal();
    std::string text;
    for (const auto& row : entries) {
        if (row.kind != "file" || row.sha256.empty()) continue;
        const fs::path file = fs::absolute(row.path, ec).lexically_normal();
        const fs::path relative = file.lexically_relative(folder);
        // With the manifest in /data, /data/sub/a.txt is written as sub/a.txt. /other/b.txt would
        // start with ".." and is written as an absolute path instead.
        const bool inside = !relative.empty() && *relative.begin() != "..";
        text += manifest_line(row.sha256, core::utf8_lossy((inside ? relative : file).native()));
    }
    if (text.empty()) return core::fail(ErrorCode::InvalidInput, "No hashed files are available to write a manifest.");
    TRY_VOID(write_file_atomic(file_system, manifest_path, text));
    return manifest_path;
}

core::Result<ManifestVerification> verify_checksum_manifest(ops::FileSystem& file_system,
                                                            const std::string& manifest_path) {
    auto text = read_whole_file(file_system, manifest_path);
    if (!text) return core::fail(core::with_location(std::move(text).error(), manifest_path));
    if (!core::is_valid_utf8(*text))
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_data, "stream did not contain valid UTF-8"),
            manifest_path));
    // Relative names are looked up from the manifest's own folder, so files can be moved together
    // with their manifest.
    const fs::path folder = fs::path(manifest_path).has_parent_path() ? fs::path(manifest_path).parent_path() : ".";
    ManifestVerification report{.manifest_path = manifest_path, .directory = core::utf8_lossy(folder.native())};
    for (auto& line : parse_manifest_text(*text)) {
        // The path is the name as written until the line proves usable; then the resolved path
        // replaces it.
        ManifestEntryCheck row{.path = line.name, .expected = line.checksum, .algorithm = "unknown"};
        if (line.malformed) {
            row.error = "Malformed manifest line.";
            ++report.failed;
            report.entries.push_back(std::move(row));
            continue;
        }
        auto algorithm = parse_expected_checksum(line.checksum);
        if (!algorithm) {
            row.error = algorithm.error().message;
            ++report.failed;
            report.entries.push_back(std::move(row));
            continue;
        }
        const fs::path file = fs::path(line.name).is_absolute() ? fs::path(line.name) : folder / line.name;
        row.path = core::utf8_lossy(file.native());
        row.algorithm = *algorithm;
        // Follows links, unlike verify_checksum, so a link to a regular file is hashed. A folder
        // or other item that is not a regular file counts as missing.
        auto info = file_system.resolved_metadata(file);
        if (!info || info->type != ops::ItemType::file) {
            row.error = "File not found.";
            ++report.missing;
        } else if (auto sums = hash_file_checksums(file_system, file); !sums) {
            row.error = sums.error().message;
            ++report.failed;
        } else {
            row.actual = actual_for(row.algorithm, *sums);
            row.matches = row.actual == row.expected;
            // Each row raises exactly one of the three counters, so matched, failed and missing
            // add up to the number of entries. A wrong sum and a file that cannot be read both
            // count as failed.
            ++(row.matches ? report.matched : report.failed);
        }
        report.entries.push_back(std::move(row));
    }
    return report;
}

}  // namespace tervane::power
