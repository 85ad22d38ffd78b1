#pragma once
// The test host's loopback server. On the page's origin it serves the embedded front end
// (with the page's policy and the host script); on the command origin it takes one POST per
// call and holds one WebSocket per page for events and channel messages. A request whose Host
// does not carry the run's token is refused before anything else, and the command origin
// answers the page's origin alone. Request bodies are held up to a limit only.

#include <cstddef>
#include <memory>
#include <string>

#include <libsoup/soup.h>

#include "bridge/bridge.hpp"
#include "test_host/headless_windows.hpp"
#include "test_host/host_address.hpp"
#include "test_host/injected_failure.hpp"
#include "test_host/socket_pages.hpp"

namespace tervane::desktop::test_host {

// Every page of the test host is shown by the main window.
inline constexpr std::string_view kPageWindowLabel = "main";
// A larger request body is refused with 413 and never held whole: far above any call the page
// makes, and it bounds what one request can make the host hold.
inline constexpr std::size_t kMaxRequestBodyBytes = 16 * 1024 * 1024;

class TestHostServer {
public:
    // Listens on a free port of 127.0.0.1, served by the calling thread's default main
    // context. The dispatcher and the hub must outlive the server; `pages` must outlive the
    // dispatcher's tasks too, which may still deliver channel messages and events to it.
    static core::Result<std::unique_ptr<TestHostServer>> start(Dispatcher& dispatcher, EventHub& events,
                                                               SocketPages& pages, InjectedFailure failure);
    ~TestHostServer();

    TestHostServer(const TestHostServer&) = delete;
    TestHostServer& operator=(const TestHostServer&) = delete;

    const HostAddress& address() const { return address_; }

private:
    TestHostServer(Dispatcher& dispatcher, EventHub& events, SocketPages& pages, InjectedFailure failure);

    core::Result<void> listen();
    static void on_headers(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
    static void on_socket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* socket, gpointer self);

    // Refuses a request that may not reach the server; true when it was refused.
    bool refuse_stranger(SoupServerMessage* message);
    void serve_page(SoupServerMessage* message, std::string_view path);
    void serve_command_origin(SoupServerMessage* message, std::string_view path);
    void serve_call(SoupServerMessage* message, std::uint64_t page);
    void open_page(SoupWebsocketConnection* socket);
    bool ask_page_to_close(std::string_view label);
    void end_page(std::string_view label);

    GMainContext* context_;
    SocketPages& sockets_;
    HeadlessWindows windows_;
    Bridge bridge_;
    InjectedFailure failure_;
    HostAddress address_;
    std::string policy_;  // the page's policy, known once the port is
    SoupServer* server_ = nullptr;
};

}  // namespace tervane::desktop::test_host
