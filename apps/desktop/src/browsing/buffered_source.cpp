/*
 * Puts a bounded queue between a change source and its consumer, so that changes are taken from
 * the source while the consumer is busy. A reader thread moves them from the source into the
 * queue, and next takes them out; both sides share the queue and its flags under one mutex.
 * Changes that do not fit are not kept, and the consumer gets a single error in their place.
 */
#include "browsing/buffered_source.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "tervane/core/named_thread.hpp"

namespace tervane::desktop {
namespace {

class BufferedSource final : public ChangeSource {
public:
    BufferedSource(std::unique_ptr<ChangeSource> source, std::size_t capacity)
        : source_(std::move(source)), capacity_(capacity) {}
    BufferedSource(const BufferedSource&) = delete;
    BufferedSource& operator=(const BufferedSource&) = delete;
    ~BufferedSource() override {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        // The reader looks at stopping_ between reads, so this can wait for a read in progress to
        // return. Without a successful start there is no thread to join.
        if (reader_.joinable()) reader_.join();
    }

    core::Result<void> start(std::string_view thread_name) {
        // The thread keeps this pointer, so the object must stay at its address while the thread
        // runs.
        TRY(reader_, core::spawn_named_thread(thread_name, [this] { read_all(); }));
        return {};
    }

    Received next(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [this] { return !queue_.empty() || lost_ || closed_; });
        // What was lost is said first: the consumer's full pass covers what follows too.
        if (lost_) {
            // Cleared on delivery, so several losses in a row give one error. With a capacity of 2
            // and two changes queued, a third is dropped; next then returns the error first and
            // the two queued changes after it.
            lost_ = false;
            return Received{.type = Received::Type::error, .event = {}};
        }
        if (!queue_.empty()) {
            Received taken = std::move(queue_.front());
            queue_.pop_front();
            return taken;
        }
        // Comes after the queue check so that changes read before the close are still delivered.
        // closed_ is not reset, so later calls get the same answer.
        if (closed_) return Received{.type = Received::Type::closed, .event = {}};
        return Received{};
    }

private:
    void read_all() {
        for (;;) {
            {
                const std::scoped_lock lock(mutex_);
                if (stopping_) return;
            }
            // Read without the lock, or next would be held up for as long as the source waits.
            Received received = source_->next(kBufferedReadTimeout);
            if (received.type == Received::Type::timeout) continue;
            const bool closed = received.type == Received::Type::closed;
            {
                const std::scoped_lock lock(mutex_);
                if (closed)
                    closed_ = true;
                else if (received.type == Received::Type::error || queue_.size() >= capacity_)
                    lost_ = true;
                else
                    queue_.push_back(std::move(received));
            }
            ready_.notify_one();
            if (closed) return;
        }
    }

    std::unique_ptr<ChangeSource> source_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Received> queue_;
    bool lost_ = false;
    bool closed_ = false;
    bool stopping_ = false;
    // Last: it stops before the members it reads go.
    std::thread reader_;
};

}  // namespace

core::Result<std::unique_ptr<ChangeSource>> buffer_changes(std::unique_ptr<ChangeSource> source,
                                                           std::string_view thread_name, std::size_t capacity) {
    auto buffered = std::make_unique<BufferedSource>(std::move(source), capacity);
    // When the thread cannot be started, the error returns from here and the wrapped source is
    // destroyed with its buffer.
    TRY_VOID(buffered->start(thread_name));
    return std::unique_ptr<ChangeSource>(std::move(buffered));
}

}  // namespace tervane::desktop
