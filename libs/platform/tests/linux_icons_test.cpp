// The Linux body of the item icon: a missing path has none (its theme lookups are exercised
// through tervane-invoke with a fixture theme).

#include <gtest/gtest.h>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

TEST(LinuxIcons, AMissingPathHasNoIcon) {
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>()};
    const auto icon = platform.extract_icon("/nonexistent/tervane-icon-test.txt", 48);
    ASSERT_FALSE(icon);
    EXPECT_EQ(icon.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(icon.error().message, "The item could not be found.");
    EXPECT_EQ(icon.error().location, "/nonexistent/tervane-icon-test.txt");
}

}  // namespace
}  // namespace tervane::platform
