#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The benchmark's work folder: the one named on the command line, else a new temporary one.
inline std::optional<std::filesystem::path> bench_work_folder(int argc, char** argv, std::string_view prefix) {
    namespace fs = std::filesystem;
    if (argc > 1) {
        fs::create_directories(argv[1]);
        return fs::path(argv[1]);
    }
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return fs::path(pattern);
}
