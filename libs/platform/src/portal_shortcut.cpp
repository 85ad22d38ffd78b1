#include "tervane/platform/portal_shortcut.hpp"

#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tervane::platform {
namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr const char* kShortcutId = "open-tervane";
constexpr const char* kShortcutDescription = "Open Tervane";
// Super+Shift+E as the shortcuts specification writes it.
constexpr const char* kPreferredTrigger = "LOGO+SHIFT+e";
constexpr const char* kToken = "tervane_hotkey";
constexpr int kCallTimeoutMs = 10000;
// Binding may wait for the user to confirm it in a dialog of the desktop's own.
constexpr auto kAnswerLimit = std::chrono::minutes(2);

constexpr const char* kNoPortal = "cannot register Super+Shift+E: the desktop portal offers no global shortcuts";
constexpr const char* kRefused = "cannot register Super+Shift+E: the desktop portal refused it";

ShortcutUnavailable missing() { return {kNoPortal, true}; }
ShortcutUnavailable refused() { return {kRefused, false}; }

std::optional<std::string> session_bus_address(const core::Environment& environment) {
    if (auto address = environment.get("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return address;
    const auto runtime = environment.get("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty()) return std::nullopt;
    const std::string socket = *runtime + "/bus";
    struct stat info{};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
    return "unix:path=" + socket;
}

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// A portal request's outcome: its Response signal, which may come before the call's reply.
struct Response {
    std::string request;
    guint32 code = 2;
    VariantPtr results;
};

// Lists of the portal's results are looked up by key, whatever their order.
std::optional<std::string> text_result(GVariant* results, const char* key) {
    VariantPtr value(g_variant_lookup_value(results, key, nullptr));
    if (!value) return std::nullopt;
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) &&
        !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_OBJECT_PATH))
        return std::nullopt;
    return std::string(g_variant_get_string(value.get(), nullptr));
}

bool binds_our_shortcut(GVariant* results) {
    VariantPtr shortcuts(g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
    if (!shortcuts) return false;
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts.get());
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    bool found = false;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        found = found || g_strcmp0(id, kShortcutId) == 0;
        g_variant_unref(properties);
    }
    return found;
}

GVariant* token_options(bool with_session_token) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(kToken));
    if (with_session_token)
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(kToken));
    return g_variant_builder_end(&options);
}

GVariant* shortcut_list() {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(kShortcutDescription));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(kPreferredTrigger));
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&list, "(sa{sv})", kShortcutId, &properties);
    return g_variant_builder_end(&list);
}

class PortalShortcut final : public ShortcutSource {
public:
    PortalShortcut() : context_(g_main_context_new()) {}
    ~PortalShortcut() override {
        const ContextGuard guard(context_);
        for (const guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_, id);
        if (bus_) {
            if (closed_handler_ != 0) g_signal_handler_disconnect(bus_, closed_handler_);
            if (!session_.empty())
                g_dbus_connection_call(bus_, kPortalService, session_.c_str(), kSessionInterface, "Close", nullptr,
                                       nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, nullptr);
            g_dbus_connection_close_sync(bus_, nullptr, nullptr);
            g_object_unref(bus_);
        }
        g_main_context_unref(context_);
    }
    PortalShortcut(const PortalShortcut&) = delete;
    PortalShortcut& operator=(const PortalShortcut&) = delete;

    std::optional<ShortcutUnavailable> bind(const std::string& address) {
        const ContextGuard guard(context_);
        bus_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!bus_) return missing();
        closed_handler_ = g_signal_connect(bus_, "closed", G_CALLBACK(on_closed), this);
        subscribe(kRequestInterface, "Response", nullptr, on_response);

        auto created = request("CreateSession", g_variant_new("(@a{sv})", token_options(true)));
        if (!created) return last_call_reached_ ? refused() : missing();
        auto session = created->code == 0 ? text_result(created->results.get(), "session_handle") : std::nullopt;
        if (!session || !g_variant_is_object_path(session->c_str())) return refused();
        session_ = *session;

        // The session is the first argument, an object path, which a match on arg0 would miss.
        subscribe(kShortcutsInterface, "Activated", kPortalPath, on_activated);
        subscribe(kSessionInterface, "Closed", session_.c_str(), on_session_closed);
        auto bound = request("BindShortcuts", g_variant_new("(o@a(sa{sv})s@a{sv})", session_.c_str(), shortcut_list(),
                                                            "", token_options(false)));
        if (!bound || bound->code != 0 || !binds_our_shortcut(bound->results.get())) return refused();
        return std::nullopt;
    }

    void run(const std::function<void()>& activated, const std::function<void()>& ready, int stop_fd) override {
        const ContextGuard guard(context_);
        activated_ = &activated;
        GSource* stop = nullptr;
        if (stop_fd >= 0) {
            stop = g_unix_fd_source_new(stop_fd, G_IO_IN);
            g_source_set_callback(stop, G_SOURCE_FUNC(on_stop), this, nullptr);
            g_source_attach(stop, context_);
        }
        if (ready) ready();
        while (!ended_) g_main_context_iteration(context_, TRUE);
        if (stop) {
            g_source_destroy(stop);
            g_source_unref(stop);
        }
        activated_ = nullptr;
    }

