#pragma once
// A desktop service stand-in for tests: owns a name on a private bus and answers one object's
// method calls on its own thread.

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tervane::platform::testing {

// Starts a private session bus for this process (DBUS_SESSION_BUS_ADDRESS points at it).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    std::string address() const;

private:
    GTestDBus* bus_;
};

class StubBusService {
public:
    struct Call {
        std::string method;
        std::string parameters;  // the arguments in GVariant text form
    };
    // The reply to a call (a floating tuple), or null to answer an error `error_name`.
    using Handler = std::function<GVariant*(const std::string& method, GVariant* parameters)>;

    StubBusService(std::string address, std::string name, std::string object_path, std::string introspection,
                   Handler handler, std::string error_name = "org.freedesktop.DBus.Error.Failed");
    ~StubBusService();

    std::vector<Call> calls() const;

private:
    void serve();
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    std::string address_, name_, path_, introspection_, error_name_;
    Handler handler_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable ready_changed_;
    bool ready_ = false;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace tervane::platform::testing
