#pragma once
// A desktop service stand-in for tests that serves many objects: owns a name on a private bus,
// answers the method calls on every object at or one level below each root (with every
// interface of its introspection) from one handler on its own thread, and emits the signals a
// test asks for. The including test links GIO.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tervane/testing/stub_bus_service.hpp"

namespace tervane::test_support {

class StubBusTree {
public:
    struct Call {
        std::string object;
        std::string interface;
        std::string method;
        std::string parameters;  // the arguments in GVariant text form
    };
    struct Reply {
        GVariant* value = nullptr;  // a floating tuple; null answers `error_name`
        std::string error_name = "org.freedesktop.DBus.Error.Failed";
        std::string error_text = "refused";
    };
    using Handler = std::function<Reply(const Call& call, GVariant* parameters)>;

    StubBusTree(std::string address, std::string name, std::vector<std::string> roots, std::string introspection,
                Handler handler)
        : address_(std::move(address)),
          name_(std::move(name)),
          roots_(std::move(roots)),
          introspection_(std::move(introspection)),
          handler_(std::move(handler)),
          context_(g_main_context_new()),
          loop_(g_main_loop_new(context_, FALSE)) {
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        ready_changed_.wait(lock, [this] { return ready_; });
    }
    ~StubBusTree() {
        g_main_loop_quit(loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }
    StubBusTree(const StubBusTree&) = delete;
    StubBusTree& operator=(const StubBusTree&) = delete;

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const Call& call : calls()) out.push_back(call.method);
        return out;
    }

    // Broadcasts a signal (a floating tuple) from the service's name; from any thread, also from
    // inside the handler, where it reaches the caller before the reply.
    void emit(const std::string& object_path, const std::string& interface, const std::string& signal,
              GVariant* parameters) {
        emit_stub_signal(connection_, object_path, interface, signal, parameters);
    }

private:
    void serve() {
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        connection_ = connect_stub_bus(address_, &error);
        node_ = g_dbus_node_info_new_for_xml(introspection_.c_str(), &error);
        if (node_ == nullptr) ADD_FAILURE() << error->message;
        static const GDBusSubtreeVTable subtree{enumerate, introspect, dispatch, {}};
        std::vector<guint> registrations;
        if (connection_ && node_) {
            for (const std::string& root : roots_)
                registrations.push_back(g_dbus_connection_register_subtree(
                    connection_, root.c_str(), &subtree, G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this,
                    nullptr, &error));
            own_stub_name(connection_, name_, &error);
        }
        {
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        ready_changed_.notify_all();
        g_main_loop_run(loop_);
        for (const guint registration : registrations)
            if (registration != 0) g_dbus_connection_unregister_subtree(connection_, registration);
        if (node_) g_dbus_node_info_unref(node_);
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        if (error) g_error_free(error);
        g_main_context_pop_thread_default(context_);
    }

    static gchar** enumerate(GDBusConnection*, const gchar*, const gchar*, gpointer) { return g_new0(gchar*, 1); }
    static GDBusInterfaceInfo** introspect(GDBusConnection*, const gchar*, const gchar*, const gchar*, gpointer self) {
        auto& stub = *static_cast<StubBusTree*>(self);
        GPtrArray* out = g_ptr_array_new();
        for (GDBusInterfaceInfo** info = stub.node_->interfaces; *info; ++info)
            g_ptr_array_add(out, g_dbus_interface_info_ref(*info));
        g_ptr_array_add(out, nullptr);
        return reinterpret_cast<GDBusInterfaceInfo**>(g_ptr_array_free(out, FALSE));
    }
    static const GDBusInterfaceVTable* dispatch(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar*, gpointer* user_data, gpointer self) {
        static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
        *user_data = self;
        return &vtable;
    }

    static void on_method_call(GDBusConnection*, const gchar*, const gchar* object_path, const gchar* interface,
                               const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self) {
        auto& stub = *static_cast<StubBusTree*>(self);
        gchar* text = g_variant_print(parameters, FALSE);
        Call call{object_path, interface, method, text};
        g_free(text);
        {
            std::lock_guard lock(stub.mutex_);
            stub.calls_.push_back(call);
        }
        Reply reply = stub.handler_(call, parameters);
        if (reply.value)
            g_dbus_method_invocation_return_value(invocation, reply.value);
        else
            g_dbus_method_invocation_return_dbus_error(invocation, reply.error_name.c_str(), reply.error_text.c_str());
    }

    std::string address_, name_;
    std::vector<std::string> roots_;
    std::string introspection_;
    Handler handler_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable ready_changed_;
    bool ready_ = false;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace tervane::test_support
