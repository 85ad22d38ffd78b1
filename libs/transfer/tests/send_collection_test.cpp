#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"
#include "tervane/transfer/send_collection.hpp"

namespace tervane::transfer {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, std::string_view content = "") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> paths_of(const SendCollection& collection) {
    std::vector<std::string> out;
    out.reserve(collection.entries.size());
    for (const auto& entry : collection.entries) out.push_back(entry.relative_path + (entry.is_dir ? "/" : ""));
    return out;
}

class CollectSendItems : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-send"};
    std::string at(const std::string& relative) const { return (dir / relative).string(); }
};

TEST_F(CollectSendItems, NamesOrderAndSkippedItems) {
    write(dir / "a" / "Report.txt", "1");
    write(dir / "b" / "Report.txt", "22");
    write(dir / "c" / "report.TXT", "333");
    write(dir / "a" / ".profile");
    write(dir / "b" / ".profile");
    write(dir / "a" / "archive.tar.gz");
    write(dir / "b" / "archive.tar.gz");
    // A folder: children by lower-cased name, each folder's entry before its content; links,
    // FIFOs and sockets left out, whatever they are called.
    write(dir / "Album" / "b.jpg", "bb");
    write(dir / "Album" / "A.jpg", "a");
    fs::create_directories(dir / "Album" / "Empty");
    write(dir / "Album" / "c" / "d.txt", "dddd");
    fs::create_symlink(dir / "a" / "Report.txt", dir / "Album" / "link.txt");
    fs::create_directory_symlink(dir / "a", dir / "Album" / "folder-link");
    ASSERT_EQ(::mkfifo(at("Album/x.txt").c_str(), 0600), 0);
    const int unix_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = at("Album/s.sock");
    ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(unix_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(unix_socket);

    struct Case {
        std::vector<std::string> selected;
        std::vector<std::string> entries;  // "" first: the error expected instead
    };
    const Case cases[] = {
        {{"a/Report.txt", "b/Report.txt", "c/report.TXT"}, {"Report.txt", "Report (2).txt", "report (3).TXT"}},
        {{"a/.profile", "b/.profile"}, {".profile", ".profile (2)"}},
        {{"a/archive.tar.gz", "b/archive.tar.gz"}, {"archive.tar.gz", "archive.tar (2).gz"}},
        {{"Album/"}, {"Album/", "Album/A.jpg", "Album/b.jpg", "Album/c/", "Album/c/d.txt", "Album/Empty/"}},
        {{"Album/link.txt", "Album/folder-link", "Album/x.txt", "Album/s.sock"},
         {"", "No files or folders were found to send."}},
        {{"/"}, {"", "No files or folders were found to send."}},
        {{}, {"", "Select at least one file or folder to send."}},
        {{"a/missing.txt"}, {"", "One of the selected items no longer exists."}},
        // The folder reached first is read; the other travels as an entry without content.
        {{"Album", "Album/c"},
         {"Album/", "Album/A.jpg", "Album/b.jpg", "Album/c/", "Album/c/d.txt", "Album/Empty/", "c/"}},
        {{"Album/c", "Album"}, {"c/", "c/d.txt", "Album/", "Album/A.jpg", "Album/b.jpg", "Album/c/", "Album/Empty/"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> selected;
        selected.reserve(c.selected.size());
        for (const auto& s : c.selected) selected.push_back(s == "/" ? s : at(s));
        const auto collected = collect_send_items(selected);
        if (!c.entries.empty() && c.entries.front().empty()) {
            ASSERT_FALSE(collected) << c.entries[1];
            EXPECT_EQ(collected.error().message, c.entries[1]);
            continue;
        }
        ASSERT_TRUE(collected) << collected.error().message;
        EXPECT_EQ(paths_of(*collected), c.entries) << c.selected.front();
    }

    const auto missing = collect_send_items({at("Album"), at("gone")});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, at("gone"));
}

TEST_F(CollectSendItems, SizesTimesAndSourcesNameTheCollectedFiles) {
    write(dir / "Top" / "one.bin", std::string(65'537, 'x'));
    write(dir / "Top" / "empty");
    ::timespec times[2] = {{86'400, 0}, {86'400, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("Top/one.bin").c_str(), times, 0), 0);
    ::timespec before_1970[2] = {{-5, 0}, {-5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("Top/empty").c_str(), before_1970, 0), 0);
    const auto collected = collect_send_items({at("Top")});
    ASSERT_TRUE(collected);
    EXPECT_EQ(collected->total_bytes, 65'537u);
    ASSERT_EQ(collected->entries.size(), 3u);
    EXPECT_EQ(collected->entries[1], (ManifestEntry{"Top/empty", false, 0, std::nullopt}));
    EXPECT_EQ(collected->entries[2], (ManifestEntry{"Top/one.bin", false, 65'537, 86'400'250}));
    ASSERT_EQ(collected->sources.size(), 2u);
    struct stat info{};
    ASSERT_EQ(::stat(at("Top/one.bin").c_str(), &info), 0);
    const auto& source = collected->sources.at("Top/one.bin");
    EXPECT_EQ(source.path, at("Top/one.bin"));
    EXPECT_EQ(source.inode, info.st_ino);
    EXPECT_EQ(source.device, info.st_dev);
}

TEST_F(CollectSendItems, DepthAndEntryLimits) {
    // Folders at depth 0 to 64 are read; the one at depth 65 is an entry without content.
    fs::path deep = dir / "Deep";
    for (int depth = 1; depth <= 65; ++depth) deep /= std::to_string(depth);
    write(deep / "lost.txt", "x");
    const auto nested = collect_send_items({at("Deep")});
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->entries.size(), 66u);
    EXPECT_TRUE(nested->entries.back().is_dir);
    EXPECT_TRUE(nested->sources.empty());

    // The folder and 49,999 files make the 50,000 an offer may hold; one more file is refused.
    const fs::path many = dir / "Many";
    fs::create_directories(many);
    for (int i = 0; i < 49'999; ++i) std::ofstream(many / std::to_string(i));
    const auto full = collect_send_items({many.string()});
    ASSERT_TRUE(full) << full.error().message;
    EXPECT_EQ(full->entries.size(), kMaxOfferEntries);
    write(dir / "one-more");
    const auto over = collect_send_items({many.string(), at("one-more")});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "The selection contains too many items to transfer at once.");
}

}  // namespace
}  // namespace tervane::transfer
