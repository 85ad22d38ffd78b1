/*
 * Gathers what goes to each page in a queue per label and page number and sends it as scripts of
 * many entries. push queues an entry and asks for a wake; the woken host calls drain, which passes
 * a script for each ready page to evaluate; evaluated then frees that page for its next one. One
 * mutex guards the queues and wake flags, and the host's callbacks run without it. Snapshot
 * entries replace older waiting ones of their key and can be spaced in time.
 */
#include "bridge/page_outbox.hpp"

#include <iterator>
#include <utility>

#include "bridge/page_message.hpp"

namespace tervane::desktop {

PageOutbox::PageOutbox(Wake wake, std::shared_ptr<const core::Clock> clock, WakeLater wake_later)
    : wake_(std::move(wake)), clock_(std::move(clock)), wake_later_(std::move(wake_later)) {}

void PageOutbox::deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) {
    push(target, Entry{delivery_entry(callback_id, payload_json), nullptr, {}, std::nullopt});
}

void PageOutbox::deliver_event(const PageTarget& target, std::uint32_t handler, std::uint32_t listener_id,
                               const PageEvent& event) {
    // {"callback":h,"payload":{"event":…,"id":l,"payload":<shared>}}
    std::string head = "{\"callback\":" + std::to_string(handler) + ",\"payload\":";
    // With an empty payload the text ends in a colon and one brace. Dropping that brace leaves a
    // head that the shared bytes can follow, and the tail closes both objects.
    const std::string wrapped = event_payload(event.name, listener_id, "");
    head.append(wrapped, 0, wrapped.size() - 1);
    std::optional<std::string> latest;
    // The handler is part of the key, so two listeners on one page each keep their own newest
    // snapshot: handler 7 with key a gives "7 a".
    if (event.latest) latest = std::to_string(handler) + ' ' + std::string(*event.latest);
    push(target, Entry{std::move(head), event.payload, "}}", std::move(latest)});
}

void PageOutbox::answer(const PageTarget& target, std::uint64_t call_id, const Answer& answer) {
    push(target, Entry{answer_entry(call_id, answer), nullptr, {}, std::nullopt});
}

void PageOutbox::push(const PageTarget& target, Entry entry) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        Queue& queue = queues_[Key{target.label, target.page}];
        // The replaced snapshot's place is given up and the new one joins the back, so it never
        // overtakes entries queued before it.
        if (entry.latest)
            std::erase_if(queue.entries, [&](const Entry& waiting) { return waiting.latest == entry.latest; });
        queue.entries.push_back(std::move(entry));
        // A page in flight is picked up again by evaluated, and a set scheduled_ means a drain has
        // already been asked for.
        wake = !queue.in_flight && !scheduled_;
        if (wake) scheduled_ = true;
    }
    // Called after unlocking, since a host that drains straight away takes the mutex again.
    if (wake) wake_();
}

// True means more is ready now and the host has to drain again: scheduled_ then stays set, so push
// and evaluated send no wake.
bool PageOutbox::drain(const IsCurrent& is_current, const Evaluate& evaluate) {
    const auto start = clock_->monotonic_now();
    const auto deadline = start + kPageDrainBudget;
    // The pages are asked about outside the lock: the registry has a lock of its own.
    std::vector<Key> keys;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, queue] : queues_) keys.push_back(key);
    }
    std::vector<Key> gone;
    for (const Key& key : keys)
        if (!is_current(PageTarget{key.label, key.page})) gone.push_back(key);

    struct Script {
        PageTarget page;
        std::string text;
    };
    std::vector<Script> scripts;
    std::optional<std::chrono::milliseconds> wake_later;
    {
        std::lock_guard lock(mutex_);
        // The delayed wake has come due, so another may be requested below.
        if (wake_due_ && start >= *wake_due_) wake_due_.reset();
        std::optional<std::chrono::steady_clock::time_point> next_due;
        for (const Key& key : gone) queues_.erase(key);
        for (auto& [key, queue] : queues_) {
            if (queue.in_flight || queue.entries.empty()) continue;
            // Only the front entry is looked at: a snapshot not yet due also holds back what is
            // queued behind it, which keeps the page's order.
            if (const auto due = due_locked(queue, queue.entries.front()); due > start) {
                next_due = next_due ? std::min(*next_due, due) : due;
                continue;
            }
            // At least one entry per drain, so that a slow clock never stalls delivery.
            if (!scripts.empty() && clock_->monotonic_now() >= deadline) break;
            std::vector<Entry> taken;
            std::size_t bytes = 0;
            // The size is tested before an entry is added, so a script may pass the limit by its
            // last entry: with a limit of 100, entries of 90 and 50 bytes go out together.
            while (!queue.entries.empty() && due_locked(queue, queue.entries.front()) <= start &&
                   (taken.empty() || (bytes < kMaxPageScriptBytes && clock_->monotonic_now() < deadline))) {
                bytes += queue.entries.front().size();
                taken.push_back(std::move(queue.entries.front()));
                queue.entries.pop_front();
                if (taken.back().latest) queue.sent.insert_or_assign(*taken.back().latest, start);
            }
            // No further script goes to this page until evaluated is called, so later entries
            // gather into the next batch.
            queue.in_flight = true;
            // The pieces are views into taken and the shared bodies, so taken must live until the
            // script text is built.
            std::vector<std::vector<std::string_view>> pieces;
            pieces.reserve(taken.size());
            for (const Entry& entry : taken)
                pieces.push_back(
                    {entry.head, entry.body ? std::string_view(*entry.body) : std::string_view{}, entry.tail});
            scripts.push_back({PageTarget{key.label, key.page}, page_batch_script(pieces)});
        }
        // Asks only when no delayed wake is pending or this one is earlier.
        if (next_due && (!wake_due_ || *next_due < *wake_due_)) {
            wake_due_ = next_due;
            // Rounded up so that the wake does not come before the entry is due: 12.3 ms left
            // becomes 13 ms.
            wake_later = std::chrono::ceil<std::chrono::milliseconds>(*next_due - start);
        }
    }
    if (wake_later) wake_later_(*wake_later);
    for (auto& script : scripts) {
        // A page whose script is turned down loses its whole queue, including entries pushed
        // meanwhile. The lock is taken only after evaluate returns, so a host may call evaluated
        // from inside it.
        if (evaluate(script.page, std::move(script.text))) continue;
        std::lock_guard lock(mutex_);
        queues_.erase(Key{script.page.label, script.page.page});
    }
    std::lock_guard lock(mutex_);
    for (auto queue = queues_.begin(); queue != queues_.end();)
        queue = idle(queue->second, start) ? queues_.erase(queue) : std::next(queue);
    // Pages left over when the time budget ran out are still ready here, so their turn comes in
    // the next drain.
    scheduled_ = ready_locked(start);
    return scheduled_;
}

