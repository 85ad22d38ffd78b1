#pragma once
// The attributes Get Info shows and changes. On Linux: read-only is no write bit, hidden a
// leading dot, system the immutable or append-only flag, archive the absence of the no-dump flag,
// executable an x bit of a regular file; on FAT (vfat) the first four are its DOS byte. Windows'
// attribute word stays as a pure function: the record and patch are the same on both.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "file_info/inode_flags.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct FileAttributes {
    bool read_only = false;
    bool hidden = false;
    bool system = false;
    bool archive = false;
    bool executable = false;
    std::optional<std::uint32_t> mode;
    std::optional<std::string> owner;
    std::optional<std::string> group;

    bool operator==(const FileAttributes&) const = default;
};

// A member missing or null leaves its attribute as it is.
struct FileAttributesPatch {
    std::optional<bool> read_only{};
    std::optional<bool> hidden{};
    std::optional<bool> executable{};
    std::optional<std::uint32_t> mode{};
    std::optional<bool> system{};
    std::optional<bool> archive{};

    bool empty() const { return !read_only && !hidden && !executable && !mode && !system && !archive; }
};

inline constexpr std::uint32_t kModeBits = 07777;

// Windows: the four booleans from bits 0x1, 0x2, 0x4 and 0x20.
FileAttributes attributes_from_word(std::uint32_t word, std::optional<std::string> owner);
// Windows: the word with the patch's four bits set or cleared, every other bit kept.
std::uint32_t patched_attribute_word(std::uint32_t word, const FileAttributesPatch& patch);
// Windows: SetFileAttributes takes FILE_ATTRIBUTE_NORMAL for no bits.
std::uint32_t attribute_word_to_write(std::uint32_t word);

// Never fails: an item that cannot be read shows every boolean false and no mode or names.
FileAttributes read_file_attributes(const std::string& path, const InodeFlags& flags = host_inode_flags());

// A link is never followed (its mode cannot change); a patch that needs a rename (hidden) or a
// flag the file system lacks is PROVIDER_UNSUPPORTED; a mode above 07777 INVALID_INPUT. A failed
// flag write puts the mode back: nothing is left half-done.
core::Result<FileAttributes> update_file_attributes_with(const std::string& path, const FileAttributesPatch& patch,
                                                         const InodeFlags& flags);
core::Result<FileAttributes> update_file_attributes(const std::string& path, const FileAttributesPatch& patch);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::FileAttributes> {
    using A = desktop::FileAttributes;
    static constexpr std::string_view name = "FileAttributes";
    static constexpr auto list = std::tuple{
        field("readOnly", &A::read_only), field("hidden", &A::hidden),         field("system", &A::system),
        field("archive", &A::archive),    field("executable", &A::executable), field("mode", &A::mode),
        field("owner", &A::owner),        field("group", &A::group),
    };
};

template <>
struct Fields<desktop::FileAttributesPatch> {
    using P = desktop::FileAttributesPatch;
    static constexpr std::string_view name = "FileAttributesPatch";
    static constexpr auto list = std::tuple{
        field("readOnly", &P::read_only), field("hidden", &P::hidden), field("executable", &P::executable),
        field("mode", &P::mode),          field("system", &P::system), field("archive", &P::archive),
    };
};

extern template struct Codec<desktop::FileAttributes>;
extern template struct Codec<desktop::FileAttributesPatch>;

}  // namespace tervane::core::json
