#pragma once
// Finding hangs: a call that might block for good runs on a thread of its own, and the test
// waits for it up to a generous limit. A call still blocked then is left behind (the process
// ends it on exit) and the test has found the hang. The call must own what it uses.

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace tervane::test_support {

// Far beyond what any of the guarded calls takes; only a hang gets near it.
inline constexpr std::chrono::seconds kHangLimit{20};

// The call's result, or nothing when it has not returned within `limit`.
template <class Work>
auto returns_within(Work work, std::chrono::milliseconds limit = kHangLimit)
    -> std::optional<std::invoke_result_t<Work&>> {
    using Value = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<std::promise<Value>>();
    auto future = promise->get_future();
    std::thread([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }).detach();
    if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return future.get();
}

}  // namespace tervane::test_support