void PageOutbox::evaluated(const PageTarget& page) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        const auto found = queues_.find(Key{page.label, page.page});
        // The queue may have been dropped since, as for a reloaded page; then there is nothing to
        // release.
        if (found == queues_.end()) return;
        found->second.in_flight = false;
        if (found->second.entries.empty()) {
            if (idle(found->second, clock_->monotonic_now())) queues_.erase(found);
            return;
        }
        // Asked for even when the front entry is a snapshot not yet due; the drain then works out
        // when to come back.
        wake = !scheduled_;
        if (wake) scheduled_ = true;
    }
    if (wake) wake_();
}

// Without a delayed wake nothing could bring a held snapshot back, so every entry is then due at
// once. Otherwise a key sent at time t is due again at t plus the interval, and a key with no send
// time is due immediately.
std::chrono::steady_clock::time_point PageOutbox::due_locked(const Queue& queue, const Entry& entry) const {
    if (!entry.latest || !wake_later_) return {};
    const auto sent = queue.sent.find(*entry.latest);
    return sent == queue.sent.end() ? std::chrono::steady_clock::time_point{} : sent->second + kPageSnapshotInterval;
}

// Also forgets send times at least one interval old, which no longer delay anything. A queue with
// a recent send time is kept, since erasing it would let the next snapshot out too early.
bool PageOutbox::idle(Queue& queue, std::chrono::steady_clock::time_point now) {
    std::erase_if(queue.sent, [now](const auto& key) { return now - key.second >= kPageSnapshotInterval; });
    return !queue.in_flight && queue.entries.empty() && queue.sent.empty();
}

bool PageOutbox::ready_locked(std::chrono::steady_clock::time_point now) const {
    for (const auto& [key, queue] : queues_)
        if (!queue.in_flight && !queue.entries.empty() && due_locked(queue, queue.entries.front()) <= now) return true;
    return false;
}

std::string page_batch_script(const std::vector<std::vector<std::string_view>>& entries) {
    // The entries go in as the text of one JSON.parse: JSON parsed as script code costs the page
    // several times the time and memory of JSON.parse on a large listing. The text is a
    // single-quoted literal, so only backslashes and single quotes need escaping (JSON holds no
    // raw line breaks).
    constexpr std::string_view kHead = "window.";
    // The optional call makes the script do nothing, instead of throwing, in a page that has no
    // receiver.
    constexpr std::string_view kOpen = "?.(JSON.parse('[";
    constexpr std::string_view kClose = "]'));";
    std::size_t size = kHead.size() + kPageBatchReceiver.size() + kOpen.size() + kClose.size();
    for (const auto& entry : entries)
        for (const auto piece : entry) size += piece.size() + 1;
    std::string script;
    // An estimate: the extra byte per piece covers the commas, the sixty-fourth leaves room for
    // escapes, and a longer script merely reallocates.
    script.reserve(size + size / 64);
    script += kHead;
    script += kPageBatchReceiver;
    script += kOpen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) script += ',';
        for (const auto piece : entries[i]) {
            // Copies the run up to the next special character, then that character behind a
            // backslash: it's becomes it\'s. JSON's own backslashes are doubled, so JSON.parse
            // still sees them once the literal is read.
            for (std::size_t from = 0; from < piece.size();) {
                const auto special = piece.find_first_of("\\'", from);
                const auto end = special == std::string_view::npos ? piece.size() : special;
                script.append(piece, from, end - from);
                if (special == std::string_view::npos) break;
                script += '\\';
                script += piece[special];
                from = special + 1;
            }
        }
    }
    script += kClose;
    return script;
}

std::string delivery_entry(std::uint32_t callback_id, std::string_view payload_json) {
    std::string entry = "{\"callback\":" + std::to_string(callback_id) + ",\"payload\":";
    entry += payload_json;
    entry += '}';
    return entry;
}

// An answer carries reply where a delivery carries callback, which tells the two apart inside one
// batch.
std::string answer_entry(std::uint64_t call_id, const Answer& answer) {
    return "{\"reply\":" + std::to_string(call_id) + ",\"answer\":" + answer_envelope(answer) + '}';
}

}  // namespace tervane::desktop
