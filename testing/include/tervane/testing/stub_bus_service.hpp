/*
 * Runs a fake D-Bus service on a thread with its own GLib main loop, so a test can make blocking
 * calls to it from another thread. The constructor returns once that thread has finished its
 * setup; from then on each incoming call is recorded, passed to the test's handler and answered. A
 * test reads the record with calls() and sends signals with emit(). The bus has to be up before a
 * service is built on its address and should outlive it.
 */
#pragma once
// A desktop service stand-in for tests: owns a name on a private bus, answers one object's
// method calls on its own thread and emits the signals a test asks for. The including test
// links GIO.

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tervane::test_support {

// Starts a private session bus for this process (DBUS_SESSION_BUS_ADDRESS points at it).
class PrivateSessionBus {
public:
    PrivateSessionBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
    ~PrivateSessionBus() {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    std::string address() const { return g_test_dbus_get_bus_address(bus_); }

private:
    GTestDBus* bus_;
};

// What both stand-ins do on their bus: connect as a client of the bus at `address`, own a name,
// and broadcast a signal (a floating tuple) from it. Failures are test failures.
inline GDBusConnection* connect_stub_bus(const std::string& address, GError** error) {
    // The second flag makes GIO introduce itself to the bus daemon and receive a unique name,
    // without which no other name could be owned. On failure the error is left with the caller,
    // who frees it.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error);
    if (connection == nullptr) ADD_FAILURE() << (*error)->message;
    return connection;
}

inline void own_stub_name(GDBusConnection* connection, const std::string& name, GError** error) {
    GVariant* owned = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error);
    if (owned == nullptr)
        ADD_FAILURE() << (*error)->message;
    else
        g_variant_unref(owned);
}

inline void emit_stub_signal(GDBusConnection* connection, const std::string& object_path, const std::string& interface,
                             const std::string& signal, GVariant* parameters) {
    GError* error = nullptr;
    // The null destination makes this a broadcast. Without a connection the emit is skipped and
    // error stays null, hence the check before its message is read.
    if (!connection || !g_dbus_connection_emit_signal(connection, nullptr, object_path.c_str(), interface.c_str(),
                                                      signal.c_str(), parameters, &error)) {
        ADD_FAILURE() << "cannot emit " << signal << (error ? std::string(": ") + error->message : "");
        if (error) g_error_free(error);
    }
}

class StubBusService {
public:
    struct Call {
        std::string method;
        std::string parameters;               // the arguments in GVariant text form
        std::vector<std::string> fd_targets;  // what each file descriptor passed along refers to
    };
    // The reply to a call (a floating tuple), or null to answer an error `error_name`.
    using Handler = std::function<GVariant*(const std::string& method, GVariant* parameters)>;

    StubBusService(std::string address, std::string name, std::string object_path, std::string introspection,
                   Handler handler, std::string error_name = "org.freedesktop.DBus.Error.Failed")
        : address_(std::move(address)),
          name_(std::move(name)),
          path_(std::move(object_path)),
          introspection_(std::move(introspection)),
          error_name_(std::move(error_name)),
          handler_(std::move(handler)),
          context_(g_main_context_new()),
          loop_(g_main_loop_new(context_, FALSE)) {
        // Started in the body, when the members that serve() uses have been initialised.
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        // Waits for the flag, not just the notification, which may come before this wait begins.
        ready_changed_.wait(lock, [this] { return ready_; });
    }
    ~StubBusService() {
        // The loop has to end before the join can return, and the loop and context are released
        // only when the thread no longer uses them.
        g_main_loop_quit(loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }
    StubBusService(const StubBusService&) = delete;
    StubBusService& operator=(const StubBusService&) = delete;

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Broadcasts a signal (a floating tuple) from the service's name; from any thread, also
    // from inside a handler, where it reaches the caller before the reply.
    void emit(const std::string& object_path, const std::string& interface, const std::string& signal,
              GVariant* parameters) {
        emit_stub_signal(connection_, object_path, interface, signal, parameters);
    }

private:
    void serve() {
        // GIO delivers an object's method calls to the context that is the thread's default at
        // registration, so this comes first; otherwise the calls would go to a loop that this
        // thread does not run.
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        connection_ = connect_stub_bus(address_, &error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection_.c_str(), &error);
        if (node == nullptr) ADD_FAILURE() << error->message;
        // With no property functions given, GIO passes property reads and writes to on_method_call
        // as well.
        static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
        guint registration = 0;
        if (connection_ && node) {
            // Only the first interface in the XML is served. The object is registered before the
            // name is requested, so a client that sees the name finds the object there.
            registration = g_dbus_connection_register_object(connection_, path_.c_str(), node->interfaces[0], &vtable,
                                                             this, nullptr, &error);
            own_stub_name(connection_, name_, &error);
        }
        {
            std::lock_guard lock(mutex_);
            // Set even when the setup failed, since the constructor would otherwise wait for good;
            // the test failure has been reported by then.
            ready_ = true;
        }
        ready_changed_.notify_all();
        g_main_loop_run(loop_);
        if (registration != 0) g_dbus_connection_unregister_object(connection_, registration);
        if (node) g_dbus_node_info_unref(node);
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        if (error) g_error_free(error);
        g_main_context_pop_thread_default(context_);
    }

    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto& service = *static_cast<StubBusService*>(self);
        gchar* text = g_variant_print(parameters, FALSE);
        Call call{method, text, {}};
        g_free(text);
        call.fd_targets = fd_targets(invocation);
        {
            // The lock covers only the recording, so a handler may itself use calls(). Recording
            // before the reply means that a caller holding its answer finds its call in the list.
            std::lock_guard lock(service.mutex_);
            service.calls_.push_back(std::move(call));
        }
        // Returning the value takes over a floating reply, so the handler keeps no reference to
        // release.
        if (GVariant* reply = service.handler_(method, parameters))
            g_dbus_method_invocation_return_value(invocation, reply);
        else
            g_dbus_method_invocation_return_dbus_error(invocation, service.error_name_.c_str(), "no such value");
    }

    static std::vector<std::string> fd_targets(GDBusMethodInvocation* invocation) {
        std::vector<std::string> out;
        GUnixFDList* fds = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
        // A message without descriptors has a null list, which gives an empty result.
        for (int i = 0; fds && i < g_unix_fd_list_get_length(fds); ++i) {
            // This returns a duplicate, which is why it is closed below; the message keeps its own
            // descriptor.
            const int fd = g_unix_fd_list_get(fds, i, nullptr);
            char target[4096];
            const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
            // readlink adds no terminating NUL, so the length bounds the text. A failed lookup
            // adds an empty string, which keeps the entries in step with the descriptor indexes.
            out.emplace_back(target, length > 0 ? static_cast<std::size_t>(length) : 0);
            if (fd >= 0) ::close(fd);
        }
        return out;
    }

    std::string address_, name_, path_, introspection_, error_name_;
    Handler handler_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    // Written by the service thread before ready_ is set under the mutex, so the thread that built
    // the service can use it once the constructor returns.
    GDBusConnection* connection_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable ready_changed_;
    bool ready_ = false;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace tervane::test_support
