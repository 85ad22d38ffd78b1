/*
 * Holds the state of one node, namely its config, event sink, jobs, transfer controls, waiting
 * offers and waiting pairings, and guards each kind with its own mutex. Transfer tasks create and
 * update jobs here, while the user's side confirms pairings, answers offers, and pauses or cancels
 * jobs. The two sides meet through one-shot slots, which carry an answer to a waiting task, and
 * through shared controls, whose flags are set here. A job change is made under the lock, copied,
 * and sent to the sink after the lock is released.
 */
#include "tervane/transfer/node.hpp"

#include <algorithm>
#include <chrono>

#include "runtime.hpp"

namespace tervane::transfer {
namespace {

std::int64_t now_epoch_ms() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ms < 0 ? 0 : ms;
}

constexpr std::size_t kCodeDigits = 6;

}  // namespace

// The node has to be owned by a shared_ptr, because start_listener() calls shared_from_this() to
// hand it to the listener's tasks.
std::shared_ptr<NearbyNode> NearbyNode::create(NearbyTlsIdentity identity, NearbyNodeConfig config,
                                               NodeTimings timings) {
    return std::shared_ptr<NearbyNode>(new NearbyNode(std::move(identity), std::move(config), std::move(timings)));
}

NearbyNode::NearbyNode(NearbyTlsIdentity identity, NearbyNodeConfig config, NodeTimings timings)
    : tls_(std::move(identity)),
      timings_(std::move(timings)),
      config_(std::move(config)),
      runtime_(std::make_unique<Runtime>()) {}

// Joins the runtime's threads while the maps and mutexes they may use still exist. The later
// destruction of runtime_ calls stop() again, which then does nothing.
NearbyNode::~NearbyNode() { runtime_->stop(); }

NearbyNodeConfig NearbyNode::config() const {
    std::shared_lock lock(config_mutex_);
    return config_;
}

// Changes the stored values only; start_listener() is what brings the sockets in line with a new
// config.
void NearbyNode::replace_config(NearbyNodeConfig config) {
    std::unique_lock lock(config_mutex_);
    config_ = std::move(config);
}

// Replaces both lists under one exclusive lock, so a reader of config() never sees the new ids
// with the old pins. The other settings and the listener stay as they are.
void NearbyNode::replace_allowed(std::vector<std::string> ids, std::map<std::string, std::string> pins) {
    std::unique_lock lock(config_mutex_);
    config_.allowed_device_ids = std::move(ids);
    config_.pins = std::move(pins);
}

void NearbyNode::set_event_sink(NearbyEventSink sink) {
    std::scoped_lock lock(sink_mutex_);
    sink_ = std::make_shared<const NearbyEventSink>(std::move(sink));
}

// Calls the sink without holding the lock, so the sink may call back into the node or set another
// sink. The copied pointer keeps the old sink alive until its call returns. Events from different
// threads can reach the sink at the same time.
void NearbyNode::emit(const NearbyEvent& event) const {
    std::shared_ptr<const NearbyEventSink> sink;
    {
        std::scoped_lock lock(sink_mutex_);
        sink = sink_;
    }
    if (sink && *sink) (*sink)(event);
}

// A job with the same id is replaced. The map gets a copy and the event takes the original.
void NearbyNode::insert_job(NearbyTransferJob job) {
    {
        std::scoped_lock lock(jobs_mutex_);
        jobs_[job.id] = job;
    }
    emit(JobUpdatedEvent{std::move(job)});
}

// Moves a known job to receiving and returns the copy that was sent as the event. An unknown id
// gives nullopt and no event.
std::optional<NearbyTransferJob> NearbyNode::mark_job_receiving(const std::string& id, const std::string& destination) {
    std::optional<NearbyTransferJob> copy;
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) return std::nullopt;
        found->second.status = status::transferring;
        found->second.phase = phase::receiving;
        found->second.destination = destination;
        found->second.updated_ms = now_epoch_ms();
        copy = found->second;
    }
    emit(JobUpdatedEvent{*copy});
    return copy;
}

std::optional<NearbyTransferJob> NearbyNode::mark_job_sending(const std::string& id) {
    std::optional<NearbyTransferJob> copy;
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) return std::nullopt;
        found->second.status = status::transferring;
        found->second.phase = phase::sending;
        found->second.updated_ms = now_epoch_ms();
        copy = found->second;
    }
    emit(JobUpdatedEvent{*copy});
    return copy;
}

// Drops the control before the job changes, so a later pause() finds none and reports that the
// transfer is no longer active. The job itself stays in the map with its final status, where
// list() still shows it.
std::optional<NearbyTransferJob> NearbyNode::finish_job(const std::string& id, std::string_view final_status,
                                                        std::string_view final_phase, std::optional<std::string> error,
                                                        std::optional<std::string> error_code) {
    {
        std::scoped_lock lock(controls_mutex_);
        controls_.erase(id);
    }
    std::optional<NearbyTransferJob> copy;
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) return std::nullopt;
        auto& job = found->second;
        // The last progress report may fall short of the totals, so a completed job is set to them
        // here. A failed or cancelled job keeps the counts it had reached.
        if (final_status == status::completed) {
            job.transferred_bytes = job.total_bytes;
            job.completed_items = job.total_items;
            job.current_item.reset();
        }
        job.status = final_status;
        job.phase = final_phase;
        job.error = std::move(error);
        job.error_code = std::move(error_code);
        job.paused = false;
        job.updated_ms = now_epoch_ms();
        copy = job;
    }
    emit(JobUpdatedEvent{*copy});
    return copy;
}

