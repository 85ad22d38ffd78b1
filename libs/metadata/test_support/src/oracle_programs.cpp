/*
 * Locates an external program in two fixed directories and runs a command line, handing back its
 * standard output. A program that isn't found yields an empty string, whereas a failed run throws.
 */
#include "tervane/metadata/testing/oracle_programs.hpp"

#include <filesystem>
#include <stdexcept>

#include "tervane/core/process_runner.hpp"

namespace tervane::metadata::testing {

std::string installed_program(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const auto path = std::filesystem::path(dir) / name;
        if (std::filesystem::exists(path)) return path.string();
    }
    return {};
}

std::string run_oracle(const std::vector<std::string>& arguments) {
    core::ProcessSpec spec;
    spec.arguments = arguments;
    spec.environment = {"PATH=/usr/bin:/bin"};
    const auto run = core::run_process(spec);
    if (!run) throw std::runtime_error(run.error().message);
    // Carries the program's own error text into the test failure; arguments must not be empty
    // here.
    if (!run->succeeded()) throw std::runtime_error(arguments.front() + ": " + run->standard_error);
    return run->standard_output;
}

}  // namespace tervane::metadata::testing
