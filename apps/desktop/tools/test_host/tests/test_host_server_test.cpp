/*
 * Runs a real TestHostServer on a loopback port and checks its answers to a libsoup client and to
 * plain sockets. Server and client share one private GMainContext, so replies arrive only while a
 * test turns it through turn_until. Calls go out as HTTP POSTs and are answered in the response
 * body, while events and channel messages arrive on the page's WebSocket and collect in
 * socket_messages_. A test calls start() first, since it sets up the server, its address and the
 * client session, and open_socket() before it expects pushed messages.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "dispatch/command_adapter.hpp"
#include "state/app_state.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/json.hpp"
#include "test_host/main_loop.hpp"
#include "test_host/page_documents.hpp"
#include "test_host/test_host_server.hpp"

namespace tervane::desktop::test_host {
namespace {

namespace json = core::json;

constexpr auto kWaitLimit = std::chrono::seconds(10);

// A fixed answer, so a successful get_settings call has a known body:
// {"ok":true,"value":{"schemaVersion":1}}.
json::Value settings_stand_in(CommandContext&) { return json::Value{{"schemaVersion", 1}}; }

// Emits "ping" to every window and streams two messages, then answers.
json::Value ping(CommandContext& context, Channel replies) {
    // The event goes out before the replies, and the socket test compares that order exactly.
    context.events.emit({"ping", std::nullopt, R"({"n":1})"});
    replies.send(json::Value{{"n", 0}});
    replies.send(json::Value{{"n", 1}});
    return "pong";
}

// The table is built on first use and lives until the process ends, so the reference stays valid
// for the dispatcher of every fixture.
const std::vector<CommandEntry>& test_table() {
    static const std::vector<CommandEntry> table = {
        {"get_settings", CommandKind::sync, adapt(settings_stand_in)},
        {"ping", CommandKind::async, adapt(ping, "onReply")},
    };
    return table;
}

// A request without a response leaves the body empty; policy is also empty when the response has
// no Content-Security-Policy header.
struct Reply {
    guint status = 0;
    std::string body;
    std::string policy;
};

// The server and a client on one private main context, which the test turns until what it
// waits for has come.
class TestHostServerTest : public ::testing::Test {
protected:
    // libsoup completes asynchronous calls on the thread-default context, so the private one is
    // pushed before start() creates the session.
    TestHostServerTest() { g_main_context_push_thread_default(context_); }

    // The client side goes first, then the server, then the pools. The context is popped and
    // released last, because the others may still have sources on it.
    ~TestHostServerTest() override {
        if (socket_ != nullptr) g_object_unref(socket_);
        g_object_unref(session_);
        server_.reset();
        pools_.stop(std::chrono::seconds(10));
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    // The default environment is empty; the injected failure test passes one with its variable
    // set.
    void start(const core::Environment& environment = core::MapEnvironment{}) {
        auto failure = InjectedFailure::from_environment(environment);
        ASSERT_TRUE(failure);
        auto started = TestHostServer::start(dispatcher_, events_, pages_, *failure);
        ASSERT_TRUE(started) << started.error().message;
        server_ = std::move(started).value();
        // Every host name reaches the server, so the Host header is the URL's, as a browser's is.
        GSocketAddress* loopback = g_inet_socket_address_new_from_string("127.0.0.1", address().port);
        // The session connects to this address instead of resolving the URL's host, so the made-up
        // .localhost names need no DNS. The port is known only once the server has started.
        session_ = soup_session_new_with_options("remote-connectable", loopback, nullptr);
        g_object_unref(loopback);
    }

    // Valid only after start() has succeeded, because server_ is null until then.
    const HostAddress& address() const { return server_->address(); }

    // Turns the context without blocking, so the time limit and conditions that wake no source,
    // such as a plain socket's state, are looked at after each turn. `done` is called once more in
    // the final assertion, so it must still give true when asked again; in raw_exchange, recv
    // gives 0 again after the peer has closed.
    template <class Done>
    void turn_until(Done done) {
        const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
        while (!done() && std::chrono::steady_clock::now() < limit) g_main_context_iteration(context_, FALSE);
        ASSERT_TRUE(done()) << "nothing came within the limit";
    }

    // Makes the asynchronous exchange look synchronous by turning the shared context until the
    // callback has run. A null `origin` sends no Origin header, and an empty `body` sends no body.
    Reply request(const char* method, const std::string& url, const char* origin, std::string_view body = {}) {
        SoupMessage* message = soup_message_new(method, url.c_str());
        if (origin != nullptr)
            soup_message_headers_replace(soup_message_get_request_headers(message), "Origin", origin);
        if (!body.empty()) {
            GBytes* bytes = g_bytes_new(body.data(), body.size());
            soup_message_set_request_body_from_bytes(message, "text/plain;charset=UTF-8", bytes);
            g_bytes_unref(bytes);
        }
        // `done` is separate from `bytes` because a failed exchange also completes, with null
        // bytes.
        struct Outcome {
            GBytes* bytes = nullptr;
            bool done = false;
        } outcome;
        soup_session_send_and_read_async(
            session_, message, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* session, GAsyncResult* result, gpointer data) {
                auto& out = *static_cast<Outcome*>(data);
                out.bytes = soup_session_send_and_read_finish(SOUP_SESSION(session), result, nullptr);
                out.done = true;
            },
            &outcome);
        turn_until([&] { return outcome.done; });
        Reply reply;
        reply.status = soup_message_get_status(message);
        if (outcome.bytes != nullptr) {
            gsize size = 0;
            const auto* data = static_cast<const char*>(g_bytes_get_data(outcome.bytes, &size));
            // GBytes may give a null pointer for empty data, so an empty literal stands in for it.
            reply.body.assign(data != nullptr ? data : "", size);
            g_bytes_unref(outcome.bytes);
        }
        // The header string belongs to the message, so it is copied into the reply before the
        // message is released.
        const char* policy = soup_message_headers_get_one(soup_message_get_response_headers(message),
                                                          "Content-Security-Policy");
        reply.policy = policy != nullptr ? policy : "";
        g_object_unref(message);
        return reply;
    }

    // Calls as the page itself would: call(1, ...) posts to /pages/1/invoke on the command origin,
    // with the page origin as Origin.
    Reply call(std::uint64_t page, std::string_view page_message) {
        return request("POST", address().command_origin() + "/pages/" + std::to_string(page) + "/invoke",
                       address().page_origin().c_str(), page_message);
    }

    // Sends `head` and then `body` over a plain connection that closes after the answer, and
    // gives everything that came back: what a client library would not send (a body with a
    // false length, or one of any size in chunks). The body goes out while the loop turns, and
    // no further once the answer has begun.
    std::string raw_exchange(std::string_view head, std::string_view body) {
        // Non-blocking, because the server runs on this same thread and could not answer while a
        // socket call waited.
        core::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in loopback{};
        loopback.sin_family = AF_INET;
        loopback.sin_port = htons(address().port);
        loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int connecting = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback);
        EXPECT_TRUE(connecting == 0 || errno == EINPROGRESS);  // a non-blocking connect goes on in the loop
        // The head's lines each end in CRLF already, so this one makes the blank line that closes
        // the headers. `unsent` is a view into `out`, which must therefore outlive the loop.
        std::string out = std::string(head) + "\r\n" + std::string(body);
        std::string_view unsent = out;
        std::string answer;
        bool ended = false;
        turn_until([&] {
            if (answer.empty() && !unsent.empty()) {
                // If the server has already closed the connection, MSG_NOSIGNAL turns the SIGPIPE
                // that would end the test process into an error return.
                const ssize_t sent = ::send(fd.get(), unsent.data(), unsent.size(), MSG_NOSIGNAL);
                // A large body goes out over many turns; only the part the kernel took is dropped,
                // and a failed send is tried again next turn.
                if (sent > 0) unsent.remove_prefix(static_cast<std::size_t>(sent));
            }
            char chunk[4096];
            const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
            if (got > 0) answer.append(chunk, static_cast<std::size_t>(got));
            // Zero means the server closed the connection. "Nothing yet" and "not connected yet"
            // keep the loop going, and other errors end it with what has been received so far.
            ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
            return ended;
        });
        return answer;
    }

    // `framing` holds whole header lines, each ending in CRLF, or is empty. "Connection: close"
    // makes the server end the connection after its answer, which is what raw_exchange waits for.
    std::string call_head(std::string_view framing) const {
        return "POST /pages/1/invoke HTTP/1.1\r\nHost: " + address().command_host() +
               "\r\nOrigin: " + address().page_origin() + "\r\nConnection: close\r\n" + std::string(framing);
    }

    // Opens the page's socket; its messages collect in socket_messages_.
    void open_socket() {
        SoupMessage* message = soup_message_new("GET", address().socket_url().c_str());
        soup_session_websocket_connect_async(
            session_, message, address().page_origin().c_str(), nullptr, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* session, GAsyncResult* result, gpointer data) {
                auto& self = *static_cast<TestHostServerTest*>(data);
                // A refused handshake gives null here, so socket_attempted_ ends the wait in both
                // cases and the assertion below tells them apart.
                self.socket_ = soup_session_websocket_connect_finish(SOUP_SESSION(session), result, nullptr);
                self.socket_attempted_ = true;
            },
            this);
        turn_until([&] { return socket_attempted_; });
        g_object_unref(message);
        ASSERT_NE(socket_, nullptr) << "the socket was refused";
        // Connected before the context is turned again, so messages dispatched from then on are
        // collected.
        g_signal_connect(socket_, "message",
                         G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                             gsize size = 0;
                             const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                             // The bytes are not null-terminated and belong to the signal, so they
                             // are copied with their size.
                             static_cast<TestHostServerTest*>(data)->socket_messages_.emplace_back(text, size);
                         }),
                         this);
    }

    // Members are initialized in this order: the context comes before pages_ and main_loop_, which
    // take it, and dispatcher_ follows everything it is given.
    GMainContext* context_ = g_main_context_new();
    AppState state_;
    EventHub events_;
    SocketPages pages_{context_};
    TaskPools pools_{1, 1};
    LoopPoster main_loop_{context_};
    Dispatcher dispatcher_{test_table(), state_, events_, pools_, main_loop_};
    std::unique_ptr<TestHostServer> server_;
    SoupSession* session_ = nullptr;
    SoupWebsocketConnection* socket_ = nullptr;
    bool socket_attempted_ = false;
    std::vector<std::string> socket_messages_;
};

TEST_F(TestHostServerTest, RefusesEveryRequestWithoutTheTokenOrFromAnotherPage) {
    start();
    const std::string port = std::to_string(address().port);
    const std::string page = address().page_origin().c_str();
    // The right port under another page name, so only the name can be the reason for a refusal.
    const std::string other_token = "http://page-00000000-0000-4000-8000-000000000000.localhost:" + port;
    struct Case {
        std::string url;
        const char* origin;
    };
    // The first three use a wrong host. The last three use the command host, with no Origin, a
    // foreign one and another page's.
    const Case refused[] = {
        {"http://127.0.0.1:" + port + "/", nullptr},
        {"http://localhost:" + port + "/", nullptr},
        {other_token + "/", nullptr},
        {address().command_origin() + "/pages/1/invoke", nullptr},
        {address().command_origin() + "/pages/1/invoke", "http://localhost:3000"},
        {address().command_origin() + "/pages/1/invoke", other_token.c_str()},
    };
    // A POST to the page's own address gives 405 further down, so 403 for the first three shows
    // that the host is judged before the method.
    for (const auto& c : refused) EXPECT_EQ(request("POST", c.url, c.origin, "{}").status, 403U) << c.url;

    const Reply index = request("GET", address().page_url(), nullptr);
    EXPECT_EQ(index.status, 200U);
    EXPECT_NE(index.body.find(std::string(kHostScriptPath)), std::string::npos);
    EXPECT_EQ(index.policy, page_policy(address()));
    EXPECT_EQ(request("GET", address().page_origin() + std::string(kHostScriptPath), nullptr).status, 200U);
    EXPECT_EQ(request("GET", page + "/no-such-file.js", nullptr).status, 404U);
    EXPECT_EQ(request("POST", address().page_url(), nullptr, "{}").status, 405U);
}

TEST_F(TestHostServerTest, CallsAnswerOverHttpWhileEventsAndChannelsArriveOnTheSocketInOrder) {
    start();
    open_socket();
    // The greeting carries the page number that the calls below put in their path, and it must be
    // the first message.
    turn_until([&] { return !socket_messages_.empty(); });
    EXPECT_EQ(socket_messages_.front(), R"({"page":1})");

    // The handler number 7 returns as "callback" in the event, and the value answered here returns
    // as the event's "id".
    const Reply listen = call(1,
                              R"({"command":"plugin:event|listen","args":{"event":"ping","target":null,"handler":7}})");
    ASSERT_EQ(listen.status, 200U);
    const auto listener = json::parse(listen.body).value();
    ASSERT_EQ(listener["ok"], true) << listen.body;

    const Reply answer = call(1, R"({"command":"ping","args":{"onReply":"__CHANNEL__:9"}})");
    EXPECT_EQ(answer.body, R"({"ok":true,"value":"pong"})");
    // The HTTP answer and the socket are separate connections, so the answer may come first. Five
    // messages are due: the greeting, the event, two replies and the end mark.
    turn_until([&] { return socket_messages_.size() == 5; });
    const std::string event = R"({"callback":7,"payload":{"event":"ping","id":)" + json::to_compact(listener["value"]) +
                              R"(,"payload":{"n":1}}})";
    const std::vector<std::string> expected = {
        R"({"page":1})",
        event,
        R"({"callback":9,"payload":{"index":0,"message":{"n":0}}})",
        R"({"callback":9,"payload":{"index":1,"message":{"n":1}}})",
        R"({"callback":9,"payload":{"index":2,"end":true}})",
    };
    // Comparing whole vectors checks order as well as content; the end mark takes index 2, after
    // replies 0 and 1.
    EXPECT_EQ(socket_messages_, expected);
}

TEST_F(TestHostServerTest, UnreadableCallsAndUnknownCommandsAreRejectedWithText) {
    start();
    struct Case {
        std::string_view message;
        std::string_view rejection_start;
    };
    // The first two compare only a prefix, leaving the parser's wording open; the third gives the
    // complete body.
    const Case cases[] = {
        {"not json", R"({"ok":false,"value":"invalid page message: )"},
        {R"({"args":{}})", R"({"ok":false,"value":"invalid page message: )"},
        {R"({"command":"no_such_command","args":{}})", R"({"ok":false,"value":"Command no_such_command not found"})"},
    };
    for (const auto& c : cases) {
        const Reply reply = call(1, c.message);
        // A rejected call is still a 200 with "ok":false; error statuses are for a wrong method or
        // path, as checked below.
        EXPECT_EQ(reply.status, 200U) << c.message;
        EXPECT_TRUE(reply.body.starts_with(c.rejection_start)) << c.message << " → " << reply.body;
    }
    EXPECT_EQ(request("GET", address().command_origin() + "/pages/1/invoke", address().page_origin().c_str()).status,
              405U);
    EXPECT_EQ(
        request("POST", address().command_origin() + "/pages/x/invoke", address().page_origin().c_str(), "{}").status,
        404U);
}

// `text` as one chunk after another of `chunk_size` bytes, then the last chunk.
std::string chunked(std::string_view text, std::size_t chunk_size) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += chunk_size) {
        const std::string_view piece = text.substr(at, chunk_size);
        char size[32];
        // Chunk sizes are hexadecimal, so 1 << 20 bytes are announced as "100000". snprintf's
        // result leaves out the terminating null, which must not reach the wire.
        out += std::string(size, static_cast<std::size_t>(std::snprintf(size, sizeof size, "%zx\r\n", piece.size())));
        out += std::string(piece) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TEST_F(TestHostServerTest, ARequestBodyPastTheLimitIsRefused) {
    start();
    const std::string call = R"({"command":"get_settings","args":{}})";
    std::string padded = call;
    padded.resize(kMaxRequestBodyBytes, ' ');  // trailing white space is still one JSON text
    struct Case {
        std::string label;
        std::string framing;
        std::string body;
        std::string_view status_line;
    };
    // One byte past the limit is the smallest size that must be refused; `padded` plus one space
    // has exactly that length.
    const std::string too_large = "Content-Length: " + std::to_string(kMaxRequestBodyBytes + 1) + "\r\n";
    const Case cases[] = {
        // Nothing of the body is sent: the answer comes from the headers alone.
        {"declared too large, waiting to go on", too_large + "Expect: 100-continue\r\n", "", "HTTP/1.1 413"},
        {"declared too large", too_large, padded + " ", "HTTP/1.1 413"},
        {"chunks past the limit", "Transfer-Encoding: chunked\r\n", chunked(padded + " ", 1 << 20), "HTTP/1.1 413"},
        {"chunks at the limit", "Transfer-Encoding: chunked\r\n", chunked(padded, 1 << 20), "HTTP/1.1 200"},
        {"declared at the limit", "Content-Length: " + std::to_string(padded.size()) + "\r\n", padded, "HTTP/1.1 200"},
    };
    for (const auto& c : cases) {
        const std::string answer = raw_exchange(call_head(c.framing), c.body);
        EXPECT_TRUE(answer.starts_with(c.status_line)) << c.label << ": " << answer.substr(0, answer.find('\r'));
        if (c.status_line.ends_with("200")) {
            // At the limit the command must really have run, so the answer's body is checked too.
            EXPECT_TRUE(answer.ends_with(R"({"ok":true,"value":{"schemaVersion":1}})")) << c.label;
        }
    }
}

TEST_F(TestHostServerTest, TheInjectedFailureAnswersTheFirstGetSettingsCalls) {
    core::MapEnvironment environment;
    // A count of one: the first call fails and the second gets the normal answer.
    environment.set(std::string(kFailGetSettingsVariable), "1");
    start(environment);
    const auto failed = json::parse(call(1, R"({"command":"get_settings","args":{}})").body).value();
    EXPECT_EQ(failed["ok"], false);
    // The value here is an object with a code and a message, unlike the plain text of an unknown
    // command.
    EXPECT_EQ(failed["value"]["code"], "INTERNAL");
    EXPECT_EQ(failed["value"]["message"], "Injected failure of get_settings.");
    EXPECT_EQ(call(1, R"({"command":"get_settings","args":{}})").body, R"({"ok":true,"value":{"schemaVersion":1}})");
}

}  // namespace
}  // namespace tervane::desktop::test_host
