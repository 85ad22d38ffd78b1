// One incoming connection, from the TLS handshake through pairing, the offer check and the
// user's answer, up to the moment the file stream begins.

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>

#include "runtime.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/transfer/digest.hpp"
#include "tls_context.hpp"

namespace tervane::transfer {
namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kCloseWait{2000};
constexpr std::string_view kBusy = "The receiving device has too many waiting requests.";
constexpr std::string_view kNoFreeSpace = "There is not enough free space in the destination folder.";

std::int64_t now_epoch_ms() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // A system clock set before 1970 gives a negative count, which is reported as 0.
    return ms < 0 ? 0 : ms;
}

// Counts the connection among those that have not reached an offer until released.

struct Connection {
    std::shared_ptr<NearbyNode> node;
    Strand strand;
    TlsStream stream;
    // Set before the write begins, so a failed write also uses up the connection's single error
    // message.
    bool error_sent = false;

    tcp::socket& socket() { return stream.next_layer(); }

    // One message read under a time limit: the message, the read's error, or nothing when it timed out.
    asio::awaitable<std::optional<core::Result<WireMessage>>> read(std::chrono::milliseconds limit,
                                                                   std::uint32_t max_payload) {
        Watchdog watchdog(strand, socket(), limit);
        auto message = co_await read_message(stream, max_payload);
        // The watchdog is asked first, because the read's own result does not tell an expired
        // limit from a broken connection.
        if (watchdog.reason() == Watchdog::Reason::deadline) co_return std::nullopt;
        co_return message;
    }

    // At most one per connection; a failure to write is ignored.
    asio::awaitable<void> send_error(std::string_view code, std::string_view message) {
        if (error_sent) co_return;
        error_sent = true;
        Watchdog watchdog(strand, socket(), node->timings().hello);
        // Messages are named before they are awaited: g++ 12 destroys a co_await's temporaries twice.
        const WireMessage error{TransferError{std::string(code), std::string(message)}};
        (void)co_await write_message(stream, error);
    }

    asio::awaitable<void> send_error(const core::TervaneError& error) {
        co_await send_error(core::error_code_name(error.code), error.message);
    }

    asio::awaitable<core::Result<void>> write(const WireMessage& message) {
        Watchdog watchdog(strand, socket(), node->timings().hello);
        co_return co_await write_message(stream, message);
    }

    // A TLS close message, then the sending side shut.
    asio::awaitable<void> close_politely() {
        {
            // The inner scope ends this watchdog before the socket is shut down, and a peer that
            // never answers the close costs at most 2000 ms.
            Watchdog watchdog(strand, socket(), kCloseWait);
            std::error_code ignored;
            co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ignored));
        }
        std::error_code ignored;
        std::ignore = socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
};

// The device id is only what the sender declares, so being listed is not enough: the certificate
// fingerprint must also equal the pin stored for that id. A listed id without a pin gives false,
// and the user is asked.
bool is_allowed(const NearbyNodeConfig& config, const std::string& device_id, const std::string& fingerprint) {
    const bool listed = std::find(config.allowed_device_ids.begin(), config.allowed_device_ids.end(), device_id) !=
                        config.allowed_device_ids.end();
    const auto pin = config.pins.find(device_id);
    return listed && pin != config.pins.end() && constant_time_equal(pin->second, fingerprint);
}

// The free bytes of the destination, or of its nearest folder that exists.
std::optional<std::uint64_t> free_bytes(const std::string& destination) {
    // Climbs until statvfs succeeds: with only /data present, /data/in/new is tried, then
    // /data/in, then /data. The root is its own parent and a single relative name has none, so
    // both end the loop with nothing, which the caller takes as unknown room and lets the offer
    // pass.
    std::filesystem::path at(destination);
    while (true) {
        struct statvfs info{};
        // Widened to 64 bits before multiplying; 1000 available blocks of 4096 bytes give 4096000.
        if (::statvfs(at.c_str(), &info) == 0) return std::uint64_t{info.f_bavail} * info.f_frsize;
        if (!at.has_parent_path() || at.parent_path() == at) return std::nullopt;
        at = at.parent_path();
    }
}

IncomingOffer incoming_offer(const std::string& pairing_id, const ClientHello& hello, const std::string& code,
                             const OfferManifest& offer, const std::string& destination, std::int64_t now) {
    IncomingOffer out{pairing_id,
                      hello.identity.device_id,
                      hello.identity.name,
                      hello.identity.platform,
                      code,
                      offer.entries.size(),
                      offer.total_bytes,
                      {},
                      destination,
                      now};
    out.entries.reserve(offer.entries.size());
    for (const auto& entry : offer.entries) out.entries.push_back({entry.relative_path, entry.is_dir, entry.size});
    return out;
}

enum class Wait { answered, cancelled, timed_out };

