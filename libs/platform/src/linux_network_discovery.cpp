// Discovery on Linux: the neighbourhood from Avahi's browsers on the system bus (SMB, SFTP and
// WebDAV services in "local", each resolved to its host), a server's shares through GVfs.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "gio_launch.hpp"
#include "linux_network.hpp"
#include "session_bus.hpp"
#include "tervane/platform/avahi_neighbourhood.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/network_discovery.hpp"
#include "tervane/platform/network_paths.hpp"

namespace tervane::platform {
namespace {

constexpr const char* kAvahiService = "org.freedesktop.Avahi";
constexpr const char* kAvahiServer = "org.freedesktop.Avahi.Server";
constexpr const char* kAvahiBrowser = "org.freedesktop.Avahi.ServiceBrowser";
constexpr const char* kLocalDomain = "local";
constexpr int kAnyInterface = -1;
constexpr int kAnyProtocol = -1;
constexpr int kPresenceLimitMs = 1000;
constexpr std::uint32_t kWnetBadNetPath = 53;

// One kind of service to look for: `type` is what Avahi browses, while `scheme` and `name`
// describe the resources found. Browsers and pending calls refer to an entry by its index in
// kServiceTypes.
struct ServiceType {
    const char* type;
    std::string_view scheme;
    std::string_view name;
};
constexpr ServiceType kServiceTypes[] = {
    {"_smb._tcp", "smb", "Microsoft Windows Network"},
    {"_sftp-ssh._tcp", "sftp", "SFTP File Transfer"},
    {"_webdav._tcp", "dav", "WebDAV"},
};

// One browse of the neighbourhood on a context of its own, within the limit. Avahi may announce
// a browser's items before the call that made it has answered, so signals of a browser not
// known yet wait until it is. Past the limit every call is cancelled and answered before the
// browse ends, so nothing of it outlives the call.
class AvahiBrowse {
public:
    // The connection is borrowed and must outlive the browse; the context and the cancellable are
    // owned and released by the destructor.
    AvahiBrowse(GDBusConnection* bus, std::chrono::milliseconds limit)
        : bus_(bus), context_(g_main_context_new()), cancellable_(g_cancellable_new()), limit_(limit) {}
    ~AvahiBrowse() {
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }
    AvahiBrowse(const AvahiBrowse&) = delete;
    AvahiBrowse& operator=(const AvahiBrowse&) = delete;

