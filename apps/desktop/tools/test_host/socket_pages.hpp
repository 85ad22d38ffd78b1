#pragma once
// The test host's page delivery: each page holds one WebSocket to the command origin, and
// every payload for it goes out as one text message, the same {"callback": id, "payload": …}
// entry that a desktop page gets in its batches. The socket's first message, {"page": n},
// tells the page its number, with which it sends calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <libsoup/soup.h>

#include "bridge/page_delivery.hpp"

namespace tervane::desktop::test_host {

class SocketPages final : public PageDelivery {
public:
    // `context` is the loop that owns the sockets.
    explicit SocketPages(GMainContext* context);
    ~SocketPages() override;

    SocketPages(const SocketPages&) = delete;
    SocketPages& operator=(const SocketPages&) = delete;

    // On the loop's thread: the page's socket, which is told the page's number at once.
    // `on_closed` runs on the loop's thread when the socket closes; the page is detached then.
    void attach(std::uint64_t page, SoupWebsocketConnection* socket, std::function<void()> on_closed);
    // On the loop's thread: closes the page's socket, as a window that goes ends its page.
    void close(std::uint64_t page);
    // On the loop's thread: lets go of every socket without calling its `on_closed`.
    void release_all();

    // From any thread; sent on the loop's thread in the order of the calls.
    void deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) override;

private:
    struct Sockets;

    GMainContext* context_;
    // Shared with the work posted to the loop, which may still be waiting when this object goes.
    std::shared_ptr<Sockets> sockets_;
};

}  // namespace tervane::desktop::test_host
