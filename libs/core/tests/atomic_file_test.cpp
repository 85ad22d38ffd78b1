/*
 * Tests file writes that stage the content in a temporary file beside the target and then rename
 * it into place, together with the reads that go with them. The tests work on real files in a
 * temporary folder of their own. One writer fails a chosen step on demand, and two forked
 * processes race on a single file. Many tests finish by listing the folder, which exposes a
 * temporary file left behind.
 */
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/atomic_file.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

// Reads without the code under test, so a wrong write cannot be hidden by a matching error in the
// reader. A file that does not open gives empty text.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns a set, so comparisons do not depend on the order in which the folder is listed.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The mask drops the file type from st_mode and keeps the permission bits along with setuid,
// setgid and sticky. stat follows links, so a link reports the bits of the file it names.
mode_t permission_bits(const fs::path& file) {
    struct stat info{};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

class AtomicFile : public ::testing::Test {
protected:
    // Must stay before dir_, which is initialized from it. Members are initialized in the order
    // they are declared.
    tervane::test_support::TempDir temp_{"tervane-atomic"};
    fs::path dir_ = temp_.path();
};

// Fails one chosen step, as a full disk or a refused rename would.
class FailingWriter final : public FileWriter {
public:
    enum class Step { none, write, replace };
    explicit FailingWriter(Step step) : step_(step) {}
    Result<void> create_directories(const fs::path& folder) override { return real_.create_directories(folder); }
    Result<fs::path> write_temporary(const fs::path& target, std::string_view content, Flush flush) override {
        // Returns before the real writer runs, so no temporary file exists in this case. The
        // invented ".x.tmp" location lets a test tell this failure from one at the rename.
        if (step_ == Step::write)
            return fail(with_location(new_tervane_error(ErrorCode::DiskFull, "Full."), target.string() + ".x.tmp"));
        return real_.write_temporary(target, content, flush);
    }
    Result<void> replace_file(const fs::path& from, const fs::path& to) override {
        // By now the real writer has made the temporary file, so the caller has something to clean
        // up through remove_file.
        if (step_ == Step::replace)
            return fail(with_location(new_tervane_error(ErrorCode::AccessDenied, "Denied."), to.string()));
        return real_.replace_file(from, to);
    }
    Result<void> rename_without_replacing(const fs::path& from, const fs::path& to) override {
        return real_.rename_without_replacing(from, to);
    }
    void remove_file(const fs::path& file) noexcept override { real_.remove_file(file); }

private:
    Step step_;
    LocalFileWriter real_;
};

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissionBits) {
    const auto target = dir_ / "data.json";
    ASSERT_TRUE(write_file_atomically(target, "first"));
    // The next write puts a new file in place of this one, so the mode survives only if it is
    // carried over from the old target.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_TRUE(write_file_atomically(target, "second", Flush::none));
    EXPECT_EQ(slurp(target), "second");
    EXPECT_EQ(permission_bits(target), 0640u);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"data.json"});
    EXPECT_EQ(read_regular_file(target).value(), "second");
}

// Whichever step fails, the old content must remain and the folder must hold nothing but the
// target. The reported location tells the steps apart: the temporary path for the write, the
// target for the rename.
TEST_F(AtomicFile, FailedStepLeavesTargetAndNoTemporaryFile) {
    const auto target = dir_ / "data.json";
    ASSERT_TRUE(write_file_atomically(target, "old"));
    struct Case {
        FailingWriter::Step step;
        std::string location;
    };
    const Case cases[] = {
        {FailingWriter::Step::write, target.string() + ".x.tmp"},
        {FailingWriter::Step::replace, target.string()},
    };
    for (const auto& c : cases) {
        FailingWriter writer(c.step);
        auto result = write_file_atomically(target, "new", Flush::to_disk, writer);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().location, c.location);
        EXPECT_EQ(slurp(target), "old");
        EXPECT_EQ(names_in(dir_), std::set<std::string>{"data.json"});
    }
    { auto dropped = stage_file(target, "never committed").value(); }
    // The staged file above left its scope without a commit, which has to remove its temporary
    // file and leave the target as it was.
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"data.json"});
}

