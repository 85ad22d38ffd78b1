#pragma once
// The 7z directory read by hand over liblzma's raw decoders and OpenSSL: the signature header,
// encoded (and AES-256 + SHA-256 encrypted) headers, folders with their coder chains, and per
// file its name, sizes, times, attributes and anti-item mark. Only headers are decoded; file
// data is never read while listing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"

namespace tervane::archive {

struct SevenZError {
    enum class Kind {
        checksum,            // a CRC did not match
        bad_password,        // decrypted bytes did not decode
        unsupported_method,  // text: the method's name
        password_required,
        unsupported_feature,  // text: what is not supported
        not_found,
        limit,           // text: which of the reader's own limits
        too_many_files,  // more files than the entry limit
        other,           // text: the damage found
    };
    Kind kind = Kind::other;
    std::string text;
};

struct SevenZFile {
    std::string name;  // UTF-8
    std::uint64_t size = 0;
    std::uint64_t packed_size = 0;  // the folder's packed size on its first file, else 0
    std::optional<std::uint64_t> modified_filetime;
    std::optional<std::uint32_t> attributes;
    bool is_dir = false;
    bool is_anti = false;
    bool encrypted = false;
    // Where its data lies: the folder and the offset in that folder's output (none: no data).
    std::optional<std::size_t> folder;
    std::uint64_t folder_offset = 0;
    std::optional<std::uint32_t> crc;
};

template <class T>
using SevenZResult = core::Expected<T, SevenZError>;

// The files in archive order. More files than `entry_limit` are refused before any is read.
SevenZResult<std::vector<SevenZFile>> read_seven_z_directory(const std::filesystem::path& path,
                                                             const std::optional<std::string>& password,
                                                             std::size_t entry_limit);

// One file's data, decoded as it is read and checked against its CRC at its end.
class SevenZEntryReader {
public:
    // The first file `match` accepts, in archive order; null when none does.
    static SevenZResult<std::unique_ptr<SevenZEntryReader>> open(const std::filesystem::path& path,
                                                                 const std::optional<std::string>& password,
                                                                 std::size_t entry_limit,
                                                                 const std::function<bool(const SevenZFile&)>& match);
    SevenZEntryReader(const SevenZEntryReader&) = delete;
    SevenZEntryReader& operator=(const SevenZEntryReader&) = delete;
    ~SevenZEntryReader();

    const SevenZFile& file() const;
    // 0 at the file's end.
    SevenZResult<std::size_t> read(char* into, std::size_t size);

private:
    struct State;
    explicit SevenZEntryReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

core::TervaneError map_7z_error(const SevenZError& error, const std::filesystem::path& archive_path,
                                bool password_given);

}  // namespace tervane::archive
