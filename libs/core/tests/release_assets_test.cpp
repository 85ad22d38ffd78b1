/*
 * Checks how a release download is judged from its name and digest: the installer kind, a score
 * for the given system and architecture, the parsed SHA-256 and a file name fit for saving. Each
 * test walks a table of inputs and expected results, where an empty optional means that the input
 * is refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/release_assets.hpp"

namespace tervane::core {
namespace {

TEST(ReleaseAssets, KindFollowsTheEndingFirstMatchWins) {
    struct Case {
        std::string_view name;
        InstallerKind kind;
    };
    // Case does not matter and only the last ending counts, so "t.exe.sig" is not an exe.
    // "App.MSIXBUNDLE" must not be taken for the shorter msix.
    constexpr Case cases[] = {
        {"App.MSIXBUNDLE", InstallerKind::msixbundle},
        {"a.msix", InstallerKind::msix},
        {"a.msi", InstallerKind::msi},
        {"Setup.EXE", InstallerKind::exe},
        {"t-x86_64.AppImage", InstallerKind::appimage},
        {"t_amd64.deb", InstallerKind::deb},
        {"t.x86_64.rpm", InstallerKind::rpm},
        {"t.zip", InstallerKind::other},
        {"t.exe.sig", InstallerKind::other},
        {"", InstallerKind::other},
    };
    for (const auto& c : cases) EXPECT_EQ(installer_kind_from_name(c.name), c.kind) << c.name;
    EXPECT_FALSE(is_supported_installer_name("notes.zip"));
    EXPECT_TRUE(is_supported_installer_name("t.deb"));
}

struct ScoreCase {
    std::string_view os;
    std::string_view arch;
    std::string_view name;
    // Empty when the asset must not be offered at all, which differs from a low score.
    std::optional<std::uint32_t> score;
};

// Both operating-system tables, with the architecture bonus and refusals.
constexpr ScoreCase kScores[] = {
    {"windows", "x86_64", "app-x64.exe", 120},
    {"windows", "x86_64", "app-x64.msi", 110},
    {"windows", "x86_64", "app-arm64.exe", std::nullopt},
    {"windows", "x86_64", "app.msix", 90},
    {"windows", "x86_64", "app.msixbundle", 85},
    {"windows", "x86_64", "app.AppImage", std::nullopt},
    {"windows", "aarch64", "app-aarch64.msi", 110},
    {"windows", "aarch64", "app-amd64.msi", std::nullopt},
    {"windows", "riscv64", "app-arm64.exe", 110},
    {"linux", "x86_64", "tervane-x86_64.AppImage", 110},
    {"linux", "x86_64", "tervane_amd64.deb", 80},
    {"linux", "x86_64", "tervane.rpm", 60},
    {"linux", "x86_64", "tervane-aarch64.AppImage", std::nullopt},
    {"linux", "x86_64", "setup-x64.exe", std::nullopt},
    {"linux", "x86_64", "tervane.zip", std::nullopt},
    {"linux", "aarch64", "tervane_arm64.deb", 80},
};

// A matching architecture in the name adds 10 and one known to differ refuses the asset: on
// Windows app-x64.exe gets 120 for x86_64, while app-arm64.exe gets none. For riscv64 that same
// arm64 file keeps the plain 110, with neither bonus nor refusal.
TEST(ReleaseAssets, ScoresByOperatingSystemKindAndArchitecture) {
    for (const auto& c : kScores) {
        const GithubAsset asset{std::string(c.name), "https://example.test/" + std::string(c.name), std::nullopt, 5};
        const auto scored = score_release_asset(c.os, c.arch, asset);
        // Has to stop the test on a mismatch, because the expected score is dereferenced below.
        ASSERT_EQ(scored.has_value(), c.score.has_value()) << c.os << " " << c.arch << " " << c.name;
        if (scored) {
            EXPECT_EQ(scored->score, *c.score) << c.os << " " << c.arch << " " << c.name;
        }
    }
    // A blank download address or a blank name refuses an asset that would otherwise score as a
    // deb.
    EXPECT_FALSE(score_release_asset("linux", "x86_64", {"a.deb", "  ", std::nullopt, 1}));
    EXPECT_FALSE(score_release_asset("linux", "x86_64", {" ", "https://x/a.deb", std::nullopt, 1}));
}

TEST(ReleaseAssets, DigestIsSha256WithItsPrefixAndSixtyFourHexDigits) {
    const std::string upper(64, 'A');
    const std::string lower(64, 'a');
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> digest;
    };
    // The prefix is accepted all in lower or all in upper case but not mixed, outer spaces are
    // dropped and the digits come back in lower case. The refused rows have 63 digits, 65 digits,
    // another algorithm, a 'g' among 64 characters, no prefix and no text.
    const Case cases[] = {
        {"sha256:" + upper, lower},
        {"  SHA256:" + lower + " ", lower},
        {"Sha256:" + lower, std::nullopt},
        {"sha256:" + lower.substr(1), std::nullopt},
        {"sha256:" + lower + "0", std::nullopt},
        {"sha512:" + lower + lower, std::nullopt},
        {"sha256:" + lower.substr(1) + "g", std::nullopt},
        {lower, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_sha256_digest(c.text), c.digest) << c.text.value_or("(none)");
}

TEST(ReleaseAssets, SafeFileNameKeepsTheLastPartAndOnlyPlainCharacters) {
    struct Case {
        std::string_view name;
        std::optional<std::string_view> safe;
    };
    // Both kinds of slash separate parts. A space becomes '_', and so does the two-byte é as a
    // whole: one '_' for the character, not one for each byte. Names with nothing usable in the
    // last part, or only an ending as in ".exe", are refused.
    constexpr Case cases[] = {
        {"Setup 1.4.0.exe", "Setup_1.4.0.exe"},
        {"../../etc/tervane.deb", "tervane.deb"},
        {"dir\\sub\\app.msi", "app.msi"},
        {"  app.AppImage  ", "app.AppImage"},
        {"caf\xC3\xA9.deb", "caf_.deb"},
        {".exe", std::nullopt},
        {"a/..", std::nullopt},
        {"a/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto safe = safe_asset_file_name(c.name);
        EXPECT_EQ(safe.has_value(), c.safe.has_value()) << c.name;
        if (safe && c.safe) {
            EXPECT_EQ(*safe, *c.safe) << c.name;
        }
    }
    const auto long_name = safe_asset_file_name(std::string(170, 'x') + ".deb");
    ASSERT_TRUE(long_name);
    // 170 + 4 = 174 characters are cut to the first 160, so the ending is lost as well.
    EXPECT_EQ(*long_name, std::string(160, 'x'));
}

}  // namespace
}  // namespace tervane::core
