/*
 * Keeps one WebSocket per page number in a map and sends texts through it. Attaching a socket
 * stores it with a "closed" handler and sends the first message; deliveries are posted to the loop
 * and look the page up when they run. An entry leaves the map when its socket closes, when another
 * socket is attached for the same number, or when everything is released.
 */
#include "test_host/socket_pages.hpp"

#include <map>

#include "bridge/page_outbox.hpp"
#include "test_host/main_loop.hpp"

namespace tervane::desktop::test_host {
namespace {

// Holds one reference to the connection, given up in release together with the handler.
struct OpenSocket {
    SoupWebsocketConnection* connection = nullptr;
    gulong closed_handler = 0;
};

// Carries a std::function through the signal's untyped data pointer; GLib frees it with the
// closure.
struct ClosedCallback {
    std::function<void()> run;
};

void on_socket_closed(SoupWebsocketConnection*, gpointer data) { static_cast<ClosedCallback*>(data)->run(); }

void free_closed_callback(gpointer data, GClosure*) { delete static_cast<ClosedCallback*>(data); }

}  // namespace

// Touched on the loop's thread only.
struct SocketPages::Sockets {
    std::map<std::uint64_t, OpenSocket> by_page;

    ~Sockets() { release_all(); }

    // A page without a socket, or whose socket is already closing, loses the text silently.
    void send(std::uint64_t page, const std::string& text) {
        const auto found = by_page.find(page);
        if (found == by_page.end()) return;
        if (soup_websocket_connection_get_state(found->second.connection) == SOUP_WEBSOCKET_STATE_OPEN)
            soup_websocket_connection_send_text(found->second.connection, text.c_str());
    }

    void release(std::uint64_t page) {
        const auto found = by_page.find(page);
        if (found == by_page.end()) return;
        // Copied out first, because erasing the entry invalidates the iterator.
        const OpenSocket socket = found->second;
        by_page.erase(found);
        // This may run inside the "closed" handler itself. GLib keeps the closure alive until the
        // emission returns, so the callback can still go on to on_closed.
        g_signal_handler_disconnect(socket.connection, socket.closed_handler);
        g_object_unref(socket.connection);
    }

    void release_all() {
        while (!by_page.empty()) release(by_page.begin()->first);
    }
};

SocketPages::SocketPages(GMainContext* context) : context_(context), sockets_(std::make_shared<Sockets>()) {}

SocketPages::~SocketPages() { release_all(); }

void SocketPages::release_all() { sockets_->release_all(); }

void SocketPages::attach(std::uint64_t page, SoupWebsocketConnection* socket, std::function<void()> on_closed) {
    // A socket already held for this page must go first, or overwriting its entry would leak its
    // reference and leave its handler connected.
    sockets_->release(page);
    auto* callback = new ClosedCallback{
        [sockets = std::weak_ptr<Sockets>(sockets_), page, on_closed = std::move(on_closed)] {
            if (auto held = sockets.lock()) held->release(page);
            on_closed();
        }};
    const gulong handler = g_signal_connect_data(socket, "closed", G_CALLBACK(on_socket_closed), callback,
                                                 free_closed_callback, GConnectFlags{});
    sockets_->by_page[page] = {SOUP_WEBSOCKET_CONNECTION(g_object_ref(socket)), handler};
    // Comes after the entry is stored, since send finds the socket through the map. Page 7 is told
    // {"page":7}.
    sockets_->send(page, "{\"page\":" + std::to_string(page) + "}");
}

// Only starts the closing; the entry stays until the "closed" signal releases it.
void SocketPages::close(std::uint64_t page) {
    const auto found = sockets_->by_page.find(page);
    if (found != sockets_->by_page.end() &&
        soup_websocket_connection_get_state(found->second.connection) == SOUP_WEBSOCKET_STATE_OPEN)
        soup_websocket_connection_close(found->second.connection, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
}

void SocketPages::deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) {
    // The text is built on the calling thread and the socket is looked up on the loop's. Work that
    // runs after this object has gone finds an empty map and sends nothing.
    post_to_loop(context_, [sockets = sockets_, page = target.page, text = delivery_entry(callback_id, payload_json)] {
        sockets->send(page, text);
    });
}

}  // namespace tervane::desktop::test_host