// A cancellation ends as cancelled with a fixed text and code; any other error ends as failed with
// its own message and the name of its code.
std::optional<NearbyTransferJob> NearbyNode::fail_job(const std::string& id, const core::TervaneError& error) {
    if (error.code == core::ErrorCode::Cancelled)
        return finish_job(id, status::cancelled, status::cancelled, std::string(kTransferCancelled), "CANCELLED");
    return finish_job(id, status::failed, status::failed, error.message,
                      std::string(core::error_code_name(error.code)));
}

// The numbers are absolute, not increments, and replace the earlier ones. Every call for a known
// job emits an event, so the caller sets the rate.
void NearbyNode::report_progress(const std::string& id, std::uint64_t transferred, std::uint64_t completed,
                                 const std::optional<std::string>& current_item) {
    std::optional<NearbyTransferJob> copy;
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) return;
        found->second.transferred_bytes = transferred;
        found->second.completed_items = completed;
        found->second.current_item = current_item;
        found->second.updated_ms = now_epoch_ms();
        copy = found->second;
    }
    emit(JobUpdatedEvent{std::move(*copy)});
}

// The caller and the map share the control: pause() and cancel() set its flags through the map. A
// second registration under the same id replaces the entry, and the earlier control is then no
// longer reached from here.
std::shared_ptr<TransferControl> NearbyNode::register_control(const std::string& id) {
    auto control = std::make_shared<TransferControl>();
    std::scoped_lock lock(controls_mutex_);
    controls_[id] = control;
    return control;
}

// Returns false when the limit is reached, and the offer is then not stored, so no answer can ever
// arrive in its slot. The caller must not wait on it in that case.
bool NearbyNode::add_pending_offer(const std::string& pairing_id, OfferPeer peer,
                                   std::shared_ptr<OneShot<OfferAnswer>> slot) {
    std::scoped_lock lock(offers_mutex_);
    if (offers_.size() >= kMaxWaitingOffers) return false;
    offers_[pairing_id] = PendingOffer{std::move(peer), std::move(slot)};
    return true;
}

// Does nothing when answer_offer() has already taken the offer out.
void NearbyNode::remove_pending_offer(const std::string& pairing_id) {
    std::scoped_lock lock(offers_mutex_);
    offers_.erase(pairing_id);
}

// cancel() searches this map by job id, so it reaches a waiting pairing only where the session id
// is the job's id.
void NearbyNode::add_pending_pairing(const std::string& session_id, std::shared_ptr<OneShot<PairingReply>> slot) {
    std::scoped_lock lock(pairings_mutex_);
    pairings_[session_id] = std::move(slot);
}

void NearbyNode::remove_pending_pairing(const std::string& session_id) {
    std::scoped_lock lock(pairings_mutex_);
    pairings_.erase(session_id);
}

// Shows the bound ports while a listener runs and the configured ones otherwise. With 0 configured
// and 50123 bound, it reports 50123.
NearbyStatus NearbyNode::status() const {
    const NearbyNodeConfig copy = config();
    NearbyStatus out{copy.identity.device_id, copy.identity.name, copy.discoverable,        code_.current(),
                     copy.discovery_port,     copy.transfer_port, copy.default_destination, copy.allowed_device_ids};
    if (const auto ports = runtime_->bound_ports()) {
        out.discovery_port = ports->first;
        out.transfer_port = ports->second;
    }
    return out;
}

