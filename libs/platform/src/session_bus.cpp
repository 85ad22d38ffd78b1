#include "session_bus.hpp"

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

}  // namespace tervane::platform
