#pragma once
// One blocking method call on the session or the system bus, with a time limit, for the desktop
// services.

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <memory>
#include <optional>
#include <string>

namespace tervane::platform {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct BusCall {
    const char* service;
    const char* object_path;
    const char* interface;
    const char* method;
    int timeout_ms;
};

struct BusReply {
    VariantPtr value;        // set on success
    std::string error_name;  // the remote D-Bus error name, empty when the call did not reach a service
    std::string error_text;  // the service's or GDBus's text of the failure
    bool reached() const { return value != nullptr || !error_name.empty(); }
};

// Sends `arguments` (floating references are sunk) and checks the reply against `reply_type`.
BusReply call_session_bus(const BusCall& call, GVariant* arguments, const GVariantType* reply_type);
// The same with file descriptors passed along (the list is not taken over).
BusReply call_session_bus_with_fds(const BusCall& call, GVariant* arguments, GUnixFDList* fds,
                                   const GVariantType* reply_type);
// The same on the system bus (as GLib finds it: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket).
BusReply call_system_bus_with_fds(const BusCall& call, GVariant* arguments, GUnixFDList* fds,
                                  const GVariantType* reply_type);

// Whether a service holds the name on the bus, or the bus can start one that does.
bool bus_service_present(GBusType type, const char* name, int timeout_ms);

}  // namespace tervane::platform
