#pragma once
// Checksums of files (CRC-32 and SHA-256 from one read), checking a file against an expected
// value, and checksum manifests in the sha256sum text form.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

// SHA-256 and CRC-32 fed from the same blocks.
class ContentDigest {
public:
    // Without `with_crc` only the SHA-256 is computed.
    explicit ContentDigest(bool with_crc = true);
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;
    ~ContentDigest();
    void update(std::span<const char> bytes);
    // The SHA-256 as 64 lower-case hex digits; call once.
    std::string sha256_hex();
    std::uint32_t crc32() const { return crc_; }

private:
    void* context_;  // EVP_MD_CTX
    std::uint32_t crc_;
    bool with_crc_;
};

std::string crc32_hex(std::uint32_t crc);

struct FileChecksums {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    std::string sha256{};
};

// Reads the regular file once through a 64 KiB buffer (a FIFO or device is refused at once).
core::Result<FileChecksums> hash_file_checksums(ops::FileSystem& file_system, const std::filesystem::path& path);
struct FileSha256 {
    std::uint64_t size = 0;  // the bytes read
    std::string sha256{};
};

// The SHA-256 alone of the file, or of its first `limit` bytes, for the scans.
core::Result<FileSha256> sha256_file(ops::FileSystem& file_system, const std::filesystem::path& path,
                                     std::uint64_t limit = UINT64_MAX);
core::Result<std::string> sha256_file_hex(ops::FileSystem& file_system, const std::filesystem::path& path,
                                          std::uint64_t limit = UINT64_MAX);

struct ChecksumEntry {
    std::string path{};
    std::string name{};
    std::uint64_t size = 0;
    std::string kind{};
    std::string crc32{};
    std::string sha256{};
    std::optional<std::string> error{};
};

struct ChecksumVerification {
    std::string path{};
    std::string expected{};
    std::string algorithm{};
    std::string actual{};
    bool matches = false;
    std::uint64_t size = 0;
};

struct ManifestEntryCheck {
    std::string path{};
    std::string expected{};
    std::string algorithm{};
    std::string actual{};
    bool matches = false;
    std::optional<std::string> error{};
};

struct ManifestVerification {
    std::string manifest_path{};
    std::string directory{};
    std::vector<ManifestEntryCheck> entries{};
    std::uint64_t matched = 0;
    std::uint64_t failed = 0;
    std::uint64_t missing = 0;
};

// "crc32" (8 hex digits) or "sha256" (64), after trimming; INVALID_INPUT otherwise.
core::Result<std::string> parse_expected_checksum(std::string_view text);

std::vector<ChecksumEntry> compute_checksums(ops::FileSystem& file_system, const std::vector<std::string>& paths);
core::Result<ChecksumVerification> verify_checksum(ops::FileSystem& file_system, const std::string& path,
                                                   std::string_view expected);

// One manifest line: the checksum and the name as written (unescaped); none for a line to skip.
// A line without separator has an empty checksum and `malformed` set.
struct ManifestLine {
    std::string checksum{};
    std::string name{};
    bool malformed = false;
};
std::vector<ManifestLine> parse_manifest_text(std::string_view text);
// The sha256sum line of a name (escaped when it holds "\", LF or CR).
std::string manifest_line(std::string_view sha256, std::string_view name);

// Names are written relative to the manifest's folder, absolute when the file lies outside it.
core::Result<std::string> write_checksum_manifest(ops::FileSystem& file_system,
                                                  const std::vector<ChecksumEntry>& entries,
                                                  const std::string& manifest_path);
core::Result<ManifestVerification> verify_checksum_manifest(ops::FileSystem& file_system,
                                                            const std::string& manifest_path);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::ChecksumEntry> {
    using T = power::ChecksumEntry;
    static constexpr std::string_view name = "ChecksumEntry";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),     field("name", &T::name, required),
        field("size", &T::size, required),     field("kind", &T::kind, required),
        field("crc32", &T::crc32, required),   field("sha256", &T::sha256, required),
        field("error", &T::error, omit_empty),
    };
};
extern template struct Codec<power::ChecksumEntry>;

template <>
struct Fields<power::ChecksumVerification> {
    using T = power::ChecksumVerification;
    static constexpr std::string_view name = "ChecksumVerification";
    static constexpr auto list = std::tuple{
        field("path", &T::path),     field("expected", &T::expected), field("algorithm", &T::algorithm),
        field("actual", &T::actual), field("matches", &T::matches),   field("size", &T::size),
    };
};
extern template struct Codec<power::ChecksumVerification>;

template <>
struct Fields<power::ManifestEntryCheck> {
    using T = power::ManifestEntryCheck;
    static constexpr std::string_view name = "ManifestEntryCheck";
    static constexpr auto list = std::tuple{
        field("path", &T::path),     field("expected", &T::expected), field("algorithm", &T::algorithm),
        field("actual", &T::actual), field("matches", &T::matches),   field("error", &T::error, omit_empty),
    };
};
extern template struct Codec<power::ManifestEntryCheck>;

template <>
struct Fields<power::ManifestVerification> {
    using T = power::ManifestVerification;
    static constexpr std::string_view name = "ManifestVerification";
    static constexpr auto list = std::tuple{
        field("manifestPath", &T::manifest_path),
        field("directory", &T::directory),
        field("entries", &T::entries),
        field("matched", &T::matched),
        field("failed", &T::failed),
        field("missing", &T::missing),
    };
};
extern template struct Codec<power::ManifestVerification>;

}  // namespace tervane::core::json
