// The receive loop: the sender's frames become folders and files below the destination, all or
// nothing.

#include <chrono>
#include <unordered_set>

#include "receive_tree.hpp"
#include "runtime.hpp"

namespace tervane::transfer {
namespace {

using namespace std::chrono_literals;

// Unforced progress reports keep at least this distance; report(true) ignores it.
constexpr std::chrono::milliseconds kProgressInterval{80};
constexpr std::string_view kMismatch = "The incoming file did not match the manifest.";

core::TervaneError invalid(std::string_view message) {
    return core::new_tervane_error(core::ErrorCode::InvalidInput, message);
}

// The file whose content is arriving now. It exists from FileStart until its FileEnd has been
// verified. `remaining` counts the declared bytes still to come, so at 0 nothing but FileEnd may
// follow.
struct Incoming {
    std::string relative_path;
    std::optional<std::int64_t> modified_ms;
    std::uint64_t remaining = 0;
};

// Holds the state of one receive job. run() checks the offer, makes the folders and then passes
// frame after frame to handle(), which knows two states: between files, with file_ empty, and
// inside a file, with file_ set. The caller must call clean_up() afterwards whatever the outcome,
// because destroying the object removes nothing from disk.
class Run {
public:
    Run(std::shared_ptr<NearbyNode> node, TlsStream& stream, Strand strand, std::string job_id,
        std::shared_ptr<TransferControl> control)
        : node_(std::move(node)),
          stream_(stream),
          strand_(std::move(strand)),
          job_id_(std::move(job_id)),
          control_(std::move(control)) {}

    // The run's outcome: nothing when the transfer completed, else the error that ended it.
    asio::awaitable<std::optional<core::TervaneError>> run(const std::string& destination, const OfferManifest& offer);
    void clean_up() {
        // tree_ is empty when the offer was refused or the destination could not be opened; no
        // file or folder was recorded then.
        if (tree_) tree_->clean_up();
    }
    // A transferError from the sender ends the job with its own texts.
    std::optional<TransferError> sender_error;

private:
    template <class Work>
    auto on_files(Work work) {
        // Runs a blocking disk call on the file pool while the coroutine waits, so a slow disk
        // does not hold up a network thread.
        return run_blocking(node_->runtime().files(), std::move(work));
    }
    // With the last report at 1000 ms, an unforced call at 1050 ms is dropped and one at 1080 ms
    // goes through.
    void report(bool now) {
        const auto at = std::chrono::steady_clock::now();
        if (!now && at - last_report_ < kProgressInterval) return;
        last_report_ = at;
        node_->report_progress(job_id_, transferred_, completed_, current_item_);
    }
    asio::awaitable<std::optional<core::TervaneError>> start_file(const FileStart& start);
    asio::awaitable<std::optional<core::TervaneError>> handle(NearbyFrame frame, bool& complete);

