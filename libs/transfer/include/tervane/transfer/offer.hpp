#pragma once
// The transfer offer: every folder and file of a transfer by its path below the top of the
// transfer, and what the receiving device decides about those paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::transfer {

inline constexpr std::size_t kMaxOfferEntries = 50'000;
inline constexpr std::size_t kMaxRelativePathBytes = 4096;
inline constexpr std::size_t kMaxPathComponents = 64;
inline constexpr std::size_t kMaxComponentBytes = 255;
inline constexpr std::uint64_t kMaxOfferBytes = std::uint64_t{4} << 40;  // 4 TiB
inline constexpr unsigned kMaxFreeNameNumber = 99'999;

struct ManifestEntry {
    std::string relative_path;
    bool is_dir = false;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;

    bool operator==(const ManifestEntry&) const = default;
};

struct OfferManifest {
    std::vector<ManifestEntry> entries;
    std::uint64_t total_bytes = 0;
    std::uint64_t item_count = 0;
    std::string sender_code;

    bool operator==(const OfferManifest&) const = default;
};

// relativePath, byte for byte as the offer carries it, to its entry.
using ManifestIndex = std::unordered_map<std::string, ManifestEntry>;
// Each top-level name of the offer to the name it gets in the destination.
using TopLevelNames = std::unordered_map<std::string, std::string>;

// The components of a safe relative path ("\" read as "/").
core::Result<std::vector<std::string>> validate_relative_path(std::string_view relative_path);
core::Result<ManifestIndex> validate_offer(const OfferManifest& offer);
// Names below `destination` that nothing occupies (looked up without following links) and that no
// other top-level item of this transfer takes, case folded.
core::Result<TopLevelNames> free_destination_name(const std::string& destination,
                                                  const std::vector<ManifestEntry>& entries);
// The components below the destination, the first replaced by its destination name.
core::Result<std::vector<std::string>> resolve_receive_path(std::string_view relative_path, const TopLevelNames& names);
// "stem (n).ext", the extension split at the last dot that is not the first character.
std::string numbered_name(std::string_view name, unsigned number);

}  // namespace tervane::transfer

namespace tervane::core::json {

template <>
struct Fields<transfer::ManifestEntry> {
    using T = transfer::ManifestEntry;
    static constexpr std::string_view name = "ManifestEntry";
    static constexpr auto list = std::tuple{
        field("relativePath", &T::relative_path, required),
        field("isDir", &T::is_dir, required),
        field("size", &T::size, required),
        field("modifiedMs", &T::modified_ms),
    };
};
extern template struct Codec<transfer::ManifestEntry>;

template <>
struct Fields<transfer::OfferManifest> {
    using T = transfer::OfferManifest;
    static constexpr std::string_view name = "OfferManifest";
    static constexpr auto list = std::tuple{
        field("entries", &T::entries, required),
        field("totalBytes", &T::total_bytes, required),
        field("itemCount", &T::item_count, required),
        field("senderCode", &T::sender_code, required),
    };
};
extern template struct Codec<transfer::OfferManifest>;

}  // namespace tervane::core::json
