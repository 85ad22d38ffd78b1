#pragma once
// What waits to reach the pages of a host that runs script in them: events, channel messages
// and call answers, queued from any thread in the order they are produced, and handed to each
// page as ONE script per drain that carries them all, in that order. A page has at most one
// such script in flight: what arrives meanwhile waits and goes in the next one, so a flood (a
// streamed listing of 100 000 entries) costs the page few tasks and leaves it time to paint.
// Answers share the queue with the channel messages, so an answer never overtakes the
// messages its call sent before it. An event's payload bytes are shared by every page's queue,
// and a snapshot that waits is dropped when a newer one of its key arrives (the newer goes at
// the end, so it never overtakes what was queued before it). A page gets at most one snapshot
// of a key per kPageSnapshotInterval: a newer one waits at the front of its queue (and what
// follows it waits behind) until the interval has passed, when a later wake drains it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page_delivery.hpp"
#include "dispatch/answer.hpp"
#include "tervane/core/clock.hpp"

namespace tervane::desktop {

// How long one drain may spend gathering scripts before it yields the loop to input and
// drawing; what is left goes in a later drain.
inline constexpr std::chrono::milliseconds kPageDrainBudget{4};
// A bound on one script, so that one page task stays short even after a long wait.
inline constexpr std::size_t kMaxPageScriptBytes = std::size_t{4} << 20;

// A page's snapshots of one key (one job's progress) are at least this far apart.
inline constexpr std::chrono::milliseconds kPageSnapshotInterval{50};

// The page-side receiver of a batch, a property of the page's window that the host script
// defines.
inline constexpr std::string_view kPageBatchReceiver = "__TERVANE_HOST_RECEIVE__";

class PageOutbox final : public PageDelivery {
public:
    // Asks the host to call drain() soon on its thread; called from any thread, at most once
    // until that drain has run.
    using Wake = std::function<void()>;
    // Starts one script in the page; the host calls evaluated() when it has run. False when
    // the page has no view any more: what waits for it is dropped.
    using Evaluate = std::function<bool(const PageTarget& page, std::string script)>;
    using IsCurrent = std::function<bool(const PageTarget& page)>;
    // Asks the host to call drain() once the delay has passed; without it a snapshot is never
    // held back.
    using WakeLater = std::function<void(std::chrono::milliseconds delay)>;

    explicit PageOutbox(Wake wake, std::shared_ptr<const core::Clock> clock = core::system_clock(),
                        WakeLater wake_later = {});

    // Any thread.
    void deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) override;
    void deliver_event(const PageTarget& target, std::uint32_t handler, std::uint32_t listener_id,
                       const PageEvent& event) override;
    void answer(const PageTarget& target, std::uint64_t call_id, const Answer& answer);

    // The host's thread. Starts one script for each page that has payloads waiting and none in
    // flight, dropping what waits for pages no longer current, until the budget is spent.
    // True when more could go now (the host runs another drain soon, without a new wake).
    bool drain(const IsCurrent& is_current, const Evaluate& evaluate);
    // The host's thread: the page's script has run (or failed); its next one may go.
    void evaluated(const PageTarget& page);

private:
    struct Key {
        std::string label;
        std::uint64_t page = 0;
        auto operator<=>(const Key&) const = default;
    };
    // One JSON object: the head, the shared bytes, the tail.
    struct Entry {
        std::string head;
        std::shared_ptr<const std::string> body;
        std::string tail;
        std::optional<std::string> latest;  // with the handler: the key of a snapshot

        std::size_t size() const { return head.size() + (body ? body->size() : 0) + tail.size(); }
    };
    struct Queue {
        std::deque<Entry> entries;  // in order
        bool in_flight = false;
        // When each key's last snapshot went; a key is dropped once its interval has passed.
        std::map<std::string, std::chrono::steady_clock::time_point> sent;
    };

    void push(const PageTarget& target, Entry entry);
    // When the entry may go; a snapshot waits out its key's interval.
    std::chrono::steady_clock::time_point due_locked(const Queue& queue, const Entry& entry) const;
    // Forgets keys whose interval has passed; true when nothing is left to keep the queue for.
    static bool idle(Queue& queue, std::chrono::steady_clock::time_point now);
    bool ready_locked(std::chrono::steady_clock::time_point now) const;

    Wake wake_;
    std::shared_ptr<const core::Clock> clock_;
    WakeLater wake_later_;
    std::optional<std::chrono::steady_clock::time_point> wake_due_;  // a later wake asked for
    std::mutex mutex_;
    std::map<Key, Queue> queues_;
    bool scheduled_ = false;
};

// The script that hands `entries` (JSON objects, each in up to three pieces) to the page's
// batch receiver, in order.
std::string page_batch_script(const std::vector<std::vector<std::string_view>>& entries);
// {"callback":id,"payload":…}
std::string delivery_entry(std::uint32_t callback_id, std::string_view payload_json);
// {"reply":id,"answer":{"ok":…,"value":…}}
std::string answer_entry(std::uint64_t call_id, const Answer& answer);

}  // namespace tervane::desktop
