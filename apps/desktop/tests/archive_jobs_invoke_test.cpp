// Extract and compress through tervane-invoke: the answers of start_operation for each planning
// case (code, message, detail, location, or the planned job), a whole extraction, and an
// extraction killed while its part file exists, which the next start cleans.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_jobs.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Gives each test a plain tar, a ZIP marked as encrypted, a source tree with a file and empty
// folders, and an existing output folder. They are rebuilt for each test, so a test may overwrite
// them.
class ArchiveJobsInvoke : public testing::StoreTest {
protected:
    ArchiveJobsInvoke() {
        // The type '5' marks a tar folder. docs/sub has no entry of its own and is known just from
        // the path of b.txt, so planning and extraction both have to supply it.
        testing::write_file(tar_, test_support::build_tar({{.name = "docs/", .type = '5'},
                                                           {.name = "docs/a.txt", .data = "aaa"},
                                                           {.name = "docs/sub/b.txt", .data = "bb"},
                                                           {.name = "top.txt", .data = "t"}}));
        // Bit 0 of a ZIP entry's flags marks it as encrypted, which is what makes the planning ask
        // for a password.
        testing::write_file(locked_, test_support::build_zip({{.name = "safe/", .external_attributes = 040755u << 16},
                                                              {.name = "safe/s.txt", .data = "x", .flags = 1}}));
        testing::write_file(root() / "src" / "report.txt", "report");
        fs::create_directories(root() / "src" / "empty" / "inner");
        fs::create_directories(out_);
    }

    // Joins an archive path and an inner path with the separator. With no inner path the result
    // still ends in the separator and means the archive's root.
    static std::string location(const fs::path& archive, std::string_view inner = "") {
        return archive.string() + archive::kArchiveInnerSeparator + std::string(inner);
    }
    // The start's answer for the request; the answer's "reject" is the error record.
    json::Value start(RunningInvoke& tool, const json::Value& request) {
        // Waits for the first line that is an answer. If none comes, the check records the failure
        // with the lines seen so far, and the null value returned lets the caller go on to its own
        // checks.
        tool.send(json::Value{{"command", "start_operation"}, {"args", json::Value{{"request", request}}}}.dump());
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }

    // These paths are set before the constructor's body runs and use root(), so the base class
    // must have its folder ready by the time it is constructed.
    fs::path tar_ = root() / "a.tar";
    fs::path locked_ = root() / "locked.zip";
    fs::path out_ = root() / "out";
};