    // Makes one browser per service type, then drives the context until the counters reach zero or
    // something stops it early. It is good for one call: the counters and flags are not reset, and
    // finish consumes found_.
    NetworkDiscoveryResult run() {
        // GDBus delivers signals and replies to the context that is the thread's default when the
        // subscription or call is made, so this comes first. The callbacks then run on this
        // thread, inside the iterations below, and the members need no lock.
        g_main_context_push_thread_default(context_);
        // Subscribed before any browser is made, and with no object path given, because a
        // browser's path is known only from its reply and its signals may come sooner.
        const guint subscription = g_dbus_connection_signal_subscribe(bus_, kAvahiService, kAvahiBrowser, nullptr,
                                                                      nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                                      on_signal, this, nullptr);
        // Attached to the same context, so the deadline also wakes an iteration that is blocked
        // waiting for an event.
        GSource* deadline = g_timeout_source_new(static_cast<guint>(limit_.count()));
        g_source_set_callback(deadline, on_deadline, this, nullptr);
        g_source_attach(deadline, context_);
        for (std::size_t i = 0; i < std::size(kServiceTypes); ++i) {
            // Each type counts twice: in pending_ until ServiceBrowserNew is answered, and in
            // browsing_ until its browser reports AllForNow or Failure. With three types both
            // start at 3.
            ++pending_;
            ++browsing_;
            g_dbus_connection_call(
                bus_, kAvahiService, "/", kAvahiServer, "ServiceBrowserNew",
                g_variant_new("(iissu)", kAnyInterface, kAnyProtocol, kServiceTypes[i].type, kLocalDomain, 0u),
                G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, on_browser, new Pending{this, i});
        }
        // Both counters are needed: a browser may have reported everything while some of its items
        // are still being resolved, and a browser just created has no open call but has not
        // finished announcing.
        while (!timed_out_ && !failure_ && (pending_ > 0 || browsing_ > 0) && !found_.full())
            g_main_context_iteration(context_, TRUE);
        // Open calls hold a pointer to this object, so they are cancelled and then waited for
        // until pending_ is 0. An ItemNew handled meanwhile may still start a resolve, but with
        // the cancellable already cancelled it ends promptly too.
        g_cancellable_cancel(cancellable_);
        while (pending_ > 0) g_main_context_iteration(context_, TRUE);
        // browsers_ is complete by now, as no call is left to add to it. Free is sent without a
        // callback, so it is not counted in pending_; the flush below gets the messages out before
        // the browse returns.
        for (const auto& [path, type] : browsers_)
            g_dbus_connection_call(bus_, kAvahiService, path.c_str(), kAvahiBrowser, "Free", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
        g_dbus_connection_signal_unsubscribe(bus_, subscription);
        g_source_destroy(deadline);
        g_source_unref(deadline);
        // Dispatches what is already queued without blocking, while this object still exists and
        // its context is still the thread's default.
        while (g_main_context_iteration(context_, FALSE)) {}
        g_main_context_pop_thread_default(context_);
        // The deadline outranks a failure, and either one outranks the resources already
        // collected, which are then not returned.
        if (timed_out_) return discovery_timed_out();
        if (failure_) return discovery_unavailable("Network discovery failed. (" + *failure_ + ")", kSourceAvahi);
        return std::move(found_).finish(kSourceAvahi);
    }

private:
    // The user data of one asynchronous call, allocated per call and taken over by its callback,
    // which frees it on every path.
    struct Pending {
        AvahiBrowse* browse;
        std::size_t type;
    };
    // A signal kept for later. The path and signal name are copied because GDBus lends them only
    // for the duration of the callback.
    struct Announcement {
        std::string path;
        std::string signal;
        VariantPtr parameters;
    };

    static gboolean on_deadline(gpointer self) {
        static_cast<AvahiBrowse*>(self)->timed_out_ = true;
        // Removing the source from the context does not free it, as run() holds its own reference
        // until it unreferences it.
        return G_SOURCE_REMOVE;
    }

    static void on_browser(GObject* bus, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        AvahiBrowse& self = *pending->browse;
        // Lowered before any return, for failed and cancelled calls alike; otherwise the loop in
        // run() that waits for pending_ to reach 0 would not end.
        --self.pending_;
        GError* error = nullptr;
        const VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
        if (!reply) {
            // Cancellation comes from run() itself and is no failure. Any other error ends the
            // whole browse, even if the other service types were answered.
            if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) self.failure_ = error->message;
            g_error_free(error);
            return;
        }
        const gchar* path = nullptr;
        // The & in the format borrows the string from the reply, so `path` is valid only while
        // `reply` lives.
        g_variant_get(reply.get(), "(&o)", &path);
        self.browsers_.emplace(path, pending->type);
        // Signals that came before this reply are taken out of early_ and then replayed in order
        // of arrival, so ItemNew signals are handled before the AllForNow that followed them and
        // pending_ rises before browsing_ falls.
        std::vector<Announcement> early;
        std::erase_if(self.early_, [&](Announcement& announcement) {
            if (announcement.path != path) return false;
            early.push_back(std::move(announcement));
            return true;
        });
        for (const Announcement& announcement : early)
            self.announced(pending->type, announcement.signal, announcement.parameters.get());
    }

    static void on_signal(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* signal,
                          GVariant* parameters, gpointer data) {
        AvahiBrowse& self = *static_cast<AvahiBrowse*>(data);
        const auto browser = self.browsers_.find(path);
        if (browser == self.browsers_.end()) {
            // An unknown path means the browser's reply has not been handled yet. The parameters
            // are lent only for this callback, so a reference is taken to keep them until
            // on_browser replays the signal.
            self.early_.push_back({path, signal, VariantPtr(g_variant_ref(parameters))});
            return;
        }
        self.announced(browser->second, signal, parameters);
    }

