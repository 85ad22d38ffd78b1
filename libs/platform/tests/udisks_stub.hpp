/*
 * Runs a GLib main loop on its own thread, connects to the bus at the given address and answers
 * D-Bus calls through a callback supplied by the test. The constructor returns once the setup
 * attempt is over, and the destructor stops the loop and joins the thread. A call enters through
 * the subtree callbacks, is turned into a `Call`, stored under the mutex and then passed to the
 * handler, whose `Reply` becomes the answer. The test thread reads the record through `calls()`
 * and `actions()`, which work on copies.
 */
#pragma once
// A stand-in udisks2 service for tests: owns org.freedesktop.UDisks2 on a private bus, serves
// every object under /org/freedesktop/UDisks2 from one handler on its own thread, and records
// each call (object, method, arguments, what each passed descriptor refers to).

#include <fcntl.h>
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

#include "tervane/testing/stub_bus_service.hpp"

namespace tervane::platform::testing {

// GDBus checks incoming calls against these signatures, so an undeclared method or arguments of
// another type are refused before the handler runs and are not recorded. A handler's return value
// has to match the declared "out" types too.
inline constexpr const char* kUdisksStubXml = R"(<node>
  <interface name="org.freedesktop.DBus.ObjectManager">
    <method name="GetManagedObjects"><arg type="a{oa{sa{sv}}}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Manager">
    <method name="LoopSetup"><arg type="h" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Filesystem">
    <method name="Mount"><arg type="a{sv}" direction="in"/><arg type="s" direction="out"/></method>
    <method name="Unmount"><arg type="a{sv}" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Drive">
    <method name="Eject"><arg type="a{sv}" direction="in"/></method>
    <method name="PowerOff"><arg type="a{sv}" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Loop">
    <method name="Delete"><arg type="a{sv}" direction="in"/></method>
  </interface>
</node>)";

class UdisksStub {
public:
    struct Call {
        std::string object;  // the path below /org/freedesktop/UDisks2, "" for the manager itself
        std::string method;
        std::string parameters;
        // One entry for each descriptor sent with the call. `parameters` shows a handle only as
        // its index in the message's descriptor list, so this is where the file behind it can be
        // checked.
        std::vector<std::string> fd_targets;
    };
    // A method without an "out" argument still needs an empty tuple in `value`, because null
    // selects the error answer. In that case `error_name` must be a valid D-Bus error name, or
    // GDBus will not send it.
    struct Reply {
        GVariant* value = nullptr;  // a floating tuple; null answers `error_name`
        std::string error_name;
        std::string error_text;
    };
    using Handler = std::function<Reply(const Call& call)>;

    UdisksStub(std::string address, Handler handler)
        : address_(std::move(address)),
          handler_(std::move(handler)),
          context_(g_main_context_new()),
          loop_(g_main_loop_new(context_, FALSE)) {
        // Started in the body and not in the initialiser list, so that every member `serve()`
        // touches, the mutex and `ready_` included, is already constructed.
        thread_ = std::thread([this] { serve(); });
        std::unique_lock lock(mutex_);
        // The predicate covers a notification sent before this wait begins as well as a spurious
        // wakeup.
        ready_changed_.wait(lock, [this] { return ready_; });
    }
    ~UdisksStub() {
        g_main_loop_quit(loop_);
        // `serve()` still uses the loop and the context during its cleanup, so both are released
        // only after the join.
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }
    // The thread and the registered callbacks hold the raw address of this object, so it must stay
    // where it was built. Declaring these also suppresses the implicit moves.
    UdisksStub(const UdisksStub&) = delete;
    UdisksStub& operator=(const UdisksStub&) = delete;

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The calls other than the listing, as "object method".
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        // `calls()` locks and returns a copy, so this method must not take the non-recursive mutex
        // itself. The entries look like "/block_devices/sdb1 Mount"; one for the manager object
        // begins with a space, as its object is "".
        for (const Call& call : calls())
            if (call.method != "GetManagedObjects") out.push_back(call.object + " " + call.method);
        return out;
    }

