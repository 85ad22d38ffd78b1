#pragma once
// Suspends a command until a callback of the window system's loop answers it. The callback
// may also come at once, while the work is being started: the command then goes on without
// suspending.

#include <coroutine>
#include <functional>
#include <optional>
#include <utility>

namespace tervane::desktop {

template <class T>
class AnswerLater {
public:
    using Start = std::function<void(std::function<void(T)>)>;
    explicit AnswerLater(Start start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiting) {
        waiting_ = waiting;
        starting_ = true;
        start_([this](T value) {
            value_.emplace(std::move(value));
            if (!starting_) waiting_.resume();
        });
        starting_ = false;
        return !value_.has_value();
    }
    // Resumed only once the value is in.
    T await_resume() { return std::move(*value_); }  // NOLINT(bugprone-unchecked-optional-access)

private:
    Start start_;
    std::coroutine_handle<> waiting_;
    std::optional<T> value_;
    bool starting_ = false;
};

}  // namespace tervane::desktop
