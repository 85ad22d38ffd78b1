#pragma once
// Where the tests find tervane-invoke, and the environment they start it with: this process's
// own, a TERVANE_HOME of the test's, and no purge of this machine's Trash by its setup step.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace tervane::desktop::testing {

inline std::filesystem::path invoke_tool_path() {
    const char* build = std::getenv("TERVANE_TEST_BINARY_DIR");
    return std::filesystem::path(build ? build : ".") / "apps" / "desktop" / "tervane-invoke";
}

// `extra` holds NAME=VALUE entries that come first, so they win over the process's own.
inline std::vector<std::string> invoke_environment(const std::filesystem::path& tervane_home,
                                                   std::vector<std::string> extra = {}) {
    std::vector<std::string> entries = std::move(extra);
    entries.push_back("TERVANE_HOME=" + tervane_home.string());
    entries.emplace_back("TERVANE_DISABLE_TRASH_AUTOPURGE=1");
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("TERVANE_HOME=")) entries.emplace_back(*e);
    return entries;
}

}  // namespace tervane::desktop::testing
