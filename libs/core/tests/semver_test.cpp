/*
 * Checks that version texts are parsed strictly and that parsed versions have a complete order,
 * including build metadata. The first test sorts texts into valid and invalid and writes one back;
 * the second walks a rising list and compares neighbours in both directions.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tervane/core/semver.hpp"

namespace tervane::core {
namespace {

TEST(SemVer, ParsesTheWholeTextOrSaysWhy) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // Nothing is trimmed or stripped here, so a leading v or blank is an error. Leading zeros are
    // refused in 01.4.0 and in the pre-release -01, yet allowed in the build metadata +007. The
    // twenty nines do not fit 64 bits and must fail instead of wrapping.
    constexpr Case cases[] = {
        {"1.3.2", true},         {"1.4.0-beta.1", true},
        {"1.3.2+build.5", true}, {"1.0.0-rc.1+007", true},
        {"1.4", false},          {"v1.4.0", false},
        {"01.4.0", false},       {"1.4.0-01", false},
        {"1.4.0-", false},       {"1.4.0+", false},
        {"1.4.0-a..b", false},   {"1.4.0-a_b", false},
        {"1.4.0.1", false},      {"", false},
        {" 1.4.0", false},       {"99999999999999999999.0.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_semver(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(semver_text(*parse_semver("1.0.0-rc.1+007")), "1.0.0-rc.1+007");
}

// Each text ranks strictly below the next: pre-release precedence, then build metadata.
TEST(SemVer, OrdersByPrecedenceThenBuildMetadata) {
    const std::vector<std::string_view> ascending = {
        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",   "1.0.0-beta.2", "1.0.0-beta.11",
        "1.0.0-rc.1",  "1.0.0",         "1.0.0+2",          "1.0.0+10",     "1.0.0+10.a",   "1.0.0+a",
        "1.0.0+b",     "1.3.2",         "1.3.2+build.5",    "1.4.0-beta.1", "1.4.0",        "2.0.0",
    };
    // The 18 texts give 17 neighbouring pairs. Writing the bound as i + 1 keeps the second index
    // in range.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        const auto low = parse_semver(ascending[i]);
        const auto high = parse_semver(ascending[i + 1]);
        ASSERT_TRUE(low && high) << ascending[i] << " " << ascending[i + 1];
        EXPECT_LT(*low, *high) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(*high, *low) << ascending[i + 1] << " > " << ascending[i];
    }
    // Numeric build identifiers compare by value, so 007 equals 7. Two versions can thus rank
    // equal while semver_text() writes them differently.
    EXPECT_EQ(*parse_semver("1.0.0+007") <=> *parse_semver("1.0.0+7"), std::strong_ordering::equal);
}

}  // namespace
}  // namespace tervane::core