TEST_F(ArchiveJobsInvoke, PlanningAnswers) {
    const std::string dest = (root() / "dest").string();
    const std::string report = (root() / "src" / "report.txt").string();
    struct Case {
        std::string name;
        json::Value request;
        std::string expected;  // the rejection's record
    };
    // Each request is meant to fail in one way. The rar case gives no sources and no destination
    // either, yet the answer is about the format, so the format is checked before those. The
    // password case carries a detail and the archive's path without the separator.
    const std::vector<Case> cases = {
        {"no destination",
         {{"kind", "extract"}, {"archive", location(tar_)}},
         R"({"code":"INVALID_INPUT","message":"A destination folder is required.","retryable":false})"},
        {"no archive",
         {{"kind", "extract"}, {"destination", dest}},
         R"({"code":"INVALID_INPUT","message":"An archive is required.","retryable":false})"},
        {"missing entry",
         {{"kind", "extract"}, {"archive", location(tar_)}, {"destination", dest}, {"entries", {"nope"}}},
         R"({"code":"NOT_FOUND","message":"The archive entry 'nope' could not be found.","retryable":false})"},
        {"no password",
         {{"kind", "extract"}, {"archive", location(locked_)}, {"destination", dest}},
         R"({"code":"ARCHIVE_ENCRYPTED","message":"Enter the archive password to extract encrypted items.",)"
         R"("detail":"password-required","retryable":false,"location":)" +
             json::quote_json_string(locked_.string()) + "}"},
        {"rar",
         {{"kind", "compress"}, {"format", "rar"}},
         R"({"code":"INVALID_INPUT","message":"Unknown archive format.","retryable":false})"},
        {"no sources",
         {{"kind", "compress"}, {"destination", out_.string()}},
         R"({"code":"INVALID_INPUT","message":"Select at least one file or folder to compress.","retryable":false})"},
        {"file destination",
         {{"kind", "compress"}, {"sources", {report}}, {"destination", report}},
         R"({"code":"NOT_A_DIRECTORY","message":"The destination is not a folder.","retryable":false,"location":)" +
             json::quote_json_string(report) + "}"},
        {"empty folders",
         {{"kind", "compress"}, {"sources", {(root() / "src" / "empty").string()}}, {"destination", out_.string()}},
         R"({"code":"INVALID_INPUT","message":"Folders without files cannot be compressed; select at least one file.",)"
         R"("retryable":false})"},
    };
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    for (const auto& c : cases) {
        const json::Value answer = start(tool, c.request);
        // An answer without a reject gives null here, so a request that was wrongly accepted shows
        // up as a mismatch under the case's name.
        EXPECT_EQ(answer.value("reject", json::Value()), json::parse(c.expected).value()) << c.name;
    }
    // A rejected request must leave the disk as it was: the missing destination is not created,
    // and nothing is written to the existing one.
    EXPECT_FALSE(fs::exists(root() / "dest"));
    EXPECT_TRUE(fs::is_empty(out_));

    // Planned: the folder then a file inside it gives the folder alone; the inner folder's
    // children land relative to it; ids count from 1.
    const json::Value folder_first = start(
        tool,
        {{"kind", "extract"}, {"archive", location(tar_)}, {"destination", dest}, {"entries", {"docs", "docs/a.txt"}}});
    // docs/a.txt already comes with docs; a second item for it would extract the same file twice.
    ASSERT_EQ(folder_first["resolve"]["items"].size(), 1u) << folder_first.dump();
    const json::Value inner = start(tool,
                                    {{"kind", "extract"}, {"archive", location(tar_, "docs")}, {"destination", dest}});
    const json::Value& items = inner["resolve"]["items"];
    ASSERT_EQ(items.size(), 2u) << inner.dump();
    // The item ids are built from the first eight characters of the job id and the item's
    // position, so they can be worked out from the answer.
    const std::string id = inner["resolve"].value("id", "");
    EXPECT_EQ(items[0].value("id", ""), "item-" + id.substr(0, 8) + "-1");
    EXPECT_EQ(items[1].value("id", ""), "item-" + id.substr(0, 8) + "-2");
    // The item lands in dest/sub, not dest/docs/sub, because docs is the folder being extracted
    // from. The sources below still show the full inner path after the archive's name.
    EXPECT_EQ(items[0].value("destination", ""), dest + "/sub");
    EXPECT_EQ(inner["resolve"]["sources"], json::Value({"a.tar::docs/sub", "a.tar::docs/a.txt"}));

    // A password given once is remembered for the archive, and never shows in the job.
    const json::Value with_password = start(tool, {{"kind", "extract"},
                                                   {"archive", location(locked_)},
                                                   {"destination", (root() / "other").string()},
                                                   {"password", "hunter2"}});
    ASSERT_TRUE(with_password.contains("resolve")) << with_password.dump();
    // The same archive without a password; the earlier rejection in the table shows that this
    // fails when none is remembered. The destination differs so that the two jobs don't meet in
    // one folder.
    const json::Value remembered = start(
        tool, {{"kind", "extract"}, {"archive", location(locked_)}, {"destination", (root() / "third").string()}});
    ASSERT_TRUE(remembered.contains("resolve")) << remembered.dump();
    // Goes through the lines collected from the tool, not just the two answers, so a password in a
    // job update would be caught too.
    for (const auto& line : tool.seen) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(ArchiveJobsInvoke, AnExtractionRunsToItsEnd) {
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    const fs::path dest = root() / "dest";
    const json::Value started = start(
        tool, {{"kind", "extract"}, {"archive", location(tar_)}, {"destination", dest.string()}});
    // The start's answer holds the planned job; its id is used to follow that job until it ends.
    const auto job = testing::run_job_to_end(tool, started["resolve"].value("id", ""));
    EXPECT_EQ(job.status, ops::JobStatus::completed) << ops::serialize_operation_job(job);
    // The folder sub had to be made on the way, since the tar has no entry for it.
    EXPECT_EQ(testing::read_file(dest / "docs" / "sub" / "b.txt"), "bb");
    EXPECT_EQ(testing::read_file(dest / "top.txt"), "t");
    // Lists the destination, which did not exist before, and the top-level items put into it. What
    // lies inside docs is covered by docs and not listed again.
    EXPECT_EQ(job.created_paths,
              (std::vector<std::string>{dest.string(), (dest / "docs").string(), (dest / "top.txt").string()}));
    EXPECT_EQ(tool.finish(), 0);
}

// Stops the tool in the middle of a write, then starts it again on the same root and checks what
// the new start cleans up.
TEST_F(ArchiveJobsInvoke, AKilledExtractionLeavesAPartThatTheNextStartRemoves) {
    // Replaces the usual tar with a single file of 4 << 20 bytes, 4 MiB, so that there is enough
    // data to be interrupted.
    testing::write_file(tar_, test_support::build_tar({{.name = "big.bin", .data = std::string(4 << 20, 'x')}}));
    const fs::path rules = root() / "faults.json";
    // Slows each data operation on a part file by 100 ms. Without the delay the part could be gone
    // before the loop below sees it.
    testing::write_file(rules, R"([{"op":"data","path":"*/.tervane-part-*","delayMs":100}])");
    const fs::path dest = root() / "dest";
    std::string part;
    {
        // The fault rules go to this run alone; the second tool starts without them.
        RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
        ASSERT_TRUE(tool.started());
        start(tool, {{"kind", "extract"}, {"archive", location(tar_)}, {"destination", dest.string()}});
        const auto deadline = std::chrono::steady_clock::now() + testing::kLineLimit;
        while (part.empty() && std::chrono::steady_clock::now() < deadline) {
            // The destination appears at some point after the start, and iterating over a missing
            // folder would throw.
            if (fs::exists(dest))
                for (const auto& entry : fs::directory_iterator(dest))
                    if (entry.path().filename().string().starts_with(".tervane-part-")) part = entry.path().string();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(part.empty()) << joined(tool.seen);
        // Killed rather than finished, so the tool gets no chance to remove the part itself.
        tool.kill();
    }
    // If the part were already gone, the cleaning checked below would prove nothing.
    ASSERT_TRUE(fs::exists(part));
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    tool.send(R"({"command":"get_operation_recovery"})");
    const auto answer = tool.line_where(is_answer);
    ASSERT_TRUE(answer) << joined(tool.seen);
    // Exactly the one part is reported, by its full path.
    EXPECT_EQ(json::parse(*answer).value()["resolve"]["cleanedTempFiles"], json::Value({part}));
    // The unfinished file is gone and no big.bin was left in its place, while the destination
    // folder itself stays.
    EXPECT_TRUE(fs::is_empty(dest));
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