// Polls the answer, the cancel flag and the time limit every kFlagPoll.
asio::awaitable<std::pair<Wait, OfferAnswer>> wait_for_answer(OneShot<OfferAnswer>& slot, TransferControl& control,
                                                              std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The answer is looked at first, so one that arrives just as the limit passes, or together
        // with a cancel, still counts. In the other two outcomes the OfferAnswer is an empty
        // filler the caller must not use.
        if (auto answer = slot.take()) co_return std::pair{Wait::answered, std::move(*answer)};
        if (control.cancel.load()) co_return std::pair{Wait::cancelled, OfferAnswer{}};
        if (std::chrono::steady_clock::now() >= deadline) co_return std::pair{Wait::timed_out, OfferAnswer{}};
        co_await pause_for(kFlagPoll);
    }
}

// The order is fixed: handshake, server hello with commitment, client hello, proof with offer,
// then the user's answer. Before the job is inserted a failure just ends the connection; after
// that, each early return must also finish or fail the job, or it would stay waiting.
asio::awaitable<void> run_connection(Connection& c, UnansweredConnections::Place& unanswered) {
    auto& node = *c.node;
    // A copy, so the allowed list, pins and default folder stay the same for this connection even
    // if the settings change while the user decides.
    const NearbyNodeConfig config = node.config();
    const auto& timings = node.timings();
    {
        Watchdog watchdog(c.strand, c.socket(), timings.handshake);
        std::error_code error;
        co_await c.stream.async_handshake(asio::ssl::stream_base::server,
                                          asio::redirect_error(asio::use_awaitable, error));
        // No TLS session exists yet to carry an error message, so the connection simply ends.
        if (error) co_return;
    }
    const auto client_fingerprint = peer_fingerprint(c.stream);
    // A client without a certificate has no fingerprint to bind the pairing to.
    if (!client_fingerprint) co_return;
    const std::string& server_fingerprint = node.tls().fingerprint;
    const std::string sender_code = pairing_code_from_fingerprint(*client_fingerprint);

    // The commitment, the expected proof and the check all use this one ticket, so they refer to
    // the same code.
    const auto ticket = node.pairing_code().ticket();
    const std::string server_nonce = new_session_nonce();
    const std::string reveal = random_hex(kCommitRandomBytes);
    // The receiver commits to the code before it sees the proof, and keeps back the random value
    // behind the commitment. That value goes out only with an acceptance, when the sender can
    // recompute the commitment.
    const std::string commitment = pairing_commitment(reveal, ticket.code, *client_fingerprint, server_fingerprint,
                                                      server_nonce);
    const WireMessage server_hello{ServerHello{kNearbyProtocolVersion, config.identity, server_nonce, commitment}};
    if (auto written = co_await c.write(server_hello); !written) co_return;

    // A greeting has its own payload limit, apart from the larger exchange that carries the offer.
    auto greeting = co_await c.read(timings.hello, kMaxHelloPayload);
    if (!greeting) co_return;
    if (!*greeting) co_return co_await c.send_error(greeting->error());
    const auto* hello = std::get_if<ClientHello>(&**greeting);
    if (hello == nullptr)
        co_return co_await c.send_error("INVALID_INPUT", "Unexpected pairing greeting from the sender.");
    if (hello->protocol != kNearbyProtocolVersion)
        co_return co_await c.send_error("PROTOCOL_MISMATCH",
                                        "The sender uses an incompatible Nearby Transfer version.");

    auto proof_message = co_await c.read(timings.proof, kMaxFramePayload);
    // A sender that takes too long is told so, while a failed read ends in silence.
    if (!proof_message) co_return co_await c.send_error("PAIRING_FAILED", "Pairing timed out.");
    if (!*proof_message) co_return;
    auto* proof = std::get_if<ClientProof>(&**proof_message);
    if (proof == nullptr) co_return co_await c.send_error("INVALID_INPUT", "Expected a pairing proof.");
    // Both certificate fingerprints and both nonces go in, so a proof computed for another session
    // or another pair of certificates does not match.
    const std::string expected = pairing_proof(ticket.code, *client_fingerprint, server_fingerprint, server_nonce,
                                               hello->nonce, commitment);
    if (node.pairing_code().check(ticket, expected, proof->proof) != PairingCode::Verdict::correct)
        co_return co_await c.send_error("PAIRING_FAILED", "The pairing code did not match the receiver's code.");
    OfferManifest offer = std::move(proof->offer);
    // The code derived from the TLS certificate must equal the one in the offer, since this is the
    // code shown to the user beside the request.
    if (offer.sender_code != sender_code)
        co_return co_await c.send_error("PAIRING_FAILED",
                                        "The sender certificate did not match the declared identity.");
    // Checked before the offer reaches the job list, the user or the disk.
    if (auto valid = validate_offer(offer); !valid) co_return co_await c.send_error(valid.error());

    const bool allowed = is_allowed(config, hello->identity.device_id, *client_fingerprint);
    const std::string pairing_id = core::new_uuid_v4();
    auto slot = std::make_shared<OneShot<OfferAnswer>>();
    // An allowed device skips this and takes no place among the pending offers. For others the
    // slot is registered before the event goes out, so an answer given at once already has
    // somewhere to land.
    if (!allowed && !node.add_pending_offer(
                        pairing_id, {hello->identity.device_id, hello->identity.name, *client_fingerprint}, slot))
        co_return co_await c.send_error("NETWORK_UNAVAILABLE", kBusy);
    const std::int64_t now = now_epoch_ms();
    // Registered before the job is inserted, so a job that can be seen already has its cancel
    // flag. The pairing id names the job, the control and the pending offer alike.
    auto control = node.register_control(pairing_id);
    node.insert_job(NearbyTransferJob{pairing_id, "receive", hello->identity.device_id, hello->identity.name,
                                      std::string(status::waiting), std::string(phase::offer), offer.total_bytes, 0,
                                      offer.entries.size(), 0, std::nullopt, config.default_destination, std::nullopt,
                                      std::nullopt, false, now, now});
    // The connection has reached its offer, so the wait for the user, which may be long, no longer
    // takes up a place.
    unanswered.release();

    // For an allowed device this stands as the answer: accepted, with no folder chosen, so the
    // default destination applies.
    OfferAnswer answer{true, std::nullopt};
    if (!allowed) {
        node.emit(IncomingOfferEvent{
            incoming_offer(pairing_id, *hello, sender_code, offer, config.default_destination, now)});
        auto waited = co_await wait_for_answer(*slot, *control, timings.answer);
        const Wait outcome = waited.first;
        if (outcome != Wait::answered) {
            // The offer is withdrawn before the slot is abandoned, so no new answer can be
            // directed to it by pairing id.
            node.remove_pending_offer(pairing_id);
            slot->abandon();
            // A request nobody answered in time leaves the windows' list as well.
            if (outcome == Wait::timed_out) node.emit(IncomingResolvedEvent{pairing_id});
            // The job ends first: the sender's TLS close may take the whole close wait.
            node.finish_job(pairing_id, status::cancelled, status::cancelled,
                            std::string("The incoming request was cancelled."), "CANCELLED");
            co_await c.close_politely();
            co_return;
        }
        answer = std::move(waited.second);
    }
    if (!answer.accept) {
        // A refusal carries no reveal value. The write's result is ignored, because the job ends
        // as declined either way.
        const WireMessage declined{OfferDecision{false, std::nullopt}};
        (void)co_await c.write(declined);
        node.emit(IncomingResolvedEvent{pairing_id});
        node.finish_job(pairing_id, status::declined, status::declined,
                        std::string("The incoming transfer was declined."), "DECLINED");
        co_return;
    }
    // A view into answer, so answer must outlive it; the next line makes the copy. A folder of
    // only blanks trims to nothing and falls back to the default.
    const std::string_view chosen = answer.destination ? core::trim_blanks(*answer.destination) : std::string_view();
    const std::string destination(chosen.empty() ? std::string_view(config.default_destination) : chosen);
    if (destination.empty()) {
        constexpr std::string_view kNoDestination = "No destination folder is configured for received files.";
        co_await c.send_error("INVALID_INPUT", kNoDestination);
        node.finish_job(pairing_id, status::failed, status::failed, std::string(kNoDestination), "INVALID_INPUT");
        co_return;
    }
    // Before anything is made: an offer that cannot fit is refused whole.
    if (const auto room = free_bytes(destination); room && *room < offer.total_bytes) {
        co_await c.send_error("DISK_FULL", kNoFreeSpace);
        node.fail_job(pairing_id, core::new_tervane_error(core::ErrorCode::DiskFull, kNoFreeSpace));
        co_return;
    }
    // Sent only after the destination and space checks, so the sender does not start a stream that
    // is already known not to fit.
    const WireMessage accepted{OfferDecision{true, reveal}};
    if (auto written = co_await c.write(accepted); !written) {
        node.fail_job(pairing_id, written.error());
        co_return;
    }
    node.mark_job_receiving(pairing_id, destination);
    // Held in a variable before it is awaited, as with the messages above. The offer is moved away
    // here and must not be read afterwards.
    auto receiving = receive_transfer(c.node, c.stream, c.strand, pairing_id, destination, control, std::move(offer));
    co_await std::move(receiving);
}

}  // namespace

asio::awaitable<void> handle_incoming_connection(std::shared_ptr<NearbyNode> node,
                                                 std::shared_ptr<asio::ssl::context> tls, tcp::socket socket,
                                                 Strand strand, UnansweredConnections::Place unanswered) {
    // Keep-alive is a help, not a requirement, so a failure to set it does not stop the
    // connection.
    std::error_code ignored;
    std::ignore = socket.set_option(asio::socket_base::keep_alive(true), ignored);
    // The TLS context and the unanswered place are parameters of this coroutine, so they live in
    // its frame for as long as the connection that uses them.
    Connection connection{node, strand, TlsStream(std::move(socket), *tls)};
    co_await run_connection(connection, unanswered);
    // Dropped without a TLS close message.
    std::ignore = connection.socket().close(ignored);
}

}  // namespace tervane::transfer
