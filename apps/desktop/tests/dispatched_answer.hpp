#pragma once
// One command sent through a dispatcher, its answer awaited: only a hang reaches the deadline,
// and the answer then is an empty one beside a test failure.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop::testing {

inline Answer dispatched_answer(Dispatcher& dispatcher, std::string name, std::string_view arguments,
                                std::optional<WindowRecord> window = std::nullopt) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    dispatcher.dispatch(CommandCall{std::move(name), CallArguments{core::json::parse(arguments).value()},
                                    std::move(window), nullptr,
                                    [promise](Answer answer) { promise->set_value(std::move(answer)); }});
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "no answer";
        return {};
    }
    return future.get();
}

}  // namespace tervane::desktop::testing