TEST_F(AtomicFile, EveryWriteHasATemporaryFileOfItsOwnBesideTheTarget) {
    // A name of the greatest length leaves no room for a suffix, so the temporary name has to use
    // a shortened form of it.
    const std::string long_name(NAME_MAX, 'n');
    for (const std::string& name : {std::string("data.json"), long_name}) {
        const auto target = dir_ / name;
        auto first = stage_file(target, "first").value();
        auto second = stage_file(target, "second").value();
        const auto staged = names_in(dir_);
        // Both writes are staged and neither is committed, so the target does not exist yet and
        // the two names are the temporary files. A shared temporary would give one.
        ASSERT_EQ(staged.size(), 2u);
        for (const auto& temporary : staged) {
            // With a NAME_MAX of 255, the long name keeps its first 234 characters and leaves 21
            // for the dot and what follows. The name "data.json" is shorter than that and is kept
            // whole.
            EXPECT_TRUE(temporary.starts_with(name.substr(0, NAME_MAX - 21) + ".")) << temporary;
            EXPECT_TRUE(temporary.ends_with(".tmp")) << temporary;
        }
        // Commit is called on an rvalue, which uses up the staged file. The commits replace the
        // target in turn, so the later one decides the content.
        ASSERT_TRUE(std::move(first).commit());
        ASSERT_TRUE(std::move(second).commit());
        EXPECT_EQ(slurp(target), "second");
        EXPECT_EQ(names_in(dir_), std::set<std::string>{name});
        // The next name expects exactly two entries in the folder, so this target has to go first.
        fs::remove(target);
    }
}

// Renaming onto a link would replace the link with a regular file, so the write has to find the
// file at the end of the links and replace that one.
TEST_F(AtomicFile, ALinkedTargetIsWrittenThroughAndStaysALink) {
    fs::create_directories(dir_ / "real");
    fs::create_directories(dir_ / "links");
    struct Case {
        std::string name;
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it names
        fs::path named;
        bool exists;
    };
    const Case cases[] = {
        {"relative", {{dir_ / "links/a.json", "../real/a.json"}}, dir_ / "real/a.json", true},
        {"absolute", {{dir_ / "links/b.json", dir_ / "real/b.json"}}, dir_ / "real/b.json", true},
        {"chain",
         {{dir_ / "links/c.json", "c2.json"}, {dir_ / "links/c2.json", "../real/c.json"}},
         dir_ / "real/c.json",
         true},
        {"dangling", {{dir_ / "links/d.json", "../real/d.json"}}, dir_ / "real/d.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists) {
            std::ofstream(c.named) << "old";
            ASSERT_EQ(::chmod(c.named.c_str(), 0600), 0);
        }
        // A relative link is resolved from the folder that holds it, here "links", which is why
        // the table says "../real/a.json".
        for (const auto& [link, named] : c.links) fs::create_symlink(named, link);
        // The write goes to the first link. In the chain case it has to pass through c.json and
        // c2.json to reach the file in "real".
        const fs::path target = c.links.front().first;

        ASSERT_TRUE(write_file_atomically(target, "new " + c.name));
        for (const auto& [link, named] : c.links) {
            ASSERT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), named);
        }
        EXPECT_EQ(slurp(c.named), "new " + c.name);
        // The dangling link had no file behind it, so there is no earlier mode to compare.
        if (c.exists) {
            EXPECT_EQ(permission_bits(c.named), 0600u);
        }
    }
    // Shows that the write through the dangling link created d.json, and that no temporary file
    // stayed beside the real files.
    EXPECT_EQ(names_in(dir_ / "real"), (std::set<std::string>{"a.json", "b.json", "c.json", "d.json"}));

    // The link names itself, so following it never reaches a file. The error must report the path
    // that was asked for.
    fs::create_symlink("loop.json", dir_ / "links/loop.json");
    auto looped = write_file_atomically(dir_ / "links/loop.json", "x");
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().code, ErrorCode::LinkLoop);
    EXPECT_EQ(looped.error().location, (dir_ / "links/loop.json").string());
}

// Every content names its writer and round, and its length and filler follow from them, so any
// mix of two contents or a cut one is caught.
std::string content_of(int writer, int round) {
    // Writer 0 in round 0 gets 4096 filler characters "a", and writer 1 in round 0 gets 4096 +
    // 7919 = 12015 characters "f". The remainder keeps the length below 64096.
    const std::size_t length = 4096 + static_cast<std::size_t>((writer * 7919 + round * 104729) % 60000);
    return fmt::format("{}:{}:", writer, round) +
           std::string(length, static_cast<char>('a' + (writer * 5 + round) % 26)) + "\n";
}

// Reads writer and round from the header, builds the content they stand for and compares all of
// it. Text cut within the header fails at the parse.
bool is_whole_content(const std::string& text) {
    int writer = -1, round = -1;
    if (std::sscanf(text.c_str(), "%d:%d:", &writer, &round) != 2) return false;
    return text == content_of(writer, round);
}

