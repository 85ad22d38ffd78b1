#pragma once
// A desktop file manager on a private bus (org.freedesktop.FileManager1): it records each
// call and answers it, or refuses every call. The including test links GIO.

#include <memory>

#include "tervane/testing/stub_bus_service.hpp"

namespace tervane::test_support {

inline constexpr const char* kFileManagerXml = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface></node>)";

inline std::unique_ptr<StubBusService> file_manager_service(const PrivateSessionBus& bus, bool answers) {
    return std::make_unique<StubBusService>(
        bus.address(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kFileManagerXml,
        [answers](const std::string&, GVariant*) { return answers ? g_variant_new("()") : nullptr; });
}

}  // namespace tervane::test_support