// Takes the slot out of the map before delivering, so a session accepts one code only. A malformed
// code uses up the session too: the waiting task gets the same error as the caller.
core::Result<void> NearbyNode::confirm_pairing(const std::string& session_id, const std::string& code) {
    std::shared_ptr<OneShot<PairingReply>> slot;
    {
        std::scoped_lock lock(pairings_mutex_);
        const auto found = pairings_.find(session_id);
        if (found == pairings_.end())
            return core::fail(core::ErrorCode::NotFound, "That Nearby Transfer pairing session is no longer active.");
        slot = std::move(found->second);
        pairings_.erase(found);
    }
    std::string digits;
    // Keeps the ASCII digits and drops the rest, so "123 456" and "123-456" both become "123456",
    // while "12345" fails the length test.
    std::copy_if(code.begin(), code.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    if (digits.size() != kCodeDigits) {
        auto error = core::new_tervane_error(core::ErrorCode::PairingFailed,
                                             "Enter the 6-digit code displayed on the receiving device.");
        (void)slot->deliver(error);
        return core::fail(std::move(error));
    }
    // Whether the digits are right only the receiver can tell: the send task proves them.
    (void)slot->deliver(std::move(digits));
    return {};
}

// Returns a copy and leaves the offer waiting, so the peer can be looked at before answer_offer()
// is called.
core::Result<OfferPeer> NearbyNode::pending_offer_peer(const std::string& pairing_id) const {
    std::scoped_lock lock(offers_mutex_);
    const auto found = offers_.find(pairing_id);
    if (found == offers_.end())
        return core::fail(core::ErrorCode::NotFound, "That incoming Nearby Transfer request is no longer waiting.");
    return found->second.peer;
}

// The offer leaves the map under the lock, so of two answers at once one gets the slot and the
// other gets NotFound. InvalidInput means the slot was found but did not take the answer.
core::Result<void> NearbyNode::answer_offer(const std::string& pairing_id, OfferAnswer answer) {
    std::shared_ptr<OneShot<OfferAnswer>> slot;
    {
        std::scoped_lock lock(offers_mutex_);
        const auto found = offers_.find(pairing_id);
        if (found == offers_.end())
            return core::fail(core::ErrorCode::NotFound, "That incoming Nearby Transfer request is no longer waiting.");
        slot = std::move(found->second.slot);
        offers_.erase(found);
    }
    if (!slot->deliver(std::move(answer)))
        return core::fail(core::ErrorCode::InvalidInput, "The incoming Nearby Transfer request could not be answered.");
    return {};
}

// Tries the places where a job can be waiting, in order: a pairing that still needs its code, then
// a control. The locks are taken one after another, never together.
core::Result<void> NearbyNode::cancel(const std::string& job_id) {
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(job_id);
        if (found == jobs_.end())
            return core::fail(core::ErrorCode::NotFound, "That Nearby Transfer job could not be found.");
        if (is_final_status(found->second.status))
            return core::fail(core::ErrorCode::InvalidInput, "The Nearby Transfer job has already finished.");
    }
    std::shared_ptr<OneShot<PairingReply>> pairing;
    {
        std::scoped_lock lock(pairings_mutex_);
        if (const auto found = pairings_.find(job_id); found != pairings_.end()) {
            pairing = std::move(found->second);
            pairings_.erase(found);
        }
    }
    if (pairing) (void)pairing->deliver(core::new_tervane_error(core::ErrorCode::Cancelled, "cancelled"));
    {
        std::scoped_lock lock(controls_mutex_);
        if (const auto found = controls_.find(job_id); found != controls_.end()) {
            // Only the flag is set; the final status is left to the holder of the control, so the
            // job may still look active when this returns.
            found->second->cancel.exchange(true);
            return {};
        }
    }
    // Without a control there is no one to act on a flag, so the job is finished here.
    finish_job(job_id, status::cancelled, status::cancelled, std::string(kTransferCancelled), "CANCELLED");
    return {};
}

// Sets the flag on the control first and then shows the change in the job. An unknown id, a job in
// another state and a missing control are told apart by their errors.
core::Result<void> NearbyNode::pause(const std::string& job_id, bool paused) {
    std::shared_ptr<TransferControl> control;
    {
        std::scoped_lock lock(jobs_mutex_);
        const auto found = jobs_.find(job_id);
        if (found == jobs_.end())
            return core::fail(core::ErrorCode::NotFound, "That Nearby Transfer job could not be found.");
        if (found->second.status != status::transferring && found->second.status != status::paused)
            return core::fail(core::ErrorCode::InvalidInput, "Only an active transfer can be paused or resumed.");
        // This is the one place that holds two of the node's locks together, jobs_mutex_ before
        // controls_mutex_. Code that needs both must keep that order, or two threads can deadlock.
        std::scoped_lock controls_lock(controls_mutex_);
        if (const auto control_found = controls_.find(job_id); control_found != controls_.end())
            control = control_found->second;
    }
    if (!control) return core::fail(core::ErrorCode::InvalidInput, "The transfer is no longer active.");
    control->paused.exchange(paused);
    std::optional<NearbyTransferJob> copy;
    {
        std::scoped_lock lock(jobs_mutex_);
        // The lock was released in between, so the earlier iterator is not reused and the job is
        // looked up again.
        const auto found = jobs_.find(job_id);
        if (found == jobs_.end()) return {};
        auto& job = found->second;
        job.paused = paused;
        if (!paused) {
            if (job.status == status::paused) job.status = status::transferring;
            job.phase = phase::transferring;
        } else if (job.status == status::transferring) {
            job.status = status::paused;
        }
        job.updated_ms = now_epoch_ms();
        copy = job;
    }
    emit(JobUpdatedEvent{std::move(*copy)});
    return {};
}

std::vector<NearbyTransferJob> NearbyNode::list() const {
    std::vector<NearbyTransferJob> jobs;
    {
        std::scoped_lock lock(jobs_mutex_);
        for (const auto& [id, job] : jobs_) jobs.push_back(job);
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) {
        // Newest first, with the id deciding between equal times: jobs b at 200, a at 200 and c at
        // 100 come out as a, b, c.
        return a.created_ms != b.created_ms ? a.created_ms > b.created_ms : a.id < b.id;
    });
    return jobs;
}

}  // namespace tervane::transfer