    void announced(std::size_t type, std::string_view signal, GVariant* parameters) {
        // Either signal ends this browser's part in browsing_. Failure does not set failure_, so
        // one service type failing this way leaves the results of the others standing.
        if (signal == "AllForNow" || signal == "Failure") {
            --browsing_;
            return;
        }
        // Other signals, such as ItemRemove, are ignored: the answer is a snapshot, not a list
        // kept up to date.
        if (signal != "ItemNew") return;
        gint32 interface = 0;
        gint32 protocol = 0;
        const gchar* name = nullptr;
        const gchar* service_type = nullptr;
        const gchar* domain = nullptr;
        guint32 flags = 0;
        g_variant_get(parameters, "(ii&s&s&su)", &interface, &protocol, &name, &service_type, &domain, &flags);
        // Keeps run() waiting for this item even if its browser says AllForNow before the host is
        // resolved.
        ++pending_;
        g_dbus_connection_call(
            bus_, kAvahiService, "/", kAvahiServer, "ResolveService",
            g_variant_new("(iisssiu)", interface, protocol, name, service_type, domain, kAnyProtocol, 0u),
            G_VARIANT_TYPE("(iissssisqaayu)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, on_resolved,
            new Pending{this, type});
    }

    static void on_resolved(GObject* bus, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        AvahiBrowse& self = *pending->browse;
        --self.pending_;
        // A service that cannot be resolved (gone, or its host silent) is left out.
        GError* error = nullptr;
        const VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
        if (!reply) {
            g_error_free(error);
            return;
        }
        // Counting from 0 in the reply (iissssisqaayu), field 5 is the host name and field 8 the
        // port, the only q. Field 7 would be the numeric address, so resources are built from the
        // host's name.
        const VariantPtr host(g_variant_get_child_value(reply.get(), 5));
        const VariantPtr port(g_variant_get_child_value(reply.get(), 8));
        const ServiceType& type = kServiceTypes[pending->type];
        self.found_.add(server_resource(type.scheme, g_variant_get_string(host.get(), nullptr),
                                        g_variant_get_uint16(port.get()), std::string(type.name)));
    }

    GDBusConnection* bus_;
    GMainContext* context_;
    GCancellable* cancellable_;
    std::chrono::milliseconds limit_;
    int pending_ = 0;   // calls not answered yet
    int browsing_ = 0;  // browsers that have not said all they know
    bool timed_out_ = false;
    std::optional<std::string> failure_;
    // Object path of each browser Avahi has confirmed, with its index in kServiceTypes.
    std::map<std::string, std::size_t> browsers_;
    std::vector<Announcement> early_;
    DiscoveredResources found_;
};

// Requests for the neighbourhood made while a browse runs take its answer rather than start
// another: the network is asked once however often the page asks.
class SharedBrowse {
public:
    // The first caller runs the browse with its own limit; callers arriving meanwhile wait for
    // that result, and their own limit is not used.
    NetworkDiscoveryResult answer(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (running_) {
            // The waiter keeps its own reference, because the runner resets running_ before the
            // waiter gets to read the result.
            const std::shared_ptr<Flight> flight = running_;
            // Waits on this flight's own flag, not on running_, which may already hold a newer
            // flight by the time the waiter wakes.
            finished_.wait(lock, [&] { return flight->done; });
            return flight->result;
        }
        const auto flight = running_ = std::make_shared<Flight>();
        // The browse runs unlocked, so that others can find running_ set and join it.
        lock.unlock();
        NetworkDiscoveryResult result = browse_avahi_neighbourhood(limit);
        lock.lock();
        flight->result = result;
        flight->done = true;
        // Nothing is cached: a request that comes after this point starts a new browse.
        running_.reset();
        finished_.notify_all();
        return result;
    }

private:
    struct Flight {
        bool done = false;
        NetworkDiscoveryResult result;
    };
    std::mutex mutex_;
    std::condition_variable finished_;
    std::shared_ptr<Flight> running_;
};

// "scheme://authority/" of an address.
std::string server_root(const std::string& uri) {
    const std::size_t host = uri.find("://") + 3;
    const std::size_t end = uri.find('/', host);
    return uri.substr(0, end) + "/";
}

NetworkDiscoveryResult server_shares(std::string_view server) {
    const auto uri = network_connection_uri(server);
    if (!uri) return discovery_unavailable(network_error_text(kWnetBadNetPath).message, kSourceGio);
    const std::string root = server_root(*uri);
    const std::string scheme = root.substr(0, root.find("://"));
    const std::string host = root.substr(scheme.size() + 3, root.size() - scheme.size() - 4);
    DiscoveredResources found;
    if (scheme != "smb") {
        // A server of another kind shares one folder: its root.
        NetworkResource share = server_resource(scheme, host, 0, std::nullopt);
        share.kind = kShareKind;
        share.is_container = false;
        found.add(std::move(share));
        return std::move(found).finish(kSourceGio);
    }
    auto names = gvfs_child_names(root, server, kNetworkDiscoveryLimit);
    if (!names) {
        // A listing that ends as Cancelled is reported as a timeout; other errors pass on their
        // own message.
        if (names.error().code == core::ErrorCode::Cancelled) return discovery_timed_out();
        return discovery_unavailable(names.error().message, kSourceGio);
    }
    for (const std::string& name : *names) found.add(share_resource(root, name, std::nullopt));
    return std::move(found).finish(kSourceGio);
}

}  // namespace

NetworkDiscoveryResult browse_avahi_neighbourhood(std::chrono::milliseconds limit) {
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error));
    if (!bus) {
        const std::string reason = error ? error->message : "no system bus";
        if (error) g_error_free(error);
        return discovery_failed(reason);
    }
    // A connection from g_bus_get_sync ends the process by default when the bus closes it, so
    // losing the system bus would otherwise take the program down.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    return AvahiBrowse(bus.get(), limit).run();
}

bool avahi_present() { return bus_service_present(G_BUS_TYPE_SYSTEM, kAvahiService, kPresenceLimitMs); }

NetworkDiscoveryResult LinuxPlatform::discover_network(const std::optional<std::string>& server) {
    if (server) return server_shares(*server);
    if (!avahi_present()) return discovery_unsupported();
    // One instance for the process, so requests made through different LinuxPlatform objects share
    // a browse as well.
    static SharedBrowse shared;
    return shared.answer(kNetworkDiscoveryLimit);
}

}  // namespace tervane::platform
