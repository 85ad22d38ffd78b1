// Every look at the disk in this library goes through the file-system interface, so the fault
// body can reach it: only the Linux body may read folders or stat paths itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A free call of a folder-reading or path-stat function, or the standard library's equivalents.
// fstat on a descriptor already opened is not a path lookup and stays allowed.
bool calls_the_disk_directly(std::string line) {
    if (const auto comment = line.find("//"); comment != std::string::npos) line.resize(comment);
    static const std::regex direct(
        R"((^|[^\w.>])(::)?(opendir|fdopendir|readdir|lstat|fstatat|stat|statx)\s*\()"
        R"(|(directory_iterator|recursive_directory_iterator|symlink_status|filesystem::status|fs::status|fs::exists|filesystem::exists)\b)");
    return std::regex_search(line, direct);
}

struct Case {
    std::string_view line;
    bool direct;
};
constexpr Case kLines[] = {
    {"    if (::lstat(path.c_str(), &info) != 0) return facts;", true},
    {"DirHandle dir(::opendir(at.c_str()));", true},
    {"while (const dirent* entry = ::readdir(dir.get())) {", true},
    {"if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)", true},
    {"if (stat(path.c_str(), &info) == 0) return info.st_dev;", true},
    {"for (const auto& entry : fs::directory_iterator(folder)) {", true},
    {"if (fs::exists(target)) return;", true},
    {"    struct stat info {};", false},
    {"if (::fstat(fd.get(), &info) != 0) return;", false},
    {"const auto info = file_system.metadata(path);", false},
    {"auto entries = file_system.read_folder(folder);", false},
    {"// ::lstat would follow nothing here either", false},
};

TEST(FileSystemSeam, TheCheckTellsDirectCallsFromCallsThroughTheInterface) {
    for (const auto& c : kLines) EXPECT_EQ(calls_the_disk_directly(std::string(c.line)), c.direct) << c.line;
}

TEST(FileSystemSeam, OnlyTheLinuxBodyCallsTheDiskDirectly) {
    const fs::path root = TERVANE_OPS_SOURCE_DIR;
    const fs::path linux_body = root / "src" / "linux_file_system.cpp";
    std::vector<std::string> found;
    std::size_t files = 0;
    for (const char* part : {"src", "include"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / part)) {
            if (!entry.is_regular_file() || entry.path() == linux_body) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (calls_the_disk_directly(line))
                    found.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(number) +
                                    ": " + line);
        }
    }
    EXPECT_GT(files, 50u) << "the sources were not found under " << root;
    for (const auto& hit : found) ADD_FAILURE() << "reaches the disk around the file-system interface: " << hit;
}

}  // namespace
