/*
 * Runs a libsoup server that plays two origins on one port, told apart by the Host header. Each
 * request is first checked at its headers, where strangers and oversized bodies are refused; what
 * passes goes to the page's files, to a call or to the WebSocket handshake. A call's message is
 * paused while the bridge works, and its answer is posted back to the loop, which alone touches
 * libsoup objects. Opening a socket registers a new page with the bridge, and that page's number
 * then appears in the path of its calls.
 */
#include "test_host/test_host_server.hpp"

#include <atomic>
#include <charconv>
#include <string>

#include "bridge/page_message.hpp"
#include "tervane/assets/embedded_assets.hpp"
#include "test_host/main_loop.hpp"
#include "test_host/page_documents.hpp"

namespace tervane::desktop::test_host {
namespace {

constexpr std::string_view kServerHeader = "tervane-test-host";
constexpr std::string_view kTextType = "text/plain; charset=utf-8";
constexpr std::string_view kJsonType = "application/json";
constexpr std::string_view kScriptType = "text/javascript; charset=utf-8";

// The view points into the message's own headers, so it must not outlive them. A missing header
// reads as empty text, which the callers compare like any other value.
std::string_view request_header(SoupServerMessage* message, const char* name) {
    const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

void set_response_header(SoupServerMessage* message, const char* name, const std::string& value) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), name, value.c_str());
}

// The body is copied into the message, so callers may pass views of temporaries, as serve_page
// does with the host script.
void respond(SoupServerMessage* message, guint status, std::string_view content_type, std::string_view body) {
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, std::string(content_type).c_str(), SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

// For a refused request: what came of its body is dropped, and the rest, which the server still
// reads to keep the connection in step, is not kept.
void drop_request_body(SoupServerMessage* message) {
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    // Turned off before truncating so that later pieces are not kept either. The cleared flag also
    // marks the message as refused for the got-chunk handler below.
    soup_message_body_set_accumulate(body, FALSE);
    soup_message_body_truncate(body);
}

void refuse_large_body(SoupServerMessage* message) {
    drop_request_body(message);
    respond(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE, kTextType, "the request body is too large");
}

// At the headers: a body declared too large is refused at once (a client that waits to be told
// to go on never sends it); one of no declared length is refused once what came passes the limit.
void limit_request_body(SoupServerMessage* message) {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    switch (soup_message_headers_get_encoding(headers)) {
        case SOUP_ENCODING_NONE: return;
        case SOUP_ENCODING_CONTENT_LENGTH:
            // A body of exactly the limit, 16777216 bytes, is let through; one byte more is
            // refused.
            if (soup_message_headers_get_content_length(headers) > static_cast<goffset>(kMaxRequestBodyBytes))
                refuse_large_body(message);
            return;
        default:
            // Emitted once each piece is in the body.
            g_signal_connect(message, "got-chunk", G_CALLBACK(+[](SoupServerMessage* growing, GBytes*, gpointer) {
                                 SoupMessageBody* body = soup_server_message_get_request_body(growing);
                                 // The length is the total kept so far, not the size of this
                                 // piece. After a refusal the flag is off, so the pieces that
                                 // still arrive do not refuse the message again.
                                 if (soup_message_body_get_accumulate(body) &&
                                     body->length > static_cast<goffset>(kMaxRequestBodyBytes))
                                     refuse_large_body(growing);
                             }),
                             nullptr);
    }
}

// HEAD counts as GET. The string_view makes the comparison one of text, not of pointers.
bool is_get(SoupServerMessage* message) {
    const std::string_view method = soup_server_message_get_method(message);
    return method == SOUP_METHOD_GET || method == SOUP_METHOD_HEAD;
}

// "/pages/<n>/invoke" → n.
std::optional<std::uint64_t> page_of_call_path(std::string_view path) {
    // The length check matters for "/pages/invoke", where prefix and suffix share a slash: both
    // tests would pass, and the subtraction below would wrap.
    if (path.size() < kPagesPathPrefix.size() + kInvokePathSuffix.size() || !path.starts_with(kPagesPathPrefix) ||
        !path.ends_with(kInvokePathSuffix))
        return std::nullopt;
    const std::string_view digits = path.substr(kPagesPathPrefix.size(),
                                                path.size() - kPagesPathPrefix.size() - kInvokePathSuffix.size());
    std::uint64_t page = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
    // The number must fill the whole space between prefix and suffix. "/pages/12/invoke" gives 12,
    // while "12x", "-1" and a value beyond 64 bits give nothing.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return page;
}

// A call waiting for its answer: the message is paused and held until the answer is sent, or
// until its connection goes. Lives on the loop's thread.
class PendingAnswer {
public:
    // Takes its own reference, since the answer may come long after the request handler has
    // returned.
    PendingAnswer(SoupServerMessage* message, std::string allowed_origin)
        : message_(SOUP_SERVER_MESSAGE(g_object_ref(message))), allowed_origin_(std::move(allowed_origin)) {
        // The handler only notes that the client has left; the object stays until an answer takes
        // it. It holds a bare pointer to this object, hence the deleted copies and the disconnect
        // in the destructor.
        disconnected_handler_ = g_signal_connect(
            message_, "disconnected",
            G_CALLBACK(+[](SoupServerMessage*, gpointer self) { static_cast<PendingAnswer*>(self)->gone_ = true; }),
            this);
        // A status now keeps the server's WebSocket check, which runs on every message still
        // without one when its handler returns, away from this call.
        soup_server_message_set_status(message_, SOUP_STATUS_OK, nullptr);
        // Without the pause the server would send the still empty response as soon as the handler
        // returns.
        soup_server_message_pause(message_);
    }

    ~PendingAnswer() {
        // Must come before the reference is dropped, because the message may live on and would
        // then call into a freed object.
        g_signal_handler_disconnect(message_, disconnected_handler_);
        g_object_unref(message_);
    }

    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;

    // On the loop's thread.
    void send(const std::string& envelope) {
        // With the connection gone there is nobody to answer; the destructor still gives up the
        // reference.
        if (gone_) return;
        set_response_header(message_, "Access-Control-Allow-Origin", allowed_origin_);
        respond(message_, SOUP_STATUS_OK, kJsonType, envelope);
        // Comes last, as the server may start writing from here on and needs the headers and body
        // complete.
        soup_server_message_unpause(message_);
    }

private:
    SoupServerMessage* message_;
    std::string allowed_origin_;
    gulong disconnected_handler_ = 0;
    bool gone_ = false;
};

}  // namespace

