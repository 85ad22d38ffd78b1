#pragma once
// One TLS connection's byte stream as the node's tasks use it: frames and messages read and
// written with C++ coroutines on the connection's strand, a watchdog that ends a wait at its
// deadline or at a cancel, and file work handed to the blocking pool.

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/redirect_error.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/transfer/wire_message.hpp"

namespace tervane::transfer {

using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;
using Strand = asio::strand<asio::io_context::executor_type>;

inline constexpr std::chrono::milliseconds kFlagPoll{40};
// Payload bytes read per step: the buffer grows as bytes arrive, never by the declared length.
inline constexpr std::size_t kReadChunk = 64 * 1024;

struct NearbyFrame {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> payload;
};

asio::awaitable<core::Result<void>> write_frame(TlsStream& stream, FrameKind kind,
                                                std::span<const std::uint8_t> payload);
asio::awaitable<core::Result<NearbyFrame>> read_frame(TlsStream& stream, std::uint32_t max_payload);
asio::awaitable<core::Result<void>> write_message(TlsStream& stream, const WireMessage& message);
// One Message frame, decoded.
asio::awaitable<core::Result<WireMessage>> read_message(TlsStream& stream, std::uint32_t max_payload);

// Ends the socket's pending operations when the deadline passes or `cancelled` says so (polled
// every kFlagPoll); runs on the connection's strand, like the coroutine it watches.
class Watchdog {
public:
    enum class Reason { none, deadline, cancelled };
    Watchdog(const Strand& strand, asio::ip::tcp::socket& socket, std::chrono::milliseconds limit,
             std::function<bool()> cancelled = {});
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    Reason reason() const;
    struct State;

private:
    std::shared_ptr<State> state_;
};

// Runs `work` (returning a core::Result) on the blocking pool and resumes on the caller's
// executor; a throw becomes an INTERNAL error.
template <class Work>
asio::awaitable<std::invoke_result_t<Work&>> run_blocking(asio::thread_pool& pool, Work work) {
    using R = std::invoke_result_t<Work&>;
    auto executor = co_await asio::this_coro::executor;
    // Named, not a temporary of the co_await expression: g++ 12 destroys those twice.
    auto initiation = [&pool, executor, &work](auto handler) {
        asio::post(pool, [executor, work = std::move(work), handler = std::move(handler)]() mutable {
            std::optional<R> done;
            try {
                done.emplace(work());
            } catch (...) {
                done.emplace(core::fail(core::ErrorCode::Internal, "An unexpected error occurred."));
            }
            asio::post(executor, [handler = std::move(handler), done = std::move(done)]() mutable {
                std::move(handler)(std::move(done));
            });
        });
    };
    auto result = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::optional<R>)>(
        std::move(initiation), asio::use_awaitable);
    if (!result) co_return core::fail(core::ErrorCode::Internal, "An unexpected error occurred.");
    co_return std::move(*result);
}

// Sleeps without blocking the strand.
asio::awaitable<void> pause_for(std::chrono::milliseconds delay);

}  // namespace tervane::transfer
