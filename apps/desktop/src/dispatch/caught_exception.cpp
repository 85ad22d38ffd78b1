#include "dispatch/caught_exception.hpp"

#include "tervane/core/log.hpp"

namespace tervane::desktop {

namespace {
constexpr std::string_view kLogTarget = "tervane_desktop_lib::dispatch";
}

std::string exception_text(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown exception";
}

void report_caught_exception(std::string_view where, const std::exception_ptr& error) {
    core::log_error(kLogTarget, "task panicked",
                    {core::log_field("task", std::string(where)), core::log_field("error", exception_text(error))});
}

}  // namespace tervane::desktop
