#pragma once
// A value with its own lock. Each store of the application state keeps its members in these so
// that no lock covers more than one member; callers hold the lock only while they copy or change
// the value, never while they do slow work.

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tervane::desktop {

// Under a mutex: one holder at a time.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T snapshot() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void replace(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    template <class F>
    decltype(auto) with(F&& use) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(use)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

// Under a reader-writer lock: many readers or one writer.
template <class T>
class SharedGuarded {
public:
    SharedGuarded() = default;
    explicit SharedGuarded(T value) : value_(std::move(value)) {}

    T snapshot() const {
        std::shared_lock lock(mutex_);
        return value_;
    }
    void replace(T value) {
        std::unique_lock lock(mutex_);
        value_ = std::move(value);
    }
    template <class F>
    decltype(auto) read(F&& use) const {
        std::shared_lock lock(mutex_);
        return std::forward<F>(use)(std::as_const(value_));
    }
    template <class F>
    decltype(auto) write(F&& use) {
        std::unique_lock lock(mutex_);
        return std::forward<F>(use)(value_);
    }

private:
    mutable std::shared_mutex mutex_;
    T value_{};
};

}  // namespace tervane::desktop
