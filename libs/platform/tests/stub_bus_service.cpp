/*
 * Runs a small D-Bus service on a thread of its own so that tests can call it through a real bus.
 * The constructor starts serve() and blocks until that thread reports ready; serve() connects,
 * registers the object, requests the name and runs the main loop. Calls arrive in on_method_call,
 * which records them and passes them to the handler. The mutex covers the ready flag and the
 * recorded calls, which both threads use.
 */
#include "stub_bus_service.hpp"

#include <gtest/gtest.h>

namespace tervane::platform::testing {

PrivateSessionBus::PrivateSessionBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }

PrivateSessionBus::~PrivateSessionBus() {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
}

std::string PrivateSessionBus::address() const { return g_test_dbus_get_bus_address(bus_); }

StubBusService::StubBusService(std::string address, std::string name, std::string object_path,
                               std::string introspection, Handler handler, std::string error_name)
    : address_(std::move(address)),
      name_(std::move(name)),
      path_(std::move(object_path)),
      introspection_(std::move(introspection)),
      error_name_(std::move(error_name)),
      handler_(std::move(handler)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
    // Started in the body, when every member is built, because serve() uses them at once.
    thread_ = std::thread([this] { serve(); });
    std::unique_lock lock(mutex_);
    // The predicate covers a notification sent before this wait begins as well as a spurious
    // wake-up.
    ready_changed_.wait(lock, [this] { return ready_; });
}

StubBusService::~StubBusService() {
    g_main_loop_quit(loop_);
    // The thread uses the loop and context until serve() returns, so it must be joined before
    // either is released.
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

std::vector<StubBusService::Call> StubBusService::calls() const {
    // Returns a copy made under the lock, so the caller can walk through it while further calls
    // arrive.
    std::lock_guard lock(mutex_);
    return calls_;
}

void StubBusService::serve() {
    // GDBus delivers an object's method calls to the context that is thread-default when the
    // object is registered, so this must come before the registration, or the loop below would not
    // dispatch them.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection == nullptr) ADD_FAILURE() << error->message;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection_.c_str(), &error);
    if (node == nullptr) ADD_FAILURE() << error->message;
    static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
    guint registration = 0;
    if (connection && node) {
        // The object is registered before the name is requested, so a client that sees the name
        // owned also finds the object.
        registration = g_dbus_connection_register_object(connection, path_.c_str(), node->interfaces[0], &vtable,
                                                         this, nullptr, &error);
        GVariant* owned = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            &error);
        if (owned == nullptr) ADD_FAILURE() << error->message;
        else g_variant_unref(owned);
    }
    {
        // Reached after a failed setup too: the failure is recorded and the constructor is
        // released instead of waiting for ever.
        std::lock_guard lock(mutex_);
        ready_ = true;
    }
    ready_changed_.notify_all();
    g_main_loop_run(loop_);
    // Undone in reverse on the same thread: the object first, then the connection that carried it.
    if (registration != 0) g_dbus_connection_unregister_object(connection, registration);
    if (node) g_dbus_node_info_unref(node);
    if (connection) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    if (error) g_error_free(error);
    g_main_context_pop_thread_default(context_);
}

void StubBusService::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto& service = *static_cast<StubBusService*>(self);
    gchar* text = g_variant_print(parameters, FALSE);
    {
        // Recorded before the reply goes out, so a client that has its answer finds the call in
        // calls(). The lock ends before the handler runs, which leaves the handler free to use
        // calls() without a deadlock.
        std::lock_guard lock(service.mutex_);
        service.calls_.push_back({method, text});
    }
    g_free(text);
    // Returning the reply consumes its floating reference, so there is nothing to release here.
    if (GVariant* reply = service.handler_(method, parameters))
        g_dbus_method_invocation_return_value(invocation, reply);
    else
        g_dbus_method_invocation_return_dbus_error(invocation, service.error_name_.c_str(), "no such value");
}

}  // namespace tervane::platform::testing
