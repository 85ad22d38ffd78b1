#pragma once
// A value with its own lock. Each store of the application state keeps its members in these so
// that no lock covers more than one member; callers hold the lock only while they copy or change
// the value, never while they do slow work. Moving one takes the value under the source's lock,
// for the hand-over of a store while it is being built.

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tervane::core {

// Under a mutex: one holder at a time.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(Guarded&& other) noexcept : value_(std::move(other).take()) {}
    Guarded& operator=(Guarded&& other) noexcept {
        if (this != &other) replace(std::move(other).take());
        return *this;
    }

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
    T take() && {
        std::lock_guard lock(mutex_);
        return std::move(value_);
    }

    mutable std::mutex mutex_;
    T value_{};
};

// Under a reader-writer lock: many readers or one writer.
template <class T>
class SharedGuarded {
public:
    SharedGuarded() = default;
    explicit SharedGuarded(T value) : value_(std::move(value)) {}
    SharedGuarded(SharedGuarded&& other) noexcept : value_(std::move(other).take()) {}
    SharedGuarded& operator=(SharedGuarded&& other) noexcept {
        if (this != &other) replace(std::move(other).take());
        return *this;
    }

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
    T take() && {
        std::unique_lock lock(mutex_);
        return std::move(value_);
    }

    mutable std::shared_mutex mutex_;
    T value_{};
};

}  // namespace tervane::core
