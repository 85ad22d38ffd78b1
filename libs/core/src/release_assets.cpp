#include "tervane/core/release_assets.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<GithubAsset>;
}  // namespace tervane::core::json

namespace tervane::core {
namespace {

constexpr std::size_t kSha256HexDigits = 64;
constexpr std::string_view kSha256Prefixes[] = {"sha256:", "SHA256:"};

// Tested in this order: ".msix" is also the end of nothing longer, but ".msixbundle" must win.
constexpr std::pair<std::string_view, InstallerKind> kKindEndings[] = {
    {".msixbundle", InstallerKind::msixbundle},
    {".msix", InstallerKind::msix},
    {".msi", InstallerKind::msi},
    {".exe", InstallerKind::exe},
    {".appimage", InstallerKind::appimage},
    {".deb", InstallerKind::deb},
    {".rpm", InstallerKind::rpm},
};

struct BaseScore {
    InstallerKind kind;
    std::uint32_t score;
};
constexpr BaseScore kWindowsScores[] = {
    {InstallerKind::exe, 110},
    {InstallerKind::msi, 100},
    {InstallerKind::msix, 90},
    {InstallerKind::msixbundle, 85},
};
constexpr BaseScore kOtherOsScores[] = {
    {InstallerKind::appimage, 100},
    {InstallerKind::deb, 70},
    {InstallerKind::rpm, 60},
};
constexpr std::uint32_t kArchitectureBonus = 10;
constexpr std::string_view kX64Tokens[] = {"x64", "amd64", "x86_64"};
constexpr std::string_view kArmTokens[] = {"arm64", "aarch64"};

template <std::size_t N>
bool holds_any(std::string_view text, const std::string_view (&tokens)[N]) {
    return std::any_of(std::begin(tokens), std::end(tokens),
                       [&](std::string_view token) { return text.find(token) != std::string_view::npos; });
}

std::optional<std::uint32_t> base_score(std::string_view os, InstallerKind kind) {
    const auto& table = os == "windows" ? std::span<const BaseScore>(kWindowsScores)
                                        : std::span<const BaseScore>(kOtherOsScores);
    for (const auto& row : table)
        if (row.kind == kind) return row.score;
    return std::nullopt;
}

// The bonus of a name that names the build's architecture, or nothing when it names the other.
std::optional<std::uint32_t> architecture_bonus(std::string_view arch, std::string_view lower_name) {
    const bool x64 = holds_any(lower_name, kX64Tokens);
    const bool arm = holds_any(lower_name, kArmTokens);
    if (arch == "aarch64") {
        if (x64) return std::nullopt;
        return arm ? kArchitectureBonus : 0;
    }
    if (arch == "x86_64") {
        if (arm) return std::nullopt;
        return x64 ? kArchitectureBonus : 0;
    }
    return 0;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_safe_name_char(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

InstallerKind installer_kind_from_name(std::string_view name) {
    const std::string lower = ascii_lower(name);
    for (const auto& [ending, kind] : kKindEndings)
        if (lower.ends_with(ending)) return kind;
    return InstallerKind::other;
}

bool is_supported_installer_name(std::string_view name) {
    return installer_kind_from_name(name) != InstallerKind::other;
}

std::optional<AssetCandidate> score_release_asset(std::string_view os, std::string_view arch,
                                                  const GithubAsset& asset) {
    if (is_blank(asset.name) || is_blank(asset.browser_download_url)) return std::nullopt;
    const InstallerKind kind = installer_kind_from_name(asset.name);
    const auto bonus = architecture_bonus(arch, ascii_lower(asset.name));
    if (!bonus) return std::nullopt;
    const auto base = base_score(os, kind);
    if (!base) return std::nullopt;
    return AssetCandidate{.score = *base + *bonus,
                          .name = asset.name,
                          .url = asset.browser_download_url,
                          .kind = kind,
                          .size_bytes = asset.size,
                          .sha256 = parse_sha256_digest(asset.digest)};
}

std::optional<std::string> parse_sha256_digest(const std::optional<std::string>& digest) {
    if (!digest) return std::nullopt;
    const std::string_view text = trim_blanks(*digest);
    for (const auto prefix : kSha256Prefixes) {
        if (!text.starts_with(prefix) || text.size() != prefix.size() + kSha256HexDigits) continue;
        const std::string_view hex = text.substr(prefix.size());
        if (!std::all_of(hex.begin(), hex.end(), is_hex_digit)) return std::nullopt;
        return ascii_lower(hex);
    }
    return std::nullopt;
}

std::optional<std::string> safe_asset_file_name(std::string_view asset_name) {
    const auto cut = asset_name.find_last_of("/\\");
    const std::string_view last = trim_blanks(cut == std::string_view::npos ? asset_name : asset_name.substr(cut + 1));
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    std::string safe;
    std::size_t chars = 0;
    for (const char32_t c : code_points(last)) {
        if (chars++ == kSafeAssetNameMaxChars) break;
        safe.push_back(is_safe_name_char(c) ? static_cast<char>(c) : '_');
    }
    if (safe.empty() || safe.front() == '.') return std::nullopt;
    return safe;
}

}  // namespace tervane::core