private:
    struct ContextGuard {
        explicit ContextGuard(GMainContext* pushed) : context(pushed) { g_main_context_push_thread_default(pushed); }
        ~ContextGuard() { g_main_context_pop_thread_default(context); }
        ContextGuard(const ContextGuard&) = delete;
        ContextGuard& operator=(const ContextGuard&) = delete;
        GMainContext* context;
    };

    void subscribe(const char* interface, const char* member, const char* path, GDBusSignalCallback callback) {
        subscriptions_.push_back(g_dbus_connection_signal_subscribe(
            bus_, kPortalService, interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback, this, nullptr));
    }

    // Calls a portal method that answers with a request handle, then waits for that request's
    // Response. None when the call fails or no answer comes in time.
    std::optional<Response> request(const char* method, GVariant* arguments) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus_, kPortalService, kPortalPath, kShortcutsInterface, method,
                                                      arguments, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                                                      kCallTimeoutMs, nullptr, &error);
        if (!reply) {
            last_call_reached_ = error && g_dbus_error_is_remote_error(error) && !portal_absent(error);
            g_error_free(error);
            return std::nullopt;
        }
        last_call_reached_ = true;
        const gchar* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        const std::string request_path(handle);
        g_variant_unref(reply);

        bool expired = false;
        GSource* limit = g_timeout_source_new_seconds(
            static_cast<guint>(std::chrono::duration_cast<std::chrono::seconds>(kAnswerLimit).count()));
        g_source_set_callback(limit, G_SOURCE_FUNC(on_expired), &expired, nullptr);
        g_source_attach(limit, context_);
        std::optional<Response> answer;
        while (!answer && !expired && !ended_) {
            for (auto it = responses_.begin(); it != responses_.end(); ++it)
                if (it->request == request_path) {
                    answer = std::move(*it);
                    responses_.erase(it);
                    break;
                }
            if (!answer) g_main_context_iteration(context_, TRUE);
        }
        g_source_destroy(limit);
        g_source_unref(limit);
        return answer;
    }

    static bool portal_absent(GError* error) {
        gchar* name = g_dbus_error_get_remote_error(error);
        bool absent = false;
        for (const char* absent_name :
             {"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.UnknownMethod",
              "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.UnknownObject"})
            absent = absent || g_strcmp0(name, absent_name) == 0;
        g_free(name);
        return absent;
    }

    static gboolean on_expired(gpointer expired) {
        *static_cast<bool*>(expired) = true;
        return G_SOURCE_REMOVE;
    }
    static gboolean on_stop(gint, GIOCondition, gpointer self) {
        static_cast<PortalShortcut*>(self)->ended_ = true;
        return G_SOURCE_CONTINUE;
    }
    static void on_closed(GDBusConnection*, gboolean, GError*, gpointer self) {
        static_cast<PortalShortcut*>(self)->ended_ = true;
    }
    static void on_session_closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                                  gpointer self) {
        static_cast<PortalShortcut*>(self)->ended_ = true;
    }
    static void on_response(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                            GVariant* parameters, gpointer self) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        Response response{path, 2, nullptr};
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response.code, &results);
        response.results.reset(results);
        static_cast<PortalShortcut*>(self)->responses_.push_back(std::move(response));
    }
    static void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, gpointer self) {
        auto& shortcut = *static_cast<PortalShortcut*>(self);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
        const gchar* session = nullptr;
        const gchar* id = nullptr;
        g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
        if (shortcut.session_ == session && g_strcmp0(id, kShortcutId) == 0 && shortcut.activated_)
            (*shortcut.activated_)();
    }

    GMainContext* context_;
    GDBusConnection* bus_ = nullptr;
    gulong closed_handler_ = 0;
    std::vector<guint> subscriptions_;
    std::vector<Response> responses_;
    std::string session_;
    bool last_call_reached_ = false;
    bool ended_ = false;
    const std::function<void()>* activated_ = nullptr;
};

}  // namespace

std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> bind_portal_shortcut(
    const core::Environment& environment) {
    const auto address = session_bus_address(environment);
    if (!address) return missing();
    auto shortcut = std::make_unique<PortalShortcut>();
    if (auto unavailable = shortcut->bind(*address)) return *unavailable;
    return shortcut;
}

}  // namespace tervane::platform
