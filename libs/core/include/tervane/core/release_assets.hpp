#pragma once
// The files a release publishes, as this machine sees them: which kind of installer a name is,
// which one suits the build (operating system and architecture), the SHA-256 digest a release
// states for a file, and the name a downloaded file is stored under.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::core {

enum class InstallerKind { msixbundle, msix, msi, exe, appimage, deb, rpm, other, count };

// One file attached to a release, as the release feed sends it.
struct GithubAsset {
    std::string name;
    std::string browser_download_url;
    std::optional<std::string> digest;
    std::uint64_t size = 0;
    bool operator==(const GithubAsset&) const = default;
};

// An asset accepted for this machine.
struct AssetCandidate {
    std::uint32_t score = 0;
    std::string name;
    std::string url;
    InstallerKind kind = InstallerKind::other;
    std::uint64_t size_bytes = 0;
    std::optional<std::string> sha256;
    bool operator==(const AssetCandidate&) const = default;
};

inline constexpr std::size_t kSafeAssetNameMaxChars = 160;

// By the name's ending, ASCII case ignored; anything unknown is `other`.
InstallerKind installer_kind_from_name(std::string_view name);
// Any kind but `other`.
bool is_supported_installer_name(std::string_view name);

// The asset's score on a build of `os` ("windows", "linux", …) and `arch` ("x86_64",
// "aarch64", …), or nothing when it does not suit: a kind that build does not install, or a
// name that names the other architecture.
std::optional<AssetCandidate> score_release_asset(std::string_view os, std::string_view arch, const GithubAsset& asset);

// "sha256:" or "SHA256:" and 64 hexadecimal digits (after trimming), as lower-case digits.
std::optional<std::string> parse_sha256_digest(const std::optional<std::string>& digest);

// The asset name's last part after "/" or "\", trimmed, at most 160 characters, each character
// outside ASCII letters, digits, '.', '_' and '-' replaced by '_'; nothing for an empty result,
// ".", ".." or one that starts with a dot.
std::optional<std::string> safe_asset_file_name(std::string_view asset_name);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct EnumNames<core::InstallerKind> {
    static constexpr auto names = enum_table<core::InstallerKind, std::string_view>({
        "msixbundle",
        "msix",
        "msi",
        "exe",
        "appimage",
        "deb",
        "rpm",
        "other",
    });
};

template <>
struct Fields<GithubAsset> {
    using T = GithubAsset;
    static constexpr std::string_view name = "GithubAsset";
    static constexpr auto list = std::tuple{
        field("name", &T::name),
        field("browser_download_url", &T::browser_download_url),
        field("digest", &T::digest),
        field("size", &T::size),
    };
};
extern template struct Codec<GithubAsset>;

}  // namespace tervane::core::json