    std::shared_ptr<NearbyNode> node_;
    TlsStream& stream_;
    Strand strand_;
    std::string job_id_;
    std::shared_ptr<TransferControl> control_;
    std::optional<ReceiveTree> tree_;
    ManifestIndex index_;
    TopLevelNames names_;
    // Paths that were started, finished or not; a path is added once its temporary file exists.
    std::unordered_set<std::string> received_;
    std::size_t expected_files_ = 0;
    std::optional<Incoming> file_;
    std::uint64_t transferred_ = 0;
    std::uint64_t completed_ = 0;
    std::optional<std::string> current_item_;
    std::chrono::steady_clock::time_point last_report_;
};

asio::awaitable<std::optional<core::TervaneError>> Run::start_file(const FileStart& start) {
    // The sender's path is first a key into the validated manifest, so a file that was not offered
    // is refused before any path is built from it.
    const auto entry = index_.find(start.relative_path);
    if (entry == index_.end()) co_return invalid("The incoming transfer referenced an unknown file.");
    // Each file arrives once: a repeat could replace what was checked already.
    if (entry->second.is_dir || entry->second.size != start.size || received_.contains(start.relative_path))
        co_return invalid(kMismatch);
    // The folders were resolved with the same names_, so a file lands below the top-level name
    // that was chosen for its folder.
    auto components = resolve_receive_path(start.relative_path, names_);
    if (!components) co_return components.error();
    auto start_work = [this, c = std::move(*components)] { return tree_->start_file(c); };
    auto started = co_await on_files(std::move(start_work));
    if (!started) co_return started.error();
    received_.insert(start.relative_path);
    // `remaining` starts at the size just matched with the manifest. An empty file starts at 0 and
    // goes straight to its FileEnd.
    file_ = Incoming{start.relative_path, start.modified_ms, start.size};
    current_item_ = start.relative_path;
    report(true);
    co_return std::nullopt;
}

asio::awaitable<std::optional<core::TervaneError>> Run::handle(NearbyFrame frame, bool& complete) {
    if (frame.kind == static_cast<std::uint8_t>(FrameKind::data)) {
        if (!file_) co_return invalid("The incoming transfer sent an unexpected data frame.");
        // Once the last declared byte is in, even an empty data frame is refused. Before that an
        // empty one passes: it leaves `remaining` as it is, and its arrival has satisfied the idle
        // limit.
        if (file_->remaining == 0) co_return invalid("The incoming transfer sent an unexpected frame.");
        if (frame.payload.size() > file_->remaining) co_return invalid("The incoming file exceeded its declared size.");
        // Taken before the payload is moved into the closure, as the moved-from vector no longer
        // tells the size.
        const std::size_t size = frame.payload.size();
        auto append_work = [this, bytes = std::move(frame.payload)] { return tree_->append(bytes); };
        auto written = co_await on_files(std::move(append_work));
        if (!written) co_return written.error();
        // Counted only after the write succeeded. For a declared 100000 bytes, frames of 65536 and
        // 34464 bytes take `remaining` to 34464 and then to 0.
        file_->remaining -= size;
        transferred_ += size;
        report(false);
        co_return std::nullopt;
    }
    if (frame.kind != static_cast<std::uint8_t>(FrameKind::message))
        co_return invalid(file_ ? "The incoming transfer sent an unexpected frame."
                                : "The incoming transfer sent an unexpected command.");
    auto message = decode_message(
        std::string_view(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size()));
    if (!message)
        co_return core::network_error_with_detail("The incoming transfer sent an invalid message.", message.error());
    if (file_ && file_->remaining > 0) co_return invalid("The incoming transfer sent an unexpected frame.");
    if (file_) {
        const auto* end = std::get_if<FileEnd>(&*message);
        if (end == nullptr) co_return invalid("Expected the end of the incoming file.");
        auto finish_work = [this, sha = end->sha256, when = file_->modified_ms] {
            return tree_->finish_file(sha, when);
        };
        auto finished = co_await on_files(std::move(finish_work));
        if (!finished) co_return finished.error();
        // finish_file() fails in two ways: an error is a disk failure, while false means that the
        // digest was absent or different.
        if (!*finished) co_return invalid(kMismatch);
        // Back to the state between files, the only one in which a FileStart or TransferComplete
        // is accepted.
        file_.reset();
        ++completed_;
        report(true);
        co_return std::nullopt;
    }
    if (const auto* start = std::get_if<FileStart>(&*message)) co_return co_await start_file(*start);
    if (std::holds_alternative<TransferComplete>(*message)) {
        // Counting started files is enough here: file_ is empty at this point, so each started
        // file was also finished. With 3 files offered and 2 received, 2 < 3 refuses the ending.
        if (received_.size() < expected_files_)
            co_return invalid("The incoming transfer ended before every file arrived.");
        {
            // The acknowledgement has its own time limit and its result is dropped: the files are
            // verified and in place, so a sender that has gone away does not undo them.
            Watchdog watchdog(strand_, stream_.next_layer(), node_->timings().hello);
            const WireMessage ack{TransferCompleteAck{}};
            (void)co_await write_message(stream_, ack);
        }
        // Without this the clean-up that follows each run would delete the finished transfer.
        if (tree_) tree_->keep();
        complete = true;
        co_return std::nullopt;
    }
    if (auto* error = std::get_if<TransferError>(&*message)) {
        // No error is returned; run() sees sender_error and stops. `complete` stays false and the
        // tree is not kept, so the clean-up removes what had arrived.
        sender_error = std::move(*error);
        co_return std::nullopt;
    }
    co_return invalid("The incoming transfer sent an unexpected command.");
}

asio::awaitable<std::optional<core::TervaneError>> Run::run(const std::string& destination,
                                                            const OfferManifest& offer) {
    // Validated before anything touches the disk; the resulting index is what start_file() later
    // looks paths up in.
    auto index = validate_offer(offer);
    if (!index) co_return index.error();
    index_ = std::move(index).value();
    for (const auto& entry : offer.entries)
        if (!entry.is_dir) ++expected_files_;
    auto prepare_work = [this, &destination, &offer]() -> core::Result<void> {
        TRY(auto tree, ReceiveTree::open(destination));
        tree_.emplace(std::move(tree));
        TRY(names_, free_destination_name(destination, offer.entries));
        // Folders are made up front because no later frame announces them, so empty ones would
        // otherwise be missing.
        for (const auto& entry : offer.entries) {
            if (!entry.is_dir) continue;
            auto components = resolve_receive_path(entry.relative_path, names_);
            if (!components) return core::fail(invalid("The transfer contains an unsafe path."));
            TRY_VOID(tree_->make_folders(*components));
        }
        return {};
    };
    auto prepared = co_await on_files(std::move(prepare_work));
    if (!prepared) co_return prepared.error();
    last_report_ = std::chrono::steady_clock::now();

    while (true) {
        while (control_->paused.load() && !control_->cancel.load()) co_await pause_for(kFlagPoll);
        // A pause just stops the reading. Cancel also ends the pause loop, so it is tested right
        // behind it.
        if (control_->cancel.load()) co_return core::new_tervane_error(core::ErrorCode::Cancelled, kTransferCancelled);
        // Declared outside the block so that the watchdog is gone before handle() runs: time spent
        // on the disk is not charged to the idle limit.
        core::Result<NearbyFrame> frame = core::fail(core::ErrorCode::Internal, "");
        Watchdog::Reason interrupted = Watchdog::Reason::none;
        {
            Watchdog watchdog(strand_, stream_.next_layer(), node_->timings().idle,
                              [control = control_] { return control->cancel.load(); });
            frame = co_await read_frame(stream_, kMaxFramePayload);
            interrupted = watchdog.reason();
        }
        // The watchdog's reason is tested before the frame, so a cancel or timeout is reported as
        // such and not as the read error it led to.
        if (interrupted == Watchdog::Reason::cancelled)
            co_return core::new_tervane_error(core::ErrorCode::Cancelled, kTransferCancelled);
        if (interrupted == Watchdog::Reason::deadline)
            co_return core::network_error_with_detail("The connection was interrupted.", "no data in time");
        if (!frame) co_return frame.error();
        bool complete = false;
        NearbyFrame received = std::move(frame).value();
        auto failed = co_await handle(std::move(received), complete);
        if (failed) co_return failed;
        if (complete || sender_error) co_return std::nullopt;
    }
}

}  // namespace

asio::awaitable<void> receive_transfer(std::shared_ptr<NearbyNode> node, TlsStream& stream, Strand strand,
                                       std::string job_id, std::string destination,
                                       std::shared_ptr<TransferControl> control, OfferManifest offer) {
    Run run(node, stream, strand, job_id, std::move(control));
    const auto failed = co_await run.run(destination, offer);
    std::error_code ignored;
    // Closed before the clean-up, so the sender does not wait for the removal of files.
    std::ignore = stream.next_layer().close(ignored);
    auto clean_up = [&run]() -> core::Result<void> {
        run.clean_up();
        return {};
    };
    (void)co_await run_blocking(node->runtime().files(), std::move(clean_up));
    // The job gets its ending after the clean-up has run, so whoever sees it end does not meet a
    // removal still under way.
    if (failed)
        node->fail_job(job_id, *failed);
    else if (run.sender_error)
        node->finish_job(job_id, status::failed, status::failed, run.sender_error->message, run.sender_error->code);
    else
        node->finish_job(job_id, status::completed, phase::done, std::nullopt, std::nullopt);
}

}  // namespace tervane::transfer