private:
    void serve() {
        // GDBus delivers subtree callbacks in the context that is thread-default at registration,
        // so this push has to come first. Without it the calls would go to the global default
        // context, which this thread does not run.
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        connection_ = test_support::connect_stub_bus(address_, &error);
        node_ = g_dbus_node_info_new_for_xml(kUdisksStubXml, &error);
        static const GDBusSubtreeVTable subtree{enumerate, introspect, dispatch, {}};
        std::vector<guint> registrations;
        if (connection_ && node_) {
            // A subtree serves the objects one level below its root, so each folder of the
            // service's paths has its own.
            for (const char* root : {"/org/freedesktop/UDisks2", "/org/freedesktop/UDisks2/block_devices",
                                     "/org/freedesktop/UDisks2/drives"})
                registrations.push_back(g_dbus_connection_register_subtree(
                    connection_, root, &subtree, G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr,
                    &error));
            // The name is requested after the objects are registered, so a client that waits for
            // the name finds them already served.
            test_support::own_stub_name(connection_, "org.freedesktop.UDisks2", &error);
        }
        {
            // Reached after a failed setup as well, so the constructor does not wait forever when
            // there is no connection.
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        ready_changed_.notify_all();
        g_main_loop_run(loop_);
        // An id of 0 means that the registration failed, which leaves nothing to undo. The rest
        // are removed while the connection is still open.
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
        auto& stub = *static_cast<UdisksStub*>(self);
        // GDBus takes ownership of the returned array and of a reference to each entry. The extra
        // references keep `node_`'s own interfaces alive, and the closing null marks the end. The
        // same full list is given for every path, so the handler must itself refuse, say, a Mount
        // on a drive.
        GPtrArray* out = g_ptr_array_new();
        for (GDBusInterfaceInfo** info = stub.node_->interfaces; *info; ++info)
            g_ptr_array_add(out, g_dbus_interface_info_ref(*info));
        g_ptr_array_add(out, nullptr);
        return reinterpret_cast<GDBusInterfaceInfo**>(g_ptr_array_free(out, FALSE));
    }
    static const GDBusInterfaceVTable* dispatch(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar* node, gpointer* user_data, gpointer self) {
        // Static because GDBus uses the table after this function returns. The two property slots
        // can be null since the XML declares no properties. `user_data` carries the stub on to
        // `on_method_call`.
        static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
        (void)node;
        *user_data = self;
        return &vtable;
    }

    static void on_method_call(GDBusConnection*, const gchar*, const gchar* object_path, const gchar*,
                               const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self) {
        auto& stub = *static_cast<UdisksStub*>(self);
        gchar* text = g_variant_print(parameters, FALSE);
        std::string object = object_path;
        // Every registered root begins with this prefix, so cutting its length is enough:
        // "/org/freedesktop/UDisks2/drives/X" becomes "/drives/X".
        object.erase(0, std::string_view("/org/freedesktop/UDisks2").size());
        // The descriptors are read before any answer is sent, because answering gives up the
        // invocation and with it the message that holds them.
        Call call{object, method, text, fd_targets(invocation)};
        g_free(text);
        {
            std::lock_guard lock(stub.mutex_);
            stub.calls_.push_back(call);
        }
        // The call is stored first, so a client that has its answer will also find the call in
        // `calls()`. The handler runs on the service thread with the mutex released: it may call
        // `calls()` itself, but state it shares with the test needs its own locking.
        Reply reply = stub.handler_(call);
        if (reply.value)
            g_dbus_method_invocation_return_value(invocation, reply.value);
        else
            g_dbus_method_invocation_return_dbus_error(invocation, reply.error_name.c_str(), reply.error_text.c_str());
    }

    static std::vector<std::string> fd_targets(GDBusMethodInvocation* invocation) {
        std::vector<std::string> out;
        GUnixFDList* fds = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
        for (int i = 0; fds && i < g_unix_fd_list_get_length(fds); ++i) {
            // This returns a duplicate that the caller must close. It shares the sender's open
            // file description, so the access mode read below is the one the sender opened with.
            const int fd = g_unix_fd_list_get(fds, i, nullptr);
            char target[4096];
            // `readlink` adds no terminating zero, so the string is built from the returned
            // length, and a failure (-1) gives an empty target. A file opened with O_RDONLY reads
            // as "/tmp/a.img (read-only)"; O_WRONLY and O_RDWR both read as "(writable)".
            const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
            const int mode = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
            out.emplace_back(std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0) +
                             ((mode & O_ACCMODE) == O_RDONLY ? " (read-only)" : " (writable)"));
            if (fd >= 0) ::close(fd);
        }
        return out;
    }

    std::string address_;
    Handler handler_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    // After construction this and `node_` are used only on the service thread, so they need no
    // lock.
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    // Guards `ready_` and `calls_`; mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::condition_variable ready_changed_;
    bool ready_ = false;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace tervane::platform::testing
