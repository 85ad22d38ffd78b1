#pragma once
// Exceptions never cross a thread or task entry: each entry catches everything and reports
// it as a panic of that entry (the panic log), and the program carries on.

#include <exception>
#include <string>
#include <string_view>

namespace tervane::desktop {

// The exception's own text ("unknown exception" when it carries none).
std::string exception_text(const std::exception_ptr& error);

// Reports an exception caught at a thread or task entry (`where` names the entry).
void report_caught_exception(std::string_view where, const std::exception_ptr& error);

}  // namespace tervane::desktop
