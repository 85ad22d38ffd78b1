// The sending side: the command's connection and hellos, then the detached send task that waits
// for the receiver's code, proves it, sends the offer, checks that the receiver knew the code,
// and streams the files.

#include "tervane/transfer/send.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/use_future.hpp>

#include <cerrno>
#include <chrono>

#include "runtime.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/transfer/digest.hpp"
#include "tervane/transfer/send_collection.hpp"
#include "tls_context.hpp"

namespace tervane::transfer {
namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Upper limit for the file bytes read at once and sent in one data frame.
constexpr std::size_t kSendChunk = 65'536;
constexpr std::chrono::milliseconds kProgressInterval{80};
// Added to the answer limit in offer(), so a decision taken close to that limit still has time to
// arrive.
constexpr std::chrono::milliseconds kDecisionSlack{30'000};
// Must remain a string literal: SSL_ctrl gets data() as a C string and relies on the terminating
// null, which a string_view does not promise.
constexpr std::string_view kServerName = "tervane.local";
constexpr std::string_view kChanged = "The source file changed while it was being sent.";
constexpr std::string_view kNotConfirmed = "The receiving device could not confirm the pairing code.";
constexpr std::string_view kIncompatible = "The other device uses an incompatible Nearby Transfer version.";

core::TervaneError network(std::string_view message, std::string_view detail) {
    return core::network_error_with_detail(message, detail);
}

// Serves both checks of the version: the one announced by the chosen target and the one in the
// ServerHello. Both numbers go into the detail, for instance "remote protocol 3, local protocol
// 2".
core::TervaneError protocol_mismatch(std::uint32_t remote) {
    return core::with_code(
        core::new_tervane_error(core::ErrorCode::ProtocolMismatch, kIncompatible),
        "remote protocol " + std::to_string(remote) + ", local protocol " + std::to_string(kNearbyProtocolVersion));
}

core::TervaneError cancelled() {
    return core::new_tervane_error(core::ErrorCode::Cancelled, "The operation was cancelled.");
}

// An open source file, closed when dropped.
class SourceFile {
public:
    SourceFile() = default;
    explicit SourceFile(int fd) : fd_(fd) {}
    // Leaves -1 behind, so the moved-from object closes nothing.
    SourceFile(SourceFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swaps instead of closing: the descriptor held before goes to `other` and is closed with it.
    // Moving an object onto itself changes nothing.
    SourceFile& operator=(SourceFile&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Opened without following a link, and only when it is still the file that was collected.
core::Result<SourceFile> open_source(const SendSource& source) {
    // O_NONBLOCK keeps the open from hanging when a named pipe has taken the file's place; it has
    // no effect on reading a regular file.
    SourceFile file(::open(source.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0) {
        const int error = errno;
        // With O_NOFOLLOW, ELOOP is the answer when the last part of the path is a link, so it
        // counts as a changed source and not as a disk error.
        if (error == ELOOP) return core::fail(core::ErrorCode::InvalidInput, kChanged);
        return core::fail(core::error_from_errno(error, source.path));
    }
    struct stat info{};
    if (::fstat(file.fd(), &info) != 0) return core::fail(core::error_from_errno(errno, source.path));
    // Checked on the open descriptor, not on the path, so the file that passes is the one that
    // will be read. A file replaced under the same name has another inode and is refused.
    if (!S_ISREG(info.st_mode) || info.st_dev != source.device || info.st_ino != source.inode)
        return core::fail(core::ErrorCode::InvalidInput, kChanged);
    return file;
}

// Up to `wanted` bytes read at `offset` into the buffer; fewer only at the end of the file.
core::Result<std::size_t> read_source(const SourceFile& file, const std::string& path, std::uint64_t offset,
                                      std::span<std::uint8_t> buffer) {
    std::size_t have = 0;
    while (have < buffer.size()) {
        // Reads at an explicit position, so no file offset has to be kept. If 65536 bytes are
        // wanted and 40000 come back, the next round asks for 25536 at offset + 40000.
        const ssize_t got = ::pread(file.fd(), buffer.data() + have, buffer.size() - have,
                                    static_cast<off_t>(offset + have));
        // A signal interrupted the read before any byte came; the same range is asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return core::fail(core::error_from_errno(errno, path));
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    return have;
}

// Everything the send task holds from the command on.
struct SendTask {
    std::shared_ptr<NearbyNode> node;
    // Must stay declared before `stream`: members are initialised in declaration order, and the
    // constructor builds the socket from this one.
    Strand strand;
    TlsStream stream;
    std::string job_id;
    SendCollection collection;
    // Both certificate fingerprints go into the proof and the commitment, which ties the pairing
    // code to this very TLS connection.
    std::string own_fingerprint;
    std::string receiver_fingerprint;
    ServerHello server_hello;
    std::string client_nonce;
    // Null until open_session() registers the job, so cancel_set() tests the pointer first.
    std::shared_ptr<TransferControl> control;
    // The user's code, or an error in its place, arrives here from outside the strand;
    // wait_for_code() polls it.
    std::shared_ptr<OneShot<PairingReply>> reply;

    SendTask(std::shared_ptr<NearbyNode> n, Strand s, asio::ssl::context& tls)
        : node(std::move(n)), strand(std::move(s)), stream(tcp::socket(strand), tls) {}

    tcp::socket& socket() { return stream.next_layer(); }
    bool cancel_set() const { return control && control->cancel.load(); }

    // A write raced against cancel and bounded by the receiver's frame deadline.
    asio::awaitable<core::Result<void>> write(const WireMessage& message) {
        Watchdog watchdog(strand, socket(), node->timings().idle, [this] { return cancel_set(); });
        auto written = co_await write_message(stream, message);
        // Only a cancel is translated. When the deadline ended the write, `written` is returned as
        // it is.
        if (watchdog.reason() == Watchdog::Reason::cancelled) co_return core::fail(cancelled());
        co_return written;
    }
    // Takes an empty span too; hold_while_paused() uses that for its keep-alive frames.
    asio::awaitable<core::Result<void>> write_data(std::span<const std::uint8_t> bytes) {
        Watchdog watchdog(strand, socket(), node->timings().idle, [this] { return cancel_set(); });
        auto written = co_await write_frame(stream, FrameKind::data, bytes);
        if (watchdog.reason() == Watchdog::Reason::cancelled) co_return core::fail(cancelled());
        co_return written;
    }
    // One message under a time limit, raced against cancel when `racing`; nothing when the time ran out.
    asio::awaitable<std::optional<core::Result<WireMessage>>> read(std::chrono::milliseconds limit,
                                                                   std::uint32_t max_payload, bool racing) {
        // Left empty the watchdog has no cancel to look for, which is what the greeting needs: the
        // job's control does not exist yet.
        std::function<bool()> watch;
        if (racing) watch = [this] { return cancel_set(); };
        Watchdog watchdog(strand, socket(), limit, std::move(watch));
        auto message = co_await read_message(stream, max_payload);
        // Three outcomes leave here: a cancel as an error inside the result, a timeout as an empty
        // optional, and otherwise the message or the read's own error. Callers must test the
        // optional before the result.
        if (watchdog.reason() == Watchdog::Reason::cancelled)
            co_return core::Result<WireMessage>(core::fail(cancelled()));
        if (watchdog.reason() == Watchdog::Reason::deadline) co_return std::nullopt;
        co_return message;
    }
};

asio::awaitable<core::Result<void>> connect(SendTask& task, const DiscoveredDevice& target,
                                            std::chrono::milliseconds limit) {
    std::error_code error;
    std::vector<tcp::endpoint> endpoints;
    // A literal address skips the resolver. For a host name make_address sets `error`, and the
    // resolver then overwrites it with its own outcome.
    if (const auto literal = asio::ip::make_address(target.address, error); !error) {
        endpoints.emplace_back(literal, target.port);
    } else {
        tcp::resolver resolver(task.strand);
        const auto found = co_await resolver.async_resolve(target.address, std::to_string(target.port),
                                                           asio::redirect_error(asio::use_awaitable, error));
        if (!error)
            for (const auto& item : found) endpoints.push_back(item.endpoint());
        // A lookup that succeeds without any address becomes an error here, so async_connect is
        // not given an empty list.
        if (!error && endpoints.empty()) error = asio::error::host_not_found;
        if (error) co_return core::fail(network("Could not connect to the nearby device.", error.message()));
    }
    // One limit for all endpoints together, not one for each.
    Watchdog watchdog(task.strand, task.socket(), limit);
    co_await asio::async_connect(task.socket(), endpoints, asio::redirect_error(asio::use_awaitable, error));
    // The deadline is tested before `error`, so a timeout is named as one instead of showing the
    // error of the interrupted connect.
    if (watchdog.reason() == Watchdog::Reason::deadline)
        co_return core::fail(network("The device did not respond.", "connection timed out"));
    if (error) co_return core::fail(network("Could not connect to the nearby device.", error.message()));
    co_return core::Result<void>{};
}

// Connection, handshake and hellos; the job, its control and its pending pairing once they are done.
asio::awaitable<core::Result<NearbySendSession>> open_session(SendTask& task, const DiscoveredDevice& target,
                                                              const NearbyNodeConfig& config) {
    // The steps depend on each other: the handshake yields the fingerprint, the ServerHello its
    // nonce and commitment, and the job is made only after the ClientHello was written. A failure
    // at any step therefore leaves no job behind.
    auto& node = *task.node;
    const auto& timings = node.timings();
    if (auto connected = co_await connect(task, target, timings.connect); !connected)
        co_return core::fail(std::move(connected).error());
    std::error_code ignored;
    // The hellos and decisions are small messages that wait for an answer, so they should not be
    // held back to fill a packet. Failing to set either option is ignored, since the transfer
    // works without it.
    std::ignore = task.socket().set_option(tcp::no_delay(true), ignored);
    std::ignore = task.socket().set_option(asio::socket_base::keep_alive(true), ignored);
    // SSL_set_tlsext_host_name, without the macro's cast.
    if (SSL_ctrl(task.stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(kServerName.data())) != 1)
        co_return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::Internal, "Invalid TLS server name."), "invalid dns name"));
    {
        // Lives in its own block so that the handshake limit ends here and the greeting gets a
        // limit of its own.
        Watchdog watchdog(task.strand, task.socket(), timings.client_handshake);
        std::error_code error;
        co_await task.stream.async_handshake(asio::ssl::stream_base::client,
                                             asio::redirect_error(asio::use_awaitable, error));
        if (watchdog.reason() == Watchdog::Reason::deadline)
            co_return core::fail(network("The encrypted connection timed out.", "TLS handshake"));
        if (error) co_return core::fail(network("The encrypted connection could not be established.", error.message()));
    }
    auto receiver = peer_fingerprint(task.stream);
    if (!receiver)
        co_return core::fail(network("The device did not present a certificate.", "missing peer certificate"));
    task.receiver_fingerprint = std::move(*receiver);

    // The outer optional is empty on a timeout; the result inside it carries a read or decode
    // error.
    auto greeting = co_await task.read(timings.hello, kMaxHelloPayload, false);
    if (!greeting) co_return core::fail(network("The device did not respond during pairing.", "timed out"));
    if (!*greeting)
        co_return core::fail(network("The device sent an invalid pairing response.", greeting->error().message));
    // Points into `greeting`. The hello is moved out only after its protocol number has passed the
    // check.
    auto* hello = std::get_if<ServerHello>(&**greeting);
    if (hello == nullptr)
        co_return core::fail(network("The device sent an unexpected pairing response.", "expected ServerHello"));
    if (hello->protocol != kNearbyProtocolVersion) co_return core::fail(protocol_mismatch(hello->protocol));
    task.server_hello = std::move(*hello);

    // Fresh for each session; it is sent in the ClientHello and enters the proof, so a proof from
    // another session does not fit.
    task.client_nonce = new_session_nonce();
    const WireMessage client_hello{ClientHello{kNearbyProtocolVersion, config.identity, task.client_nonce}};
    if (auto written = co_await task.write(client_hello); !written) co_return core::fail(std::move(written).error());

    const auto& receiver_identity = task.server_hello.identity;
    const std::int64_t now = ops::now_epoch_ms(core::SystemClock{});
    task.job_id = core::new_uuid_v4();
    // The control and the pending pairing are registered before the job is inserted, so a job that
    // can be seen can already be cancelled or given its code.
    task.control = node.register_control(task.job_id);
    task.reply = std::make_shared<OneShot<PairingReply>>();
    node.add_pending_pairing(task.job_id, task.reply);
    const auto& collection = task.collection;
    // Starts in the pairing phase with nothing transferred; the totals come from the collected
    // entries, folders included.
    node.insert_job(NearbyTransferJob{task.job_id, "send", receiver_identity.device_id, receiver_identity.name,
                                      std::string(status::waiting), std::string(phase::pairing), collection.total_bytes,
                                      0, collection.entries.size(), 0, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, false, now, now});
    co_return NearbySendSession{task.job_id,
                                receiver_identity.device_id,
                                receiver_identity.name,
                                receiver_identity.platform,
                                collection.entries.size(),
                                collection.total_bytes,
                                now};
}

// The job's ending; nothing when the transfer goes on.
struct Ending {
    std::string_view status;
    std::string error;
    std::string code;
};

// Takes the job from the code to its ending in four steps: wait for the code, offer, send the
// files, complete. A step that returns false or nothing has already ended the job, so the next one
// must not run and run() has nothing left to report.
class Sender {
public:
    explicit Sender(SendTask& task) : task_(task), node_(*task.node) {}

    // Ends the job in every case.
    asio::awaitable<void> run() {
        auto code = co_await wait_for_code();
        if (!code) co_return;
        if (!co_await offer(*code)) co_return;
        if (!co_await send_files()) co_return;
        co_await complete();
    }

private:
    // A completed job shows the phase `done`; for any other ending the phase repeats the status.
    void finish(std::string_view status, std::optional<std::string> error, std::optional<std::string> code) {
        node_.finish_job(task_.job_id, status, status == status::completed ? phase::done : status, std::move(error),
                         std::move(code));
    }
    void fail(const core::TervaneError& error) { node_.fail_job(task_.job_id, error); }
    void report(bool now) {
        const auto at = Clock::now();
        // report(true) at the start and end of a file gets past the interval, so even a file
        // smaller than one chunk shows up.
        if (!now && at - last_report_ < kProgressInterval) return;
        last_report_ = at;
        node_.report_progress(task_.job_id, transferred_, files_done_, current_);
    }

    // Polls for the code without a time limit of its own; a cancel, a code or an error ends the
    // wait. A reply that carries a Cancelled error leaves the loop and ends like a cancel, while
    // any other error ends the job as a failed pairing.
    asio::awaitable<std::optional<std::string>> wait_for_code() {
        while (true) {
            if (task_.cancel_set()) break;
            if (auto reply = task_.reply->take()) {
                if (auto* digits = std::get_if<std::string>(&*reply)) co_return std::move(*digits);
                const auto& error = std::get<core::TervaneError>(*reply);
                if (error.code == core::ErrorCode::Cancelled) break;
                finish(status::failed, error.message, "PAIRING_FAILED");
                co_return std::nullopt;
            }
            co_await pause_for(kFlagPoll);
        }
        finish(status::cancelled, std::string(kTransferCancelled), "CANCELLED");
        co_return std::nullopt;
    }

    // A failure of a raced step: the cancel wins over whatever the connection said.
    void fail_step(const core::TervaneError& error) {
        // The flag is tested as well as the error code, because a connection that breaks just as
        // the user cancels may report a plain network error.
        if (task_.cancel_set() || error.code == core::ErrorCode::Cancelled)
            return finish(status::cancelled, std::string(kTransferCancelled), "CANCELLED");
        fail(error);
    }

    asio::awaitable<bool> offer(const std::string& code) {
        const auto& hello = task_.server_hello;
        const auto& own = task_.own_fingerprint;
        const auto& receiver = task_.receiver_fingerprint;
        const auto& collection = task_.collection;
        // The proof covers the code, both fingerprints, both nonces and the receiver's commitment.
        // The manifest travels in the same message, so the receiver gets the proof together with
        // what it is asked to accept.
        const WireMessage proof{
            ClientProof{pairing_proof(code, own, receiver, hello.nonce, task_.client_nonce, hello.commitment),
                        OfferManifest{collection.entries, collection.total_bytes, collection.entries.size(),
                                      pairing_code_from_fingerprint(own)}}};
        if (auto written = co_await task_.write(proof); !written) {
            fail_step(written.error());
            co_return false;
        }
        // A person has to decide on the other side, so this wait is far longer than the frame
        // limits; a cancel still ends it.
        auto answer = co_await task_.read(node_.timings().answer + kDecisionSlack, kMaxHelloPayload, true);
        // A timeout goes to fail() directly, since read() has already returned a cancel as an
        // error in the result.
        if (!answer) {
            fail(network("The receiving device did not answer the transfer request.", "timed out"));
            co_return false;
        }
        if (!*answer) {
            fail_step(answer->error());
            co_return false;
        }
        // A receiver that gives up sends its own message and code, and the job shows those
        // unchanged.
        if (auto* error = std::get_if<TransferError>(&**answer)) {
            finish(status::failed, std::move(error->message), std::move(error->code));
            co_return false;
        }
        const auto* decision = std::get_if<OfferDecision>(&**answer);
        if (decision == nullptr) {
            finish(status::failed, "The receiver sent an unexpected response.", "INVALID_INPUT");
            co_return false;
        }
        // Declining is an ending of its own and not a failure.
        if (!decision->accept) {
            finish(status::declined, "The receiver declined the transfer.", "DECLINED");
            co_return false;
        }
        // Only a receiver that committed to this code before seeing the proof can open the
        // commitment: a device answering in another's name is stopped before any file byte.
        const bool confirmed = !hello.commitment.empty() && decision->reveal &&
                               constant_time_equal(
                                   pairing_commitment(*decision->reveal, code, own, receiver, hello.nonce),
                                   hello.commitment);
        // An empty commitment and a missing reveal count as unconfirmed, just like one that does
        // not match. Accepting the offer alone is not enough.
        if (!confirmed) {
            finish(status::failed, std::string(kNotConfirmed), "PAIRING_FAILED");
            co_return false;
        }
        node_.mark_job_sending(task_.job_id);
        co_return true;
    }

    // While paused, an empty Data frame every quarter of the receiver's frame deadline keeps the
    // connection; false when cancelled or the frame could not be written.
    asio::awaitable<bool> hold_while_paused() {
        // With an idle limit of 60 s a frame goes out about every 15 s, so one late frame does not
        // yet end the connection.
        const auto keep_alive = node_.timings().idle / 4;
        auto last = Clock::now();
        // Progress is reported at intervals; a paused job shows every byte written before the pause.
        if (task_.control->paused.load()) report(true);
        while (task_.control->paused.load() && !task_.cancel_set()) {
            co_await pause_for(kFlagPoll);
            if (Clock::now() - last < keep_alive) continue;
            // Set before the write, so the time a slow write takes counts towards the next
            // interval.
            last = Clock::now();
            // The receive loop accepts an empty data frame only while a file still has bytes
            // outstanding. This may therefore be called only with offset < entry.size, as
            // send_file() does.
            if (auto written = co_await task_.write_data({}); !written) {
                fail_step(written.error());
                co_return false;
            }
        }
        // The loop above also ends on a cancel, so leaving it does not yet mean that the job was
        // resumed.
        if (task_.cancel_set()) {
            finish(status::cancelled, std::string(kTransferCancelled), "CANCELLED");
            co_return false;
        }
        co_return true;
    }

    asio::awaitable<bool> send_file(const ManifestEntry& entry) {
        const auto found = task_.collection.sources.find(entry.relative_path);
        if (found == task_.collection.sources.end()) {
            finish(status::failed, "A source file is missing for the transfer.", "NOT_FOUND");
            co_return false;
        }
        // Refers into the collection held by the task, which outlives the work handed to the file
        // pool.
        const SendSource& source = found->second;
        auto& files = node_.runtime().files();
        auto open_work = [&source] { return open_source(source); };
        auto opened = co_await run_blocking(files, std::move(open_work));
        if (!opened) {
            fail(opened.error());
            co_return false;
        }
        const SourceFile file = std::move(opened).value();
        // Carries the size from the manifest, because the receiver refuses a file whose size
        // differs from the offered one.
        const WireMessage start{FileStart{entry.relative_path, entry.size, entry.modified_ms}};
        if (auto written = co_await task_.write(start); !written) {
            fail_step(written.error());
            co_return false;
        }
        current_ = entry.relative_path;
        report(true);

        Sha256Stream digest;
        std::vector<std::uint8_t> buffer(kSendChunk);
        std::uint64_t offset = 0;
        // An empty file skips the loop: FileEnd follows FileStart directly and carries the digest
        // of no bytes.
        while (offset < entry.size) {
            if (!co_await hold_while_paused()) co_return false;
            // For 150000 bytes the chunks are 65536, 65536 and 18928.
            const std::size_t wanted = static_cast<std::size_t>(
                std::min<std::uint64_t>(entry.size - offset, kSendChunk));
            // Read and digested on the file pool, so the network threads only encrypt.
            auto read_work = [&file, &source, &digest, &buffer, offset, wanted]() -> core::Result<std::size_t> {
                // The closure borrows the file, digest and buffer from this coroutine, which is
                // suspended until the work is done, so nothing else touches them meanwhile. The
                // digest takes in the bytes in file order because one read finishes before the
                // next begins.
                TRY(const std::size_t got, read_source(file, source.path, offset, std::span(buffer.data(), wanted)));
                digest.update(std::span(buffer.data(), got));
                return got;
            };
            auto got = co_await run_blocking(files, std::move(read_work));
            if (!got) {
                fail(got.error());
                co_return false;
            }
            // The file ended before its offered size was reached. Going on would leave the
            // receiver waiting for bytes that do not exist.
            if (*got == 0) {
                finish(status::failed, std::string(kChanged), "INVALID_INPUT");
                co_return false;
            }
            if (auto written = co_await task_.write_data(std::span(buffer.data(), *got)); !written) {
                fail_step(written.error());
                co_return false;
            }
            // Advances by what was read, not by what was wanted, so a short read is followed by
            // one that starts right behind it.
            offset += *got;
            transferred_ += *got;
            report(false);
        }
        // Sent after the content because the digest is known only then; the receiver compares it
        // before the file gets its final name.
        const WireMessage end{FileEnd{digest.finish_hex()}};
        if (auto written = co_await task_.write(end); !written) {
            fail_step(written.error());
            co_return false;
        }
        ++files_done_;
        report(true);
        co_return true;
    }

    asio::awaitable<bool> send_files() {
        last_report_ = Clock::now();
        for (const auto& entry : task_.collection.entries) {
            // Folders need no frame: the receiver makes them from the manifest.
            if (entry.is_dir) continue;
            // Tested here as well because an empty file never reaches the check inside the chunk
            // loop.
            if (task_.cancel_set()) {
                finish(status::cancelled, std::string(kTransferCancelled), "CANCELLED");
                co_return false;
            }
            if (!co_await send_file(entry)) co_return false;
        }
        co_return true;
    }

    asio::awaitable<void> complete() {
        const WireMessage done{TransferComplete{}};
        // co_return with a void call runs fail_step() and then ends the coroutine, so each of
        // these lines is a complete ending.
        if (auto written = co_await task_.write(done); !written) co_return fail_step(written.error());
        // Writing the last frame does not prove that the receiver has the files. The job counts as
        // completed only when the acknowledgement comes back.
        auto answer = co_await task_.read(node_.timings().acknowledgement, kMaxHelloPayload, true);
        if (!answer) co_return fail(network("The receiver did not acknowledge the transfer.", "timed out"));
        if (!*answer) co_return fail_step(answer->error());
        if (std::holds_alternative<TransferCompleteAck>(**answer)) co_return finish(status::completed, {}, {});
        if (auto* error = std::get_if<TransferError>(&**answer))
            co_return finish(status::failed, std::move(error->message), std::move(error->code));
        finish(status::failed, "The receiver sent an unexpected acknowledgement.", "INVALID_INPUT");
    }

    // A plain reference is enough, as send_transfer() holds the shared pointer for as long as the
    // Sender lives.
    SendTask& task_;
    NearbyNode& node_;
    std::uint64_t transferred_ = 0;
    std::uint64_t files_done_ = 0;
    std::optional<std::string> current_;
    Clock::time_point last_report_;
};

// The detached part of a send. The Sender has ended the job when run() returns; what follows gives
// back the pairing slot and the connection.
asio::awaitable<void> send_transfer(std::shared_ptr<SendTask> task) {
    Sender sender(*task);
    co_await sender.run();
    // The pairing no longer waits once its task has ended.
    task->node->remove_pending_pairing(task->job_id);
    // From here on nobody takes a reply, so a code that is still being handed in must not wait for
    // one.
    task->reply->abandon();
    std::error_code ignored;
    std::ignore = task->socket().close(ignored);
}

}  // namespace

// Blocks the calling thread until the hellos are done or have failed, then returns the session
// while the rest runs detached. The node must be owned by a shared_ptr, because the task keeps it
// alive through shared_from_this().
core::Result<NearbySendSession> NearbyNode::start_send(const StartNearbySendRequest& request) {
    const NearbyNodeConfig config = this->config();
    if (request.target.device_id == config.identity.device_id)
        return core::fail(core::ErrorCode::InvalidInput, "You cannot send files to this device.");
    // Tested before the files are collected and any connection is made; the version in the
    // ServerHello is checked again later.
    if (request.target.protocol_version != kNearbyProtocolVersion)
        return core::fail(protocol_mismatch(request.target.protocol_version));
    TRY(auto collection, collect_send_items(request.paths));
    TRY_VOID(runtime_->ensure_started());
    TRY(auto tls, client_tls_context(tls_));
    // All work on this connection runs on one strand, so its handlers do not overlap although
    // several threads serve the io_context.
    auto task = std::make_shared<SendTask>(shared_from_this(), asio::make_strand(runtime_->io), *tls);
    task->collection = std::move(collection);
    task->own_fingerprint = tls_.fingerprint;
    // The task and the TLS context are captured by shared pointer and the rest by value, so the
    // coroutine depends on no reference to the request.
    auto opening = [task, tls, target = request.target, config]() -> asio::awaitable<core::Result<NearbySendSession>> {
        auto session = co_await open_session(*task, target, config);
        if (!session) {
            // No job was made; the connection goes with the task.
            std::error_code ignored;
            std::ignore = task->socket().close(ignored);
        }
        co_return session;
    };
    // The future hands the result from the strand to this thread. Waiting here on a network thread
    // would take that thread away from the sockets.
    auto session = asio::co_spawn(task->strand, opening, asio::use_future).get();
    // A failed opening stops here, before the detached task, which would need a registered job.
    if (!session) return session;
    asio::co_spawn(
        task->strand, [task, tls]() -> asio::awaitable<void> { co_await send_transfer(task); }, asio::detached);
    return session;
}

}  // namespace tervane::transfer

namespace tervane::core::json {
// Explicit instantiations: the codec code for these two types is generated in this file.
template struct Codec<transfer::StartNearbySendRequest>;
template struct Codec<transfer::NearbySendSession>;
}  // namespace tervane::core::json
