#include "session_bus.hpp"

#include <cstring>

namespace tervane::platform {
namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

BusReply call_bus(GBusType type, const BusCall& call, GVariant* arguments, GUnixFDList* fds,
                  const GVariantType* reply_type) {
    BusReply out;
    GError* raw = nullptr;
    const std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(type, nullptr, &raw));
    if (!bus) {
        if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
        if (raw) {
            out.error_text = raw->message;
            g_error_free(raw);
        }
        return out;
    }
    // A bus that goes away (the system bus restarting) must not end the program.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus.get(), call.service, call.object_path, call.interface, call.method, arguments, reply_type,
        G_DBUS_CALL_FLAGS_NONE, call.timeout_ms, fds, nullptr, nullptr, &raw);
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (reply) {
        out.value.reset(reply);
        return out;
    }
    if (!error) return out;
    if (g_dbus_error_is_remote_error(error.get())) {
        gchar* name = g_dbus_error_get_remote_error(error.get());
        // A service that is not there is not a service that answered.
        if (name && g_strcmp0(name, "org.freedesktop.DBus.Error.ServiceUnknown") != 0) out.error_name = name;
        g_free(name);
        g_dbus_error_strip_remote_error(error.get());
    }
    out.error_text = error->message;
    return out;
}

}  // namespace

BusReply call_session_bus(const BusCall& call, GVariant* arguments, const GVariantType* reply_type) {
    return call_session_bus_with_fds(call, arguments, nullptr, reply_type);
}

BusReply call_session_bus_with_fds(const BusCall& call, GVariant* arguments, GUnixFDList* fds,
                                   const GVariantType* reply_type) {
    return call_bus(G_BUS_TYPE_SESSION, call, arguments, fds, reply_type);
}

BusReply call_system_bus_with_fds(const BusCall& call, GVariant* arguments, GUnixFDList* fds,
                                  const GVariantType* reply_type) {
    return call_bus(G_BUS_TYPE_SYSTEM, call, arguments, fds, reply_type);
}

bool bus_service_present(GBusType type, const char* name, int timeout_ms) {
    const BusCall owner{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                        timeout_ms};
    const BusReply running = call_bus(type, owner, g_variant_new("(s)", name), nullptr, G_VARIANT_TYPE("(b)"));
    if (running.value) {
        gboolean has_owner = FALSE;
        g_variant_get(running.value.get(), "(b)", &has_owner);
        if (has_owner) return true;
    }
    const BusCall activatable{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "ListActivatableNames", timeout_ms};
    const BusReply names = call_bus(type, activatable, nullptr, nullptr, G_VARIANT_TYPE("(as)"));
    if (!names.value) return false;
    const VariantPtr list(g_variant_get_child_value(names.value.get(), 0));
    gsize count = 0;
    const gchar** items = g_variant_get_strv(list.get(), &count);
    bool found = false;
    for (gsize i = 0; i < count && !found; ++i) found = std::strcmp(items[i], name) == 0;
    g_free(static_cast<gpointer>(items));
    return found;
}

}  // namespace tervane::platform
