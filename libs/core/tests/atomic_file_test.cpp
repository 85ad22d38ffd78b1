#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/atomic_file.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:

    static std::string slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    tervane::test_support::TempDir temp_{"tervane-atomic"};
    fs::path dir_ = temp_.path();
};

// Fails one chosen step, as a full disk or a refused rename would.
class FailingWriter final : public FileWriter {
public:
    enum class Step { none, write, replace };
    explicit FailingWriter(Step step) : step_(step) {}
    Result<void> create_directories(const fs::path& folder) override { return real_.create_directories(folder); }
    Result<void> write_file(const fs::path& file, std::string_view content, Flush flush) override {
        if (step_ == Step::write) {
            (void)real_.write_file(file, content.substr(0, 1), flush);  // a partial temporary file
            return fail(with_location(new_tervane_error(ErrorCode::DiskFull, "Full."), file.string()));
        }
        return real_.write_file(file, content, flush);
    }
    Result<void> copy_file(const fs::path& from, const fs::path& to) override { return real_.copy_file(from, to); }
    Result<void> replace_file(const fs::path& from, const fs::path& to) override {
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
    EXPECT_EQ(tmp_sibling_path(target), dir_ / "data.json.tmp");
    ASSERT_TRUE(write_file_atomically(target, "first"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_TRUE(write_file_atomically(target, "second", Flush::none));
    EXPECT_EQ(slurp(target), "second");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(fs::exists(tmp_sibling_path(target)));
    EXPECT_EQ(read_regular_file(target).value(), "second");
}

TEST_F(AtomicFile, FailedStepLeavesTargetAndNoTemporaryFile) {
    const auto target = dir_ / "data.json";
    ASSERT_TRUE(write_file_atomically(target, "old"));
    struct Case {
        FailingWriter::Step step;
        fs::path location;
    };
    const Case cases[] = {
        {FailingWriter::Step::write, tmp_sibling_path(target)},
        {FailingWriter::Step::replace, target},
    };
    for (const auto& c : cases) {
        FailingWriter writer(c.step);
        auto result = write_file_atomically(target, "new", Flush::to_disk, writer);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().location, c.location.string());
        EXPECT_EQ(slurp(target), "old");
        EXPECT_FALSE(fs::exists(tmp_sibling_path(target)));
    }
}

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

TEST_F(AtomicFile, CopyCreatesOrEmptiesTheCopy) {
    const auto from = dir_ / "a";
    const auto to = dir_ / "b";
    ASSERT_TRUE(write_file_atomically(from, "abc"));
    ASSERT_TRUE(write_file_atomically(to, "a much longer old content"));
    ASSERT_TRUE(local_file_writer().copy_file(from, to));
    EXPECT_EQ(slurp(to), "abc");
    auto missing = local_file_writer().copy_file(dir_ / "none", to);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().location, (dir_ / "none").string());
}

TEST_F(AtomicFile, RenameWithoutReplacingKeepsWhatIsThere) {
    const auto from = dir_ / "a.json", to = dir_ / "b.json";
    ASSERT_TRUE(write_file_atomically(from, "first"));
    ASSERT_TRUE(write_file_atomically(to, "kept"));
    auto refused = local_file_writer().rename_without_replacing(from, to);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(refused.error().location, to.string());
    EXPECT_EQ(slurp(from), "first");
    EXPECT_EQ(slurp(to), "kept");

    fs::remove(to);
    ASSERT_TRUE(local_file_writer().rename_without_replacing(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(slurp(to), "first");
}

TEST_F(AtomicFile, OneWriteLockPerFile) {
    const auto file = dir_ / "a.json";
    EXPECT_EQ(&file_write_mutex(file), &file_write_mutex(dir_ / "sub" / ".." / "a.json"));
    EXPECT_NE(&file_write_mutex(file), &file_write_mutex(dir_ / "b.json"));
}

}  // namespace
}  // namespace tervane::core
