#pragma once
// The task type of command handlers whose work suspends: a handler returning CommandTask<R>
// is a coroutine that can `co_await` its blocking steps (blocking_step.hpp) and other tasks.
// A task starts when it is awaited and hands its value to the one awaiting it. A task made by
// ready() holds its value already and has no coroutine behind it.

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tervane::desktop {

template <class T>
class [[nodiscard]] CommandTask {
public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;

        CommandTask get_return_object() {
            return CommandTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                const auto next = done.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
        void unhandled_exception() { error = std::current_exception(); }
    };

    static CommandTask ready(T value) {
        CommandTask task;
        task.ready_.emplace(std::move(value));
        return task;
    }

    CommandTask(CommandTask&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), ready_(std::move(other.ready_)) {}
    CommandTask& operator=(CommandTask&&) = delete;
    ~CommandTask() {
        if (handle_) handle_.destroy();
    }

    // Awaiting starts the task; the awaiting coroutine continues where the task ends.
    bool await_ready() const noexcept { return !handle_; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    // The task's value; what its body threw is thrown here.
    // A task without a coroutine was made ready; one that ended without throwing holds its value.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    T await_resume() {
        if (!handle_) return std::move(*ready_);
        auto& promise = handle_.promise();
        if (promise.error) std::rethrow_exception(promise.error);
        return std::move(*promise.value);
    }
    // NOLINTEND(bugprone-unchecked-optional-access)

private:
    CommandTask() = default;
    explicit CommandTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    std::coroutine_handle<promise_type> handle_;
    std::optional<T> ready_;
};

template <class T>
struct is_command_task : std::false_type {};
template <class T>
struct is_command_task<CommandTask<T>> : std::true_type {};

}  // namespace tervane::desktop
