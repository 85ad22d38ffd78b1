#pragma once
// The tree of 1 000 000 files both search benchmarks use, and how they start their reference tools.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

extern char** environ;

namespace tervane::search::bench {

namespace fs = std::filesystem;

inline constexpr std::size_t kFolders = 1000;
inline constexpr std::size_t kFilesPerFolder = 1000;

inline constexpr std::array<std::string_view, 8> kAdjectives = {"annual", "draft",     "final", "summer",
                                                                "winter", "quarterly", "old",   "new"};
struct Noun {
    std::string_view word, extension;
};
inline constexpr std::array<Noun, 10> kNouns = {{{"report", "pdf"},
                                                 {"photo", "jpg"},
                                                 {"invoice", "pdf"},
                                                 {"notes", "txt"},
                                                 {"track", "mp3"},
                                                 {"budget", "xlsx"},
                                                 {"slides", "pptx"},
                                                 {"scan", "png"},
                                                 {"letter", "docx"},
                                                 {"clip", "mp4"}}};
// One file in 50 000 carries the rare word.
inline constexpr std::size_t kRareEvery = 50'000;

inline std::string file_name(std::size_t i) {
    const auto& noun = kNouns[(i / 7) % kNouns.size()];
    const std::string_view adjective = kAdjectives[(i / 3) % kAdjectives.size()];
    const std::string_view rare = i % kRareEvery == 17 ? " quasar" : "";
    return fmt::format("{} {}{} {:07}.{}", adjective, noun.word, rare, i, noun.extension);
}

inline fs::path folder_of(const fs::path& tree, std::size_t folder) { return tree / fmt::format("dir-{:04}", folder); }

// Runs a program with its output discarded; false when it could not run or failed. plocate
// answers 1 when nothing matched, so only a higher code, a signal or a missing program fails.
inline bool run_tool(std::vector<std::string> args) {
    const auto code = test_support::run_reference_tool(std::move(args));
    return code && *code <= 1;
}

// The folder named first on the command line, else a temporary one that `temp` removes at the end.
inline fs::path work_folder(int argc, char** argv, std::string_view prefix,
                            std::optional<test_support::TempDir>& temp) {
    if (argc > 1) return argv[1];
    temp.emplace(std::string(prefix));
    return temp->path();
}

// Empty files, so the tree costs inodes and folder blocks only.
inline bool make_tree(const fs::path& tree) {
    for (std::size_t f = 0; f < kFolders; ++f) {
        const fs::path folder = folder_of(tree, f);
        fs::create_directories(folder);
        for (std::size_t k = 0; k < kFilesPerFolder; ++k) {
            const int fd = ::open((folder / file_name(f * kFilesPerFolder + k)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC,
                                  0644);
            if (fd < 0) return false;
            ::close(fd);
        }
    }
    return true;
}

}  // namespace tervane::search::bench
