#pragma once
// A channel that carries one value from a command to a waiting task. Delivering into a channel
// whose waiting side has gone fails at once; the waiting side polls.

#include <memory>
#include <mutex>
#include <optional>

namespace tervane::transfer {

template <class T>
class OneShot {
public:
    // True when the waiting side is still there to take the value.
    bool deliver(T value) {
        std::scoped_lock lock(mutex_);
        if (abandoned_ || value_) return false;
        value_ = std::move(value);
        return true;
    }
    std::optional<T> take() {
        std::scoped_lock lock(mutex_);
        return std::exchange(value_, std::nullopt);
    }
    // The waiting side has gone; later deliveries fail.
    void abandon() {
        std::scoped_lock lock(mutex_);
        abandoned_ = true;
    }

private:
    std::mutex mutex_;
    std::optional<T> value_;
    bool abandoned_ = false;
};

}  // namespace tervane::transfer
