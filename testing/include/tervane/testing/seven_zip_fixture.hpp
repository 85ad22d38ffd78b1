#pragma once
// Archives made by the real 7-Zip (`7zz`, installed by scripts/setup) in a test's folder.

#include <filesystem>
#include <string>
#include <vector>

#include "tervane/core/process_runner.hpp"

namespace tervane::test_support {

inline core::Result<core::ProcessOutcome> seven_zip(std::vector<std::string> args,
                                                    const std::filesystem::path& folder) {
    args.insert(args.begin(), "7zz");
    core::ProcessSpec spec;
    spec.arguments = std::move(args);
    spec.environment = {"PATH=/usr/bin:/bin", "TZ=UTC"};
    spec.working_directory = folder;
    return core::run_process(spec);
}

inline bool seven_zip_installed(const std::filesystem::path& folder) {
    const auto probe = seven_zip({"i"}, folder);
    return probe && probe->succeeded();
}

// `7zz a <archive> <names…>` run inside `folder`, with the given switches; true when it worked.
inline bool seven_zip_add(const std::filesystem::path& archive, const std::filesystem::path& folder,
                          const std::vector<std::string>& switches, const std::vector<std::string>& names) {
    std::vector<std::string> args = {"a", "-bso0", "-bsp0"};
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back(archive.native());
    args.insert(args.end(), names.begin(), names.end());
    const auto made = seven_zip(args, folder);
    return made && made->succeeded();
}

}  // namespace tervane::test_support
