#pragma once
// A desktop notification server on a private bus: every Notify answered with id 7, its
// capabilities with or without body markup. The including test links GIO.

#include <memory>

#include "tervane/testing/stub_bus_service.hpp"

namespace tervane::test_support {

inline constexpr const char* kNotificationsXml = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  </interface></node>)";

inline std::unique_ptr<StubBusService> notification_server(const PrivateSessionBus& bus, bool markup = false) {
    return std::make_unique<StubBusService>(bus.address(), "org.freedesktop.Notifications",
                                            "/org/freedesktop/Notifications", kNotificationsXml,
                                            [markup](const std::string& method, GVariant*) -> GVariant* {
                                                if (method == "Notify") return g_variant_new("(u)", 7u);
                                                const gchar* plain[] = {"body", "actions", nullptr};
                                                const gchar* marked[] = {"body", "body-markup", nullptr};
                                                return g_variant_new("(^as)", markup ? marked : plain);
                                            });
}

}  // namespace tervane::test_support
