/*
 * Checks how the Linux platform reads the desktop's appearance and sends notifications, with a
 * private session bus and an in-memory environment in place of the real desktop. Each test puts
 * the stub service it needs on the bus, or none, and then calls the platform. Appearance is
 * expected from the portal first and from GTK_THEME where the portal gives no preference or is
 * absent. The notification tests read back the calls the stub server recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tervane/core/environment.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/stub_bus_service.hpp"
#include "tervane/testing/stub_notification_server.hpp"

namespace tervane::platform {
namespace {

using test_support::PrivateSessionBus;
using test_support::StubBusService;

constexpr const char* kPortalXml = R"(<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method></interface></node>)";

// The appearance keys a fake portal holds, each absent one answered with the portal's NotFound.
struct PortalValues {
    // The cases below use 1 for dark, 2 for light and 0 for no preference.
    std::optional<guint32> color_scheme;
    std::optional<guint32> contrast;
    std::optional<std::array<double, 3>> accent;
    bool wrap_twice = true;  // as portals before ReadOne do
};

// The handler answers with a null value for another namespace, an unknown key or an empty field,
// and the stub then replies with the error name given last. The values are captured by copy, so
// the caller's PortalValues may go away while the stub still serves.
std::unique_ptr<StubBusService> fake_portal(const PrivateSessionBus& bus, PortalValues values) {
    return std::make_unique<StubBusService>(
        bus.address(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kPortalXml,
        [values](const std::string&, GVariant* parameters) -> GVariant* {
            const gchar* ns = nullptr;
            const gchar* key = nullptr;
            // The & in the format borrows both strings from parameters, so they are not freed here
            // and must not be used after it.
            g_variant_get(parameters, "(&s&s)", &ns, &key);
            if (g_strcmp0(ns, "org.freedesktop.appearance") != 0) return nullptr;
            GVariant* value = nullptr;
            if (g_strcmp0(key, "color-scheme") == 0 && values.color_scheme)
                value = g_variant_new_uint32(*values.color_scheme);
            else if (g_strcmp0(key, "contrast") == 0 && values.contrast)
                value = g_variant_new_uint32(*values.contrast);
            else if (g_strcmp0(key, "accent-color") == 0 && values.accent)
                value = g_variant_new("(ddd)", (*values.accent)[0], (*values.accent)[1], (*values.accent)[2]);
            if (value == nullptr) return nullptr;
            // With wrap_twice a contrast of 1 goes out as a variant inside a variant, without it
            // as a single variant. The platform has to unwrap both forms.
            if (values.wrap_twice) value = g_variant_new_variant(value);
            return g_variant_new("(v)", value);
        },
        "org.freedesktop.portal.Error.NotFound");
}

class LinuxDesktopServices : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the bus and the environment
    // outlive the platform. Tests change the environment after the platform is built and expect
    // the next call to see it.
    PrivateSessionBus bus;
    core::MapEnvironment environment;
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>(), environment};
};

TEST_F(LinuxDesktopServices, AppearanceComesFromThePortal) {
    struct Case {
        const char* name;
        PortalValues portal;
        std::optional<std::string> gtk_theme;
        SystemAppearance expected;
    };
    // Accent channels are scaled to 255 and rounded: 0.2078 gives 52.99, so 53 or 35 in hex, and
    // the three together give #3584e4. Cutting off the fraction would give 34 instead. The two
    // sources are expected separately, so the theme can come from GTK while the accent comes from
    // the portal.
    const Case cases[] = {
        {"dark with contrast and accent",
         {1u, 1u, std::array{0.2078, 0.5176, 0.8941}},
         std::nullopt,
         {true, true, "#3584e4", std::nullopt, "freedesktop-portal", "freedesktop-portal"}},
        {"light wins over a dark GTK theme",
         {2u, 0u, std::nullopt, false},
         "Adwaita:dark",
         {false, false, std::nullopt, std::nullopt, "freedesktop-portal", ""}},
        {"no preference leaves it to the GTK theme",
         {0u, std::nullopt, std::array{1.0, 1.0, 1.0}},
         "Adwaita-dark",
         {true, false, "#ffffff", std::nullopt, "gtk-theme", "freedesktop-portal"}},
        {"an accent out of range is none",
         {1u, std::nullopt, std::array{-1.0, -1.0, -1.0}},
         std::nullopt,
         {true, false, std::nullopt, std::nullopt, "freedesktop-portal", ""}},
    };
    for (const auto& c : cases) {
        // The stub lives for one round, so two portals never hold the same bus name at once. The
        // platform is shared by all rounds, so an appearance remembered from an earlier case would
        // fail here.
        const auto portal = fake_portal(bus, c.portal);
        // The environment outlives the round, so a theme set by one case must be removed for a
        // case that has none.
        if (c.gtk_theme)
            environment.set("GTK_THEME", *c.gtk_theme);
        else
            environment.unset("GTK_THEME");
        EXPECT_EQ(platform.get_system_appearance(), c.expected) << c.name;
    }
}

TEST_F(LinuxDesktopServices, WithoutAPortalTheGtkThemeDecides) {
    environment.set("GTK_THEME", "Adwaita:dark");
    const SystemAppearance appearance = platform.get_system_appearance();
    EXPECT_TRUE(appearance.dark);
    EXPECT_FALSE(appearance.high_contrast);
    EXPECT_EQ(appearance.accent_color, std::nullopt);
    EXPECT_EQ(appearance.theme_source, "gtk-theme");
    EXPECT_EQ(appearance.accent_source, "");
}

TEST_F(LinuxDesktopServices, ANotificationReachesTheServerAsPlainText) {
    struct Case {
        bool markup;
        const char* expected_body;
    };
    // The same body is expected raw from a server without markup and escaped for one with it,
    // where < becomes &lt;. That is why GetCapabilities has to come before Notify.
    for (const Case c : {Case{false, "'3 items <copied> & done'"}, Case{true, "'3 items &lt;copied&gt; &amp; done'"}}) {
        const auto server = test_support::notification_server(bus, c.markup);
        EXPECT_TRUE(platform.show_notification("Copy finished", "3 items <copied> & done"));
        const auto calls = server->calls();
        // Stops the test here on a wrong count, since the lines below index both calls.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].method, "GetCapabilities");
        EXPECT_EQ(calls[1].method, "Notify");
        EXPECT_EQ(calls[1].parameters,
                  std::string("('Tervane', 0, '', 'Copy finished', ") + c.expected_body + ", [], {}, -1)")
            << c.markup;
    }
}

TEST_F(LinuxDesktopServices, WithoutANotificationServerNothingIsShown) {
    EXPECT_FALSE(platform.show_notification("Copy finished", "3 items"));
}

}  // namespace
}  // namespace tervane::platform