TEST_F(AtomicFile, TwoProcessesWritingOneFileNeverLeaveATornFile) {
    constexpr int kWriters = 2;
    constexpr int kRounds = 400;
    const auto target = dir_ / "shared.json";
    // Writer 9 is neither of the two below. Its content makes sure that the first read finds a
    // whole file even before a child has written.
    ASSERT_TRUE(write_file_atomically(target, content_of(9, 0)));

    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit. Returning from the test instead would run the fixture's
        // cleanup in the child and remove the folder that the other processes still use.
        if (pid == 0) {
            int failures = 0;
            for (int round = 0; round < kRounds; ++round)
                if (!write_file_atomically(target, content_of(w, round), Flush::none)) ++failures;
            ::_exit(failures == 0 ? 0 : 1);
        }
        writers.push_back(pid);
    }

    std::vector<int> statuses(writers.size(), -1);
    // Collects finished children without waiting and tells whether one is still running. A child
    // already collected is skipped: asking for it again would fail and count as running, and the
    // loop below would not end.
    auto running = [&] {
        bool any = false;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            if (statuses[i] != -1) continue;
            int status = 0;
            if (::waitpid(writers[i], &status, WNOHANG) == writers[i])
                statuses[i] = status;
            else
                any = true;
        }
        return any;
    };
    int reads = 0, torn = 0;
    // The state is taken before the read, so the last read happens after both writers have
    // finished.
    for (bool more = true; more;) {
        more = running();
        auto text = read_regular_file(target);
        ASSERT_TRUE(text) << text.error().message;
        ++reads;
        // Torn reads are counted instead of ending the test, so the loop goes on to collect both
        // children.
        if (!is_whole_content(*text)) ++torn;
    }
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(is_whole_content(slurp(target)));
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"shared.json"});
}

// A missing path is NotFound and carries its location, while a folder or a pipe exists but is the
// wrong kind and is InvalidInput.
TEST_F(AtomicFile, ReadRefusesWhatIsNotARegularFile) {
    auto missing = read_regular_file(dir_ / "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (dir_ / "none").string());

    auto folder = read_regular_file(dir_);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, ErrorCode::InvalidInput);

    const auto fifo = dir_ / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto pipe = read_regular_file(fifo);  // must not block waiting for a writer
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.error().code, ErrorCode::InvalidInput);
}

// The cap is inclusive: five bytes fit a cap of 5. With a cap of 4 the call still succeeds but
// holds no text, so a file that is too long differs from a failed read.
TEST_F(AtomicFile, ReadWithinACapTakesUpToItAndNothingPastIt) {
    const auto file = dir_ / "capped.txt";
    ASSERT_TRUE(write_file_atomically(file, "12345"));
    EXPECT_EQ(read_regular_file_within(file, 5).value(), "12345");
    EXPECT_EQ(read_regular_file_within(file, 4).value(), std::nullopt);
    // A pseudo-file says it is empty and still holds more: the cap holds against what is read.
    EXPECT_EQ(read_regular_file_within("/proc/self/status", 16).value(), std::nullopt);
    // With a cap of 1 MiB the same file fits. value_or turns a missing text into an empty one, so
    // either outcome fails the check.
    EXPECT_FALSE(read_regular_file_within("/proc/self/status", 1 << 20).value().value_or("").empty());

    const auto fifo = dir_ / "pipe.url";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe is refused for its kind, as an error and not as the empty result that stands for
    // too much content.
    auto pipe = read_regular_file_within(fifo, 16);
    ASSERT_FALSE(pipe);
    EXPECT_EQ(pipe.error().code, ErrorCode::InvalidInput);
}

TEST_F(AtomicFile, RenameWithoutReplacingKeepsWhatIsThere) {
    const auto from = dir_ / "a.json", to = dir_ / "b.json";
    ASSERT_TRUE(write_file_atomically(from, "first"));
    ASSERT_TRUE(write_file_atomically(to, "kept"));
    // The refusal must leave both files untouched, and its location names the destination, which
    // is the path in the way.
    auto refused = local_file_writer().rename_without_replacing(from, to);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(refused.error().location, to.string());
    EXPECT_EQ(slurp(from), "first");
    EXPECT_EQ(slurp(to), "kept");

    // With the destination gone the same call goes through and the source name disappears, so this
    // is a move and not a copy.
    fs::remove(to);
    ASSERT_TRUE(local_file_writer().rename_without_replacing(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(slurp(to), "first");
}

TEST_F(AtomicFile, OneWriteLockPerFile) {
    const auto file = dir_ / "a.json";
    // Comparing addresses shows that two spellings of one path share a mutex. The folder "sub" is
    // not created here, so the ".." has to be resolved without it.
    EXPECT_EQ(&file_write_mutex(file), &file_write_mutex(dir_ / "sub" / ".." / "a.json"));
    EXPECT_NE(&file_write_mutex(file), &file_write_mutex(dir_ / "b.json"));
}

}  // namespace
}  // namespace tervane::core
