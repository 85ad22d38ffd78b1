// The administrator helper role as a separate process (the test build of tervane-invoke serves
// it at its entry as the program does), on specs the tests write: its exit codes and log lines,
// its checks that write nothing, the specs it refuses to trust, and the client driving it
// through a launcher that runs the rest of its arguments as pkexec would.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"

#include "tervane/ops/elevation_client.hpp"
#include "tervane/ops/elevation_helper.hpp"
#include "tervane/ops/elevation_protocol.hpp"
#include "tervane/testing/temp_dir.hpp"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::write_file;

// Names both the spec file and the log file of the fixture, so a spec that carries another token
// no longer matches the files around it.
constexpr std::string_view kToken = "0d1c2b3a-4f5e-4a6b-8c7d-9e0f1a2b3c4d";
// Ends with the newline, so it can be compared with a whole log and not just with one line.
constexpr std::string_view kDone = "{\"type\":\"done\"}\n";

// The helper's exit code; `extra` is added to the environment.
int run_helper(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) {
    // argv points into these strings, so the vector must not change or go away between filling
    // argv and the spawn.
    std::vector<std::string> text{testing::invoke_tool_path().string()};
    text.insert(text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(text.size() + 1);
    for (auto& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // An inherited PKEXEC_UID is dropped, so the helper sees that variable only when a test passes
    // it in `extra`.
    std::vector<std::string> env_text(extra);
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("PKEXEC_UID=")) env_text.emplace_back(*e);
    std::vector<char*> env;
    env.reserve(env_text.size() + 1);
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    // -1 stands for a failed spawn, a failed wait or an end by signal. It cannot be mistaken for
    // an exit code, since those run from 0 to 255.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A private folder on tmpfs: the root file system here may be too full for the large copy.
class ShmDir {
public:
    // mkdtemp replaces the X's in place and creates the folder for its owner alone. On failure the
    // path stays empty, which SetUp turns into a test failure.
    ShmDir() {
        std::string pattern = "/dev/shm/tervane-elevated-test-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    // The overload with an error code keeps the destructor from throwing when something cannot be
    // removed.
    ~ShmDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Lays out one private folder per test: the item to work on sits at its top, and the spec and the
// log sit in an exchange folder below, as the helper demands.
class ElevatedHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        fs::create_directories(exchange);
        // Set explicitly because the umask may leave access for group and others, and the helper
        // refuses a spec in such a folder.
        fs::permissions(exchange, fs::perms::owner_all);
        write_file(item, "item");
    }
    // Builds a spec that names the fixture's token and log. Without a destination the field stays
    // unset, which is the form a delete needs.
    ops::ElevatedHelperSpec spec(std::string kind, const fs::path& source, std::optional<fs::path> destination) const {
        ops::ElevatedHelperSpec s;
        s.token = std::string(kToken);
        s.kind = std::move(kind);
        s.source = source.string();
        if (destination) s.destination = destination->string();
        s.log_path = log.string();
        return s;
    }
    // Takes raw text, so tests can also write broken specs. The default mode, read and write for
    // the owner alone, is one the helper accepts.
    void write_spec(std::string_view text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) const {
        write_file(spec_path, text);
        fs::permissions(spec_path, perms);
    }
    int run_spec(const ops::ElevatedHelperSpec& s) const {
        write_spec(ops::write_helper_spec(s));
        return run_helper({"--elevated-helper", spec_path.string()});
    }
    // A missing log and an empty one both read as empty text; tests that need to tell them apart
    // check the file itself.
    std::string log_text() const { return fs::exists(log) ? read_file(log) : std::string(); }

    // The order of these members matters: each path is built from members declared above it, and
    // they are initialised in declaration order.
    ShmDir temp;
    fs::path exchange = temp.path() / "exchange";
    fs::path spec_path = exchange / ops::spec_file_name(kToken);
    fs::path log = exchange / ops::log_file_name(kToken);
    fs::path item = temp.path() / "item";
};

TEST_F(ElevatedHelperTest, ExitCodes) {
    const std::string missing = (temp.path() / "missing").string();
    // The rows pin three codes: 0 when the work is done, 1 when a check or the work itself fails,
    // and 2 when no usable spec was given. The row with a key twice inserts a second "kind" right
    // after the opening brace. The row without a path has to stay first, before any spec file
    // exists.
    const struct {
        std::string_view name;
        std::optional<std::string> spec;  // none: no spec path is given
        int code;
        std::string_view log_start;  // the whole log when it is the done line
    } cases[] = {
        {"no spec path", std::nullopt, 2, ""},
        {"not JSON", "{\"token\":", 2, ""},
        {"no logPath", R"({"token":"t","kind":"delete","source":"/x"})", 2, ""},
        {"a key twice", ops::write_helper_spec(spec("delete", item, std::nullopt)).insert(1, "\"kind\":\"move\","), 2,
         ""},
        {"delete done", ops::write_helper_spec(spec("delete", item, std::nullopt)), 0, kDone},
        {"delete failed", ops::write_helper_spec(spec("delete", missing, std::nullopt)), 1,
         R"({"type":"error","code":"NOT_FOUND","message":")"},
        {"check failed", ops::write_helper_spec(spec("Copy", item, temp.path() / "copy")), 1, ""},
    };
    for (const auto& c : cases) {
        // The item is written again for every row because the successful delete removes it, and
        // the log is removed so that no row reads an earlier row's lines.
        write_file(item, "item");
        fs::remove(log);
        int code = 0;
        if (c.spec) {
            write_spec(*c.spec);
            code = run_helper({"--elevated-helper", spec_path.string()});
        } else {
            code = run_helper({"--elevated-helper"});
        }
        EXPECT_EQ(code, c.code) << c.name;
        // A spec that could be read is gone after the run, whether the work succeeded or not; one
        // refused with code 2 stays.
        EXPECT_EQ(fs::exists(spec_path), c.spec && c.code == 2) << c.name;
        if (c.log_start == kDone)
            EXPECT_EQ(log_text(), kDone) << c.name;
        else
            EXPECT_TRUE(log_text().starts_with(c.log_start)) << c.name << ": " << log_text();
        EXPECT_EQ(fs::exists(item), c.name != "delete done") << c.name;
    }
    // The missing path's error line: type first, then code, message and detail, no location.
    write_spec(ops::write_helper_spec(spec("delete", missing, std::nullopt)));
    fs::remove(log);
    ASSERT_EQ(run_helper({"--elevated-helper", spec_path.string()}), 1);
    // The final newline is cut off before parsing. Writing the parsed line again must give the
    // same text, so the log holds exactly this one line, with its keys in the writer's order.
    const auto line = ops::read_log_line(log_text().substr(0, log_text().size() - 1));
    ASSERT_TRUE(line);
    EXPECT_EQ(log_text(), ops::write_log_line(*line) + "\n");
    EXPECT_TRUE(line->detail);
    // Neither the message nor the detail may carry the path.
    EXPECT_EQ(log_text().find(missing), std::string::npos);
}

TEST_F(ElevatedHelperTest, FailedChecksWriteNothing) {
    const fs::path taken = temp.path() / "taken";
    write_file(taken, "old");
    const fs::path fresh = temp.path() / "fresh";
    // Every row starts from a copy spec that is valid as it stands, so the one change is what
    // makes the check fail.
    auto with = [&](auto change) {
        auto s = spec("copy", item, fresh);
        change(s);
        return s;
    };
    const struct {
        std::string_view name;
        ops::ElevatedHelperSpec spec;
    } cases[] = {
        {"kind in capitals", with([](auto& s) { s.kind = "Copy"; })},
        {"blank source", with([](auto& s) { s.source = " \t"; })},
        {"blank log path", with([](auto& s) { s.log_path = "   "; })},
        {"log elsewhere", with([&](auto& s) { s.log_path = (temp.path() / ops::log_file_name(kToken)).string(); })},
        {"log of another token", with([&](auto& s) { s.log_path = (exchange / "log-other.jsonl").string(); })},
        {"token reaching out", with([&](auto& s) {
             // The log path changes along with the token, so this row is not just another case of
             // a log that belongs to a different token.
             s.token = "../x";
             s.log_path = (exchange / "log-../x.jsonl").string();
         })},
        {"delete with a destination", with([](auto& s) { s.kind = "delete"; })},
        {"copy without destination", with([](auto& s) { s.destination.reset(); })},
        {"move to an empty destination", with([](auto& s) {
             s.kind = "move";
             s.destination = "";
         })},
        {"copy onto an existing item", with([&](auto& s) { s.destination = taken.string(); })},
        {"relative source", with([](auto& s) {
             s.kind = "delete";
             // A relative path would depend on the helper's working directory. The destination is
             // cleared because a delete with one is refused anyway, which would hide the reason
             // tested here.
             s.source = "item";
             s.destination.reset();
         })},
        {"source through ..", with([&](auto& s) {
             s.kind = "delete";
             // This path leads to the very same item, and joining paths does not fold the "..", so
             // it is the spelling that is refused and not the place.
             s.source = (temp.path() / "exchange" / ".." / "item").string();
             s.destination.reset();
         })},
        {"source through .", with([&](auto& s) { s.source = (temp.path() / "." / "item").string(); })},
        {"destination climbing out",
         with([&](auto& s) { s.destination = (exchange / ".." / ".." / "fresh").string(); })},
        {"relative destination", with([](auto& s) { s.destination = "fresh"; })},
        {"log through ..",
         with([&](auto& s) { s.log_path = (exchange / ".." / "exchange" / ops::log_file_name(kToken)).string(); })},
        {"spec named for another token", with([&](auto& s) {
             // Token and log agree with each other here, but the spec file still carries kToken in
             // its name, and that mismatch alone has to stop the run.
             s.token = "11111111-2222-4333-8444-555555555555";
             s.log_path = (exchange / ops::log_file_name(s.token)).string();
         })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_spec(c.spec), 1) << c.name;
        // The code is 1 and not 2, as the spec was readable: it is consumed, but no log is
        // started, so the exchange folder ends up empty.
        EXPECT_FALSE(fs::exists(spec_path)) << c.name;
        EXPECT_TRUE(fs::is_empty(exchange)) << c.name;
        EXPECT_FALSE(fs::exists(temp.path() / ops::log_file_name(kToken))) << c.name;
        EXPECT_FALSE(fs::exists(fresh)) << c.name;
        EXPECT_EQ(read_file(item), "item") << c.name;
        EXPECT_EQ(read_file(taken), "old") << c.name;
    }
}

// A link planted as the log would have the root helper append where the user cannot, and leave
// the requester blind: the run stops before any work, with the check's code.
TEST_F(ElevatedHelperTest, AnUntrustedLogStopsTheRunBeforeAnyWork) {
    const fs::path elsewhere = temp.path() / "elsewhere";
    const struct {
        std::string_view name;
        // Run inside the loop, not while the table is built, because each one needs the freshly
        // made exchange folder.
        std::function<void()> plant;
    } cases[] = {
        {"log as a symbolic link", [&] { fs::create_symlink(elsewhere, log); }},
        {"log as a dangling symbolic link",
         [&] {
             fs::remove(elsewhere);
             fs::create_symlink(elsewhere, log);
         }},
        {"log as a hard link", [&] { fs::create_hard_link(elsewhere, log); }},
        {"log as a folder", [&] { fs::create_directory(log); }},
        {"log as a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // The whole folder is replaced since the previous row left a link, a folder or a FIFO
        // under the log's name.
        fs::remove_all(exchange);
        fs::create_directories(exchange);
        fs::permissions(exchange, fs::perms::owner_all);
        write_file(elsewhere, "other");
        c.plant();
        EXPECT_EQ(run_spec(spec("delete", item, std::nullopt)), 1) << c.name;
        EXPECT_TRUE(fs::exists(item)) << c.name;
        // In the dangling row this file should not exist. Had the helper created it through the
        // link, its text would not be "other" and the check would fail.
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(read_file(elsewhere), "other") << c.name;
        }
    }
}

// The spec is refused unread past its limit (and left as it is); at the limit it is read.
TEST_F(ElevatedHelperTest, TheSpecIsReadOnlyUpToItsLimit) {
    const std::string text = ops::write_helper_spec(spec("delete", item, std::nullopt));
    const std::string head = text.substr(0, text.size() - 1) + ",\"padding\":\"";
    // The 2 is for the closing quote and brace. With a head of 300 bytes the fill is the limit
    // less 302, so the full text has exactly the limit's size, and one more x puts it one byte
    // over.
    const std::size_t fill = ops::kHelperSpecLimit - head.size() - 2;
    write_spec(head + std::string(fill + 1, 'x') + "\"}");
    EXPECT_EQ(run_helper({"--elevated-helper", spec_path.string()}), 2);
    EXPECT_TRUE(fs::exists(spec_path));
    EXPECT_TRUE(fs::exists(item));

    fs::remove(spec_path);
    write_spec(head + std::string(fill, 'x') + "\"}");
    ASSERT_EQ(fs::file_size(spec_path), ops::kHelperSpecLimit);
    // Success here also shows that the unknown "padding" key does not make the spec invalid.
    EXPECT_EQ(run_helper({"--elevated-helper", spec_path.string()}), 0);
    EXPECT_FALSE(fs::exists(item));
}

TEST_F(ElevatedHelperTest, UntrustedSpecsAreLeftAlone) {
    const std::string text = ops::write_helper_spec(spec("delete", item, std::nullopt));
    // Lies outside the exchange folder but under the right file name, as the target of the linked
    // spec.
    const fs::path real = temp.path() / "real" / ops::spec_file_name(kToken);
    const struct {
        std::string_view name;
        std::function<void()> plant;
        std::vector<std::string> environment;
    } cases[] = {
        {"spec through a link",
         [&] {
             write_file(real, text);
             // Folder and file get the modes the helper accepts, so the link is the only thing
             // wrong in this row.
             fs::permissions(real.parent_path(), fs::perms::owner_all);
             fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(real, spec_path);
         },
         {}},
        {"spec readable by others",
         [&] {
             write_spec(
                 text, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
         },
         {}},
        {"folder open to others",
         [&] {
             write_spec(text);
             // Others may only pass through the folder, not list it, and that is already too much.
             fs::permissions(exchange, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
         },
         {}},
        {"spec of another user", [&] { write_spec(text); }, {"PKEXEC_UID=4242"}},
        {"a FIFO as the spec", [&] { ASSERT_EQ(::mkfifo(spec_path.c_str(), 0600), 0); }, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(exchange);
        fs::create_directories(exchange);
        fs::permissions(exchange, fs::perms::owner_all);
        c.plant();
        EXPECT_EQ(run_helper({"--elevated-helper", spec_path.string()}, c.environment), 2) << c.name;
        // The status is taken without following links, so this asks whether the planted link or
        // FIFO itself is still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(spec_path))) << c.name;
        EXPECT_TRUE(fs::exists(item)) << c.name;
        EXPECT_FALSE(fs::exists(log)) << c.name;
        fs::remove_all(real.parent_path());
    }
    // The same spec, trusted, with the helper acting for the user pkexec names.
    fs::permissions(exchange, fs::perms::owner_all);
    // The last row left a FIFO under this name, and opening it for writing would block with no
    // reader, so it has to go first.
    fs::remove(spec_path);
    write_spec(text);
    // The variable now names the owner of the spec, so it was the foreign user id that caused the
    // refusal above and not the presence of the variable.
    EXPECT_EQ(run_helper({"--elevated-helper", spec_path.string()}, {"PKEXEC_UID=" + std::to_string(::getuid())}), 0);
    EXPECT_FALSE(fs::exists(item));
}

TEST_F(ElevatedHelperTest, LargeCopyLogsThrottledProgressThenDone) {
    // 268,435,456 bytes, meant to keep the copy busy long enough for progress lines. Extending the
    // file with ftruncate gives it that size without writing the data.
    constexpr std::uint64_t kSize = 256u << 20;
    const fs::path big = temp.path() / "big";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
        ::close(fd);
    }
    // Measured around the whole process, so it is at least as long as the copy and gives an upper
    // bound for the number of progress lines.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run_spec(spec("copy", big, temp.path() / "copy")), 0);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(fs::file_size(temp.path() / "copy"), kSize);

    std::vector<std::string> lines;
    const std::string text = log_text();
    // Only lines closed by a newline are collected.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    // At least one progress line and the done line; this also keeps the subtraction at the end
    // from wrapping below zero.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back() + "\n", kDone);
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto line = ops::read_log_line(lines[i]);
        ASSERT_TRUE(line && line->type == ops::LogLineType::progress) << lines[i];
        EXPECT_EQ(line->bytes_total, 0u);
        // Progress must rise strictly, and as `previous` starts at 0, a first line reporting 0
        // bytes would fail.
        EXPECT_GT(line->bytes_done, previous);
        EXPECT_LE(line->bytes_done, kSize);
        previous = line->bytes_done;
    }
    // One line at once, then at most one per interval.
    EXPECT_LE(lines.size() - 2, static_cast<std::size_t>(elapsed / ops::kHelperProgressInterval));
}

TEST_F(ElevatedHelperTest, FolderDeleteLogsOnlyDone) {
    const fs::path tree = temp.path() / "tree";
    write_file(tree / "a" / "b" / "c.txt", std::string(1 << 20, 'c'));
    write_file(tree / "d.txt", "d");
    // The link leads out of the tree: the delete has to remove the link and leave its target,
    // which the last check confirms.
    fs::create_symlink(item, tree / "link");
    EXPECT_EQ(run_spec(spec("delete", tree, std::nullopt)), 0);
    EXPECT_EQ(log_text(), kDone);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(item));
}

TEST_F(ElevatedHelperTest, MoveAcrossFileSystemsCopiesThenDeletes) {
    const char* build = std::getenv("TERVANE_TEST_BINARY_DIR");
    ASSERT_TRUE(build);
    test_support::TempDir other_root(std::string(build) + "/elevated-move");
    struct stat here{}, there{};
    ASSERT_EQ(::stat(temp.path().c_str(), &here), 0);
    ASSERT_EQ(::stat(other_root.path().c_str(), &there), 0);
    // On a single file system a rename would be enough and the copy would not be exercised, so the
    // test is skipped.
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "the build folder is on tmpfs too";

    const fs::path tree = temp.path() / "tree";
    write_file(tree / "sub" / "f.txt", "moved");
    // The link's text is relative and must arrive unchanged; a copy that followed the link would
    // leave a regular file instead.
    fs::create_symlink("sub/f.txt", tree / "link");
    const fs::path target = other_root.path() / "tree";
    EXPECT_EQ(run_spec(spec("move", tree, target)), 0);
    // Only the end of the log is compared, as progress lines may come before it.
    EXPECT_TRUE(log_text().ends_with(kDone));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(read_file(target / "sub" / "f.txt"), "moved");
    EXPECT_EQ(fs::read_symlink(target / "link"), "sub/f.txt");
}

TEST_F(ElevatedHelperTest, TheClientRunsTheHelperThroughALauncher) {
    const fs::path launcher = temp.path() / "fake-pkexec";
    // exec replaces the shell with the helper, so the client gets the helper's own exit status.
    write_file(launcher, "#!/bin/sh\nexec \"$@\"\n");
    fs::permissions(launcher, fs::perms::owner_all);
    ops::ElevationClientOptions options;
    options.executable = testing::invoke_tool_path();
    options.launcher = launcher.string();
    // Neither this folder nor its parent is created by the test, so the client has to see to that.
    options.exchange_folder = temp.path() / "run" / "tervane-elevated";
    ops::ElevationClient client(options);

    const fs::path source = temp.path() / "source";
    write_file(source, std::string(3 << 20, 's'));
    std::vector<std::uint64_t> progress;
    ASSERT_TRUE(client.run({"copy", source.string(), (temp.path() / "copy").string()},
                           [&](std::uint64_t bytes) { progress.push_back(bytes); }));
    EXPECT_EQ(read_file(temp.path() / "copy"), read_file(source));
    ASSERT_FALSE(progress.empty());
    // The last report equals the full size, 3,145,728 bytes, and not just some value on the way.
    EXPECT_EQ(progress.back(), 3u << 20);
    EXPECT_TRUE(fs::is_empty(options.exchange_folder));

    // A destination taken by the time the helper starts: it ends without a line, and so does the run.
    const auto refused = client.run({"copy", source.string(), (temp.path() / "copy").string()}, nullptr);
    // The first run left its copy in place, so the helper's check now fails with no log line, and
    // the client has to make up an error of its own and still clean the folder.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "The elevated helper ended without reporting a result.");
    EXPECT_TRUE(fs::is_empty(options.exchange_folder));
}

}  // namespace
}  // namespace tervane::desktop
