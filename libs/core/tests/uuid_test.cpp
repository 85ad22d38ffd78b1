/*
 * Draws 64 UUIDs and checks their form, including the version digit 4 and the variant digit, and
 * that the set, which drops repeats, holds 64.
 */
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "tervane/core/uuid.hpp"

namespace tervane::core {
namespace {

TEST(Uuid, VersionFourLowerCaseHyphenatedAndFresh) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const auto id = new_uuid_v4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace tervane::core