core::Result<std::unique_ptr<TestHostServer>> TestHostServer::start(Dispatcher& dispatcher, EventHub& events,
                                                                    SocketPages& pages, InjectedFailure failure) {
    std::unique_ptr<TestHostServer> server(new TestHostServer(dispatcher, events, pages, failure));
    // On failure the unique_ptr destroys the half-started server, whose destructor handles one
    // that never listened.
    TRY_VOID(server->listen());
    return server;
}

// Members are initialised in the order they are declared, so the windows exist before the bridge
// that takes a reference to them. The address has its token here but no port until listen has run.
TestHostServer::TestHostServer(Dispatcher& dispatcher, EventHub& events, SocketPages& pages, InjectedFailure failure)
    : context_(thread_loop_context()),
      sockets_(pages),
      windows_({
          .ask_page_to_close = [this](std::string_view label) { return ask_page_to_close(label); },
          .end_page = [this](std::string_view label) { end_page(label); },
      }),
      bridge_(dispatcher, events, windows_, sockets_),
      failure_(failure),
      address_{.token = new_host_token()},
      server_(soup_server_new("server-header", std::string(kServerHeader).c_str(), nullptr)) {}

TestHostServer::~TestHostServer() {
    // The sockets' close callbacks reach this server.
    sockets_.release_all();
    // Done in the destructor's body, while the members that the request handlers use still exist.
    soup_server_disconnect(server_);
    g_object_unref(server_);
}

