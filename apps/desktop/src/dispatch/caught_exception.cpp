/*
 * Turns a caught exception into text or a panic report.
 */
#include "dispatch/caught_exception.hpp"

#include "tervane/core/log.hpp"

namespace tervane::desktop {

std::string exception_text(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception's type is recovered; a null pointer skips it and
        // reaches the last return.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
    return "unknown exception";
}

void report_caught_exception(std::string_view where, const std::exception_ptr& error) {
    core::report_panic(core::panic_info_from(where, error));
}

}  // namespace tervane::desktop
