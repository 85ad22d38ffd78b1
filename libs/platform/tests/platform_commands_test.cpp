/*
 * Passes platform commands through to a scripted FakePlatform and checks both their answers and
 * what the platform was asked to show.
 */
#include <gtest/gtest.h>

#include "tervane/platform/fake_platform.hpp"
#include "tervane/platform/platform_commands.hpp"

namespace tervane::platform {
namespace {

TEST(PlatformCommands, AnswerWhatThePlatformSays) {
    FakePlatform platform;
    platform.scripted_capabilities.supports_wsl = true;
    platform.scripted_appearance = {true, false, "#3584e4", "Cantarell", "freedesktop-portal", "freedesktop-portal"};
    EXPECT_EQ(get_platform_capabilities(platform), platform.scripted_capabilities);
    EXPECT_EQ(get_system_appearance(platform), platform.scripted_appearance);
}

// Blank includes the wide space U+3000. Such titles must not reach the platform at all, hence the
// empty record.
TEST(PlatformCommands, ABlankTitleShowsNoNotification) {
    FakePlatform platform;
    for (const std::string title : {"", "  ", "\t\u3000"})
        EXPECT_FALSE(send_operation_notification(platform, title, "body"));
    EXPECT_TRUE(platform.notifications.empty());

    EXPECT_TRUE(send_operation_notification(platform, " Copy finished ", "3 items"));
    // The fake now reports that nothing was shown. The command returns that answer, yet the
    // request is still recorded, and the first title arrives with its blanks untrimmed.
    platform.notifications_shown = false;
    EXPECT_FALSE(send_operation_notification(platform, "Move failed", ""));
    EXPECT_EQ(platform.notifications,
              (std::vector<FakePlatform::Notification>{{" Copy finished ", "3 items"}, {"Move failed", ""}}));
}

}  // namespace
}  // namespace tervane::platform