core::Result<void> TestHostServer::listen() {
    GError* error = nullptr;
    // Port 0 lets the system choose a free one, which is read back below.
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        auto failure = core::new_tervane_error(core::ErrorCode::Internal, "The test host could not listen.");
        failure.detail = error->message;
        g_error_free(error);
        return core::fail(std::move(failure));
    }
    // Listening on IPv4 alone leaves one address in the list, so its first entry carries the
    // chosen port. The list and its URIs belong to the caller and are freed together.
    GSList* uris = soup_server_get_uris(server_);
    address_.port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    // Has to follow the port, which is part of the origins in the policy; the WebSocket handler's
    // expected origin below depends on it too.
    policy_ = page_policy(address_);

    // All three at the root, so that every request meets the check of its headers first and
    // the socket's handshake runs only where no handler has answered.
    soup_server_add_early_handler(server_, nullptr, on_headers, this, nullptr);
    soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
    soup_server_add_websocket_handler(server_, nullptr, address_.page_origin().c_str(), nullptr, on_socket, this,
                                      nullptr);
    return {};
}

// A status set here makes libsoup skip the normal handler, so a refused request never reaches
// on_request.
void TestHostServer::on_headers(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
    if (static_cast<TestHostServer*>(self)->refuse_stranger(message))
        drop_request_body(message);
    else
        limit_request_body(message);
}

void TestHostServer::on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
    auto& server = *static_cast<TestHostServer*>(self);
    // Unknown hosts were refused at the headers, so a role other than page means the command
    // origin here.
    if (server.address_.role_of(request_header(message, "Host")) == HostRole::page)
        server.serve_page(message, path);
    else
        server.serve_command_origin(message, path);
}

void TestHostServer::on_socket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* socket,
                               gpointer self) {
    static_cast<TestHostServer*>(self)->open_page(socket);
}

// Sets the refusal's response itself, so the caller only has the body left to deal with. A missing
// Origin is refused on the command origin too, but is not asked for on the page's, where a plain
// navigation sends none.
bool TestHostServer::refuse_stranger(SoupServerMessage* message) {
    const HostRole role = address_.role_of(request_header(message, "Host"));
    if (role == HostRole::unknown) {
        respond(message, SOUP_STATUS_FORBIDDEN, kTextType, "unknown host");
        return true;
    }
    // Browsers send the page's origin with every call and socket; anything else is another page.
    if (role == HostRole::command && request_header(message, "Origin") != address_.page_origin()) {
        respond(message, SOUP_STATUS_FORBIDDEN, kTextType, "calls are taken from the test host's page only");
        return true;
    }
    return false;
}

void TestHostServer::serve_page(SoupServerMessage* message, std::string_view path) {
    if (!is_get(message)) {
        respond(message, SOUP_STATUS_METHOD_NOT_ALLOWED, kTextType, "the page's origin serves files only");
        return;
    }
    // Set before the path is looked at, so the error answers below carry these headers as well.
    set_response_header(message, "Content-Security-Policy", policy_);
    set_response_header(message, "Cache-Control", "no-store");
    set_response_header(message, "X-Content-Type-Options", "nosniff");
    if (path == kHostScriptPath) {
        respond(message, SOUP_STATUS_OK, kScriptType, host_script(address_, kPageWindowLabel));
        return;
    }

    const std::string_view asset_path = assets::asset_path_for_request(path);
    auto asset = assets::load_asset(asset_path);
    // Only the index page is rewritten; other assets go out as loaded. A failed load skips this
    // block and is answered below.
    if (asset && asset_path == assets::kIndexPage) {
        auto page = index_with_host_script(asset->bytes);
        if (!page) {
            respond(message, SOUP_STATUS_INTERNAL_SERVER_ERROR, kTextType, page.error().message);
            return;
        }
        asset->bytes = std::move(page).value();
    }
    if (!asset) {
        // A path with no asset gives 404; any other load failure is the host's own and gives 500.
        const bool missing = asset.error().code == core::ErrorCode::NotFound;
        respond(message, missing ? SOUP_STATUS_NOT_FOUND : SOUP_STATUS_INTERNAL_SERVER_ERROR, kTextType,
                asset.error().message);
        return;
    }
    respond(message, SOUP_STATUS_OK, asset->content_type, asset->bytes);
}

