/*
 * Moves length-prefixed frames over a TLS stream with coroutines and limits how long a wait may
 * last. The message functions put JSON encoding and decoding on top of the frame functions, and
 * stream failures come back as error results. A Watchdog runs beside them as a timer loop that
 * cancels the socket, so the pending read or write fails as interrupted, and reason() then tells
 * its owner why. Its state has no lock and relies on being used on the connection's strand.
 */
#include "connection.hpp"

#include <asio/read.hpp>
#include <asio/write.hpp>

namespace tervane::transfer {
namespace {

core::TervaneError interrupted(const std::error_code& error) {
    return core::network_error_with_detail("The connection was interrupted.", error.message());
}

}  // namespace

// Header and payload go out as two separate writes, so a second write_frame on the same stream
// must not start before this one has finished, or their bytes would mix.
asio::awaitable<core::Result<void>> write_frame(TlsStream& stream, FrameKind kind,
                                                std::span<const std::uint8_t> payload) {
    if (payload.size() > kMaxFramePayload)
        co_return core::fail(
            core::with_code(core::new_tervane_error(core::ErrorCode::Internal, "Nearby Transfer frame is too large."),
                            std::to_string(payload.size()) + " bytes"));
    const FrameHeader header = frame_header(static_cast<std::uint32_t>(payload.size()), kind);
    std::error_code error;
    co_await asio::async_write(stream, asio::buffer(header), asio::redirect_error(asio::use_awaitable, error));
    // An empty payload is complete with its five header bytes, so the second write is left out.
    // After a failed header nothing more is sent.
    if (!error && !payload.empty())
        co_await asio::async_write(stream, asio::buffer(payload.data(), payload.size()),
                                   asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return core::fail(interrupted(error));
    co_return core::Result<void>{};
}

asio::awaitable<core::Result<NearbyFrame>> read_frame(TlsStream& stream, std::uint32_t max_payload) {
    FrameHeader header{};
    std::error_code error;
    co_await asio::async_read(stream, asio::buffer(header), asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return core::fail(interrupted(error));
    // The limit is checked before any payload memory is taken. The caller chooses it, so a
    // greeting can have a tighter one than later frames.
    auto head = parse_frame_header(header, max_payload);
    if (!head) co_return core::fail(std::move(head).error());
    NearbyFrame frame{head->kind, {}};
    // Grown as the bytes arrive, so a peer that declares 8 MiB and sends nothing holds only a chunk.
    while (frame.payload.size() < head->length) {
        const std::size_t have = frame.payload.size();
        // A declared length of 150,000 is read in steps of 65,536, 65,536 and 18,928 bytes.
        // async_read fills the whole step or reports an error, so a short frame is not returned as
        // a whole one.
        const std::size_t step = std::min<std::size_t>(kReadChunk, head->length - have);
        frame.payload.resize(have + step);
        co_await asio::async_read(stream, asio::buffer(frame.payload.data() + have, step),
                                  asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return core::fail(interrupted(error));
    }
    co_return frame;
}

asio::awaitable<core::Result<void>> write_message(TlsStream& stream, const WireMessage& message) {
    const std::string text = encode_message(message);
    co_return co_await write_frame(stream, FrameKind::message,
                                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

asio::awaitable<core::Result<WireMessage>> read_message(TlsStream& stream, std::uint32_t max_payload) {
    auto frame = co_await read_frame(stream, max_payload);
    if (!frame) co_return core::fail(std::move(frame).error());
    // The kind is still the raw byte from the peer, so data frames and unknown values both end
    // here. It is compared as a number and shown in the error detail.
    if (frame->kind != static_cast<std::uint8_t>(FrameKind::message))
        co_return core::fail(core::network_error_with_detail("The connection sent an unexpected message.",
                                                             "frame kind " + std::to_string(frame->kind)));
    auto decoded = decode_message(
        std::string_view(reinterpret_cast<const char*>(frame->payload.data()), frame->payload.size()));
    if (!decoded)
        co_return core::fail(
            core::network_error_with_detail("The connection sent an invalid message.", decoded.error()));
    co_return std::move(decoded).value();
}

// Held by the Watchdog and by the waiting timer handler together, so the handler can still read
// the flags after the Watchdog is gone. The socket is only borrowed and must outlive the Watchdog.
struct Watchdog::State {
    State(const Strand& strand, asio::ip::tcp::socket& watched) : timer(strand), socket(&watched) {}
    asio::steady_timer timer;
    asio::ip::tcp::socket* socket;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool()> cancelled;
    Reason reason = Reason::none;
    bool stopped = false;
};

namespace {

void watch(const std::shared_ptr<Watchdog::State>& state);

// Records the reason before cancelling, so the coroutine that wakes with an error already finds it
// in reason().
void interrupt(Watchdog::State& state, Watchdog::Reason reason) {
    state.reason = reason;
    std::error_code ignored;
    std::ignore = state.socket->cancel(ignored);
}

void watch(const std::shared_ptr<Watchdog::State>& state) {
    const auto now = std::chrono::steady_clock::now();
    auto next = state->deadline;
    // Without a cancel callback the timer sleeps right up to the deadline. With one and a limit of
    // 100 ms it wakes at about 40, 80 and 100 ms.
    if (state->cancelled) next = std::min(next, now + kFlagPoll);
    state->timer.expires_at(next);
    state->timer.async_wait([state](const std::error_code& error) {
        // Each round arms one wait, and returning here without calling watch again ends the loop.
        if (error || state->stopped || state->reason != Watchdog::Reason::none) return;
        // Asked before the deadline, so a wait that is both cancelled and late counts as
        // cancelled.
        if (state->cancelled && state->cancelled()) return interrupt(*state, Watchdog::Reason::cancelled);
        if (std::chrono::steady_clock::now() >= state->deadline) return interrupt(*state, Watchdog::Reason::deadline);
        watch(state);
    });
}

}  // namespace

Watchdog::Watchdog(const Strand& strand, asio::ip::tcp::socket& socket, std::chrono::milliseconds limit,
                   std::function<bool()> cancelled)
    : state_(std::make_shared<State>(strand, socket)) {
    state_->deadline = std::chrono::steady_clock::now() + limit;
    state_->cancelled = std::move(cancelled);
    watch(state_);
}

Watchdog::~Watchdog() {
    // Cancelling the timer does not recall a handler that is already queued with success; the flag
    // makes that one return before it touches the socket.
    state_->stopped = true;
    std::error_code ignored;
    std::ignore = state_->timer.cancel(ignored);
}

Watchdog::Reason Watchdog::reason() const { return state_->reason; }

asio::awaitable<void> pause_for(std::chrono::milliseconds delay) {
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace tervane::transfer