void TestHostServer::serve_command_origin(SoupServerMessage* message, std::string_view path) {
    // The socket's handshake is left to the WebSocket handler.
    if (path == kSocketPath && is_get(message)) return;

    // Set ahead of the checks so that the page may read refusals too: the host script puts the
    // status and text of a refused call into its error.
    set_response_header(message, "Access-Control-Allow-Origin", address_.page_origin());
    const auto page = page_of_call_path(path);
    if (!page) {
        respond(message, SOUP_STATUS_NOT_FOUND, kTextType, "no such path");
        return;
    }
    // The host script posts a plain string with no headers of its own, which browsers send without
    // a preflight, so no OPTIONS request has to be answered here.
    if (std::string_view(soup_server_message_get_method(message)) != SOUP_METHOD_POST) {
        respond(message, SOUP_STATUS_METHOD_NOT_ALLOWED, kTextType, "calls are sent with POST");
        return;
    }
    serve_call(message, *page);
}

void TestHostServer::serve_call(SoupServerMessage* message, std::uint64_t page) {
    GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    // GLib may give a null pointer for an empty body, which is then parsed as empty text.
    auto call = read_page_message(std::string_view(data != nullptr ? data : "", size));
    g_bytes_unref(body);

    // The pending answer is touched, and freed, on the loop's thread only.
    auto pending = std::make_shared<std::atomic<PendingAnswer*>>(new PendingAnswer(message, address_.page_origin()));
    Responder answer = [context = context_, pending](const Answer& given) {
        PendingAnswer* taken = pending->exchange(nullptr);
        if (taken == nullptr) return;
        // Captured as a raw pointer because a std::function must be copyable, which a unique_ptr
        // is not. The posted work wraps it again, so it is freed right after sending.
        post_to_loop(context, [taken, envelope = answer_envelope(given)] {
            std::unique_ptr<PendingAnswer>(taken)->send(envelope);
        });
    };
    // An unreadable call still gets status 200, with an envelope that rejects, so the page sees it
    // as a failed call and not as a refused request.
    if (!call) {
        answer(reject_with_text(call.error()));
        return;
    }
    // Asked before the bridge, so an injected failure keeps the command from running but takes the
    // same way back as a real answer. It reads the command's name, which is moved away only below.
    if (auto failure = failure_.take(call->command)) {
        answer(std::move(*failure));
        return;
    }
    bridge_.call(PageTarget{std::string(kPageWindowLabel), page}, std::move(call->command),
                 CallArguments{std::move(call->args)}, std::move(answer), std::move(call->repeated_keys));
}

void TestHostServer::open_page(SoupWebsocketConnection* socket) {
    // Each socket counts as a freshly loaded page. Attaching it then sends the number, which
    // releases the calls waiting in the host script.
    const PageTarget page = bridge_.pages().page_loaded(kPageWindowLabel);
    // The target is captured by value to tell pages apart at closing time: if page 2 has loaded
    // when page 1's socket closes, page 1 is no longer current and the window stays.
    sockets_.attach(page.page, socket, [this, page] {
        // A reload opens the next page's socket before the last one's closes.
        if (bridge_.pages().is_current(page)) bridge_.pages().window_gone(page.label);
    });
}

bool TestHostServer::ask_page_to_close(std::string_view label) { return bridge_.request_close(label); }

void TestHostServer::end_page(std::string_view label) {
    // The number is looked up before the window is reported gone, since it is needed to find the
    // socket.
    if (const auto page = bridge_.pages().current_page(label)) sockets_.close(page->page);
    bridge_.pages().window_gone(label);
}

}  // namespace tervane::desktop::test_host
