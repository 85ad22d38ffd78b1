// The search command through tervane-invoke as the page calls it: its answers' sources, clamps
// and warnings over temporary folders, the progress a walk reports, and a cancel that stops a
// walk of a large tree.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Cancel answers are a bare true or false under the same key, so asking for an object tells the
// search's own answer apart from them while both are on the way.
bool is_search_answer(const std::string& line) {
    const auto value = json::parse(line);
    return value && value->contains("resolve") && (*value)["resolve"].is_object();
}

// A line without an event key falls back to the empty string and so does not match.
bool is_progress(const std::string& line) {
    const auto value = json::parse(line);
    return value && value->value("event", "") == "search-progress";
}

// Creates an empty file and writes nothing, which keeps the trees of thousands of files below
// cheap. There is no O_TRUNC, so a file that exists keeps its content. ASSERT_GE leaves only this
// function; the caller's loop goes on after a failure.
void touch(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

class SearchInvoke : public testing::StoreTest {
protected:
    // Sends one request and waits for the first line the predicate accepts. When no line comes,
    // the failure is recorded with what the tool printed, last_line_ becomes empty and a null
    // value is returned, so the calling test carries on and has to check for "resolve" itself.
    json::Value call(RunningInvoke& tool, const json::Value& request,
                     const std::function<bool(const std::string&)>& answer = is_answer) {
        send(tool, request);
        const auto line = tool.line_where(answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        last_line_ = line.value_or("");
        return line ? json::parse(*line).value() : json::Value();
    }
    // The request sits one level down, under args.request, while detach stands beside args. The
    // cancel test sets detach because it has to send another command before this search has
    // answered.
    static void send(RunningInvoke& tool, const json::Value& request, bool detach = false) {
        tool.send(json::to_compact(
            json::Value{{"command", "search_items"}, {"args", {{"request", request}}}, {"detach", detach}}));
    }
    // Kept as text because the row check compares the exact characters, key order included.
    std::string last_line_;  // the latest answer exactly as printed

    // A list with a single root. The recursive flag belongs to the root and is separate from the
    // request's expandSubfolders.
    static json::Value roots(const fs::path& path, bool recursive = true) {
        return json::Value::array({json::Value{{"path", path.string()}, {"recursive", recursive}}});
    }
};

TEST_F(SearchInvoke, AnswersFromTheWalkWithItsClampsAndFromTheEmptyIndexWithAWarning) {
    // Three names match "report" in different ways: one in capitals at the top, one in a subfolder
    // and one hidden. Which of them come back shows which option was applied.
    const fs::path loose = root() / "loose";
    fs::create_directories(loose / "sub");
    testing::write_file(loose / "Report.PDF", "pdf");
    testing::write_file(loose / "sub" / "report.txt", "txt");
    testing::write_file(loose / ".report", "hidden");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    // The limit of 0 is raised to 1 rather than refused or taken as no limit, and a null matchMode
    // is accepted like a missing one.
    json::Value answer = call(tool, {{"requestId", "a"},
                                     {"query", "report"},
                                     {"scopeRoots", roots(loose)},
                                     {"limit", 0},
                                     {"sortKey", "name"},
                                     {"matchMode", nullptr}});
    ASSERT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
    json::Value response = answer["resolve"];
    EXPECT_EQ(response["source"], "live");
    // The total counts matches before the limit: Report.PDF and sub/report.txt make 2, and .report
    // is left out as hidden. One row is returned for those two, hence truncated.
    EXPECT_EQ(response["total"], 2);
    EXPECT_EQ(response["truncated"], true);
    EXPECT_EQ(response["cancelled"], false);
    EXPECT_EQ(response["highlightTerms"], json::parse(R"(["report"])").value());
    ASSERT_EQ(response["items"].size(), 1u);
    json::Value item = response["items"][0];
    // The file times are not known in advance, so they are taken from the answer and put back into
    // the expected text. That text still fixes the size at 3, the bytes of "pdf", and requires
    // takenMs to equal modifiedMs for this file.
    const auto modified = item["modifiedMs"];
    // Every key of the row, in its order, as printed.
    EXPECT_NE(last_line_.find("{\"path\":\"" + (loose / "Report.PDF").string() +
                              "\",\"name\":\"Report.PDF\",\"kind\":\"document\",\"size\":3,"
                              "\"modifiedMs\":" +
                              json::to_compact(modified) + ",\"createdMs\":" + json::to_compact(item["createdMs"]) +
                              ",\"extension\":\"pdf\",\"kindLabel\":null,\"mime\":null,\"tags\":[],"
                              "\"comment\":\"\",\"folder\":\"" +
                              loose.string() +
                              "\",\"snippet\":null,\"hidden\":false,\"system\":false,"
                              "\"contentIndexed\":false,\"indexed\":false,\"takenMs\":" +
                              json::to_compact(modified) + "}"),
              std::string::npos)
        << last_line_;

    // Non-recursive roots, hidden entries asked for, and descending order.
    answer = call(tool, {{"requestId", "b"},
                         {"query", "report"},
                         {"scopeRoots", roots(loose, true)},
                         {"expandSubfolders", false},
                         {"includeHidden", true},
                         {"sortDir", "DESC"}});
    std::vector<std::string> names;
    for (const auto& row : answer["resolve"]["items"]) names.push_back(row["name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"Report.PDF", ".report"}));

    // No roots are given here, so the search goes to the index. With no location added yet it
    // succeeds with an empty list and a warning, not a rejection.
    answer = call(tool, {{"requestId", "c"}, {"query", "report"}, {"allIndexed", true}});
    response = answer["resolve"];
    EXPECT_EQ(response["source"], "indexed");
    EXPECT_EQ(response["items"], json::Value::array());
    EXPECT_EQ(response["warnings"],
              json::Value::array({"No indexed locations are available; add a folder in Settings → Search."}));

    // Arguments of the wrong type never reach the search.
    answer = call(tool, {{"requestId", "d"}, {"query", "x"}, {"scopeRoots", nullptr}});
    ASSERT_TRUE(answer.contains("reject")) << json::to_compact(answer);
    // The argument types are right this time, but the size filter has no value after its operator,
    // so the refusal comes from reading the query.
    answer = call(tool, {{"requestId", "e"}, {"query", "size:>"}});
    ASSERT_TRUE(answer.contains("reject"));
    EXPECT_EQ(answer["reject"]["code"], "INVALID_INPUT");
    EXPECT_EQ(answer["reject"]["message"], "Search query is not valid.");
    // Rejected commands do not count as a failure of the tool, so it still exits with 0.
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(SearchInvoke, CancelMidWalkAnswersTheRowsFoundSoFar) {
    // Enough folders that the walk is still reading when the cancel arrives.
    const fs::path big = root() / "big";
    // This makes 150 folders with 101 files, 15,150 in all, plus the one at the top. A full walk
    // would match 151 names: one needle.txt per folder and needle-top.txt.
    constexpr int kFolders = 150, kFiles = 100;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = big / fmt::format("d{:03}", f);
        fs::create_directories(folder);
        touch(folder / "needle.txt");
        for (int i = 0; i < kFiles; ++i) touch(folder / fmt::format("hay{:03}", i));
    }
    touch(big / "needle-top.txt");  // found in the first folder read, before the cancel
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    send(tool, {{"requestId", "big"}, {"query", "needle"}, {"scopeRoots", roots(big)}}, /*detach=*/true);
    // The cancel must not go out before the walk has begun, and a progress line proves that it
    // has. Sending it straight after the search would leave the order of the two to chance.
    const auto progress = tool.line_where(is_progress);
    ASSERT_TRUE(progress) << joined(tool.seen);
    // The payload's keys in their order, as printed.
    const json::Value payload = json::parse(*progress).value()["payload"];
    // How far the walk has come depends on timing, so scanned and matched are copied from the
    // payload itself. The id, the path, the phase and the order of the keys are fixed.
    EXPECT_EQ(testing::payload_text(*progress), R"({"requestId":"big","scanned":)" +
                                                    json::to_compact(payload["scanned"]) + R"(,"matched":)" +
                                                    json::to_compact(payload["matched"]) + R"(,"currentPath":)" +
                                                    json::to_compact(big.string()) + R"(,"phase":"scanning"})");
    tool.send(R"({"command":"cancel_search","args":{"requestId":"big"}})");
    // Matching the whole line keeps the search's answer, whose resolve is an object, from being
    // taken for the answer to the cancel.
    const auto cancelled = tool.line_where([](const std::string& line) { return line == R"({"resolve":true})"; });
    ASSERT_TRUE(cancelled) << joined(tool.seen);
    const auto answer = tool.line_where(is_search_answer);
    ASSERT_TRUE(answer) << joined(tool.seen);
    const json::Value response = json::parse(*answer).value()["resolve"];
    EXPECT_EQ(response["cancelled"], true);
    EXPECT_GE(response["total"].get<int>(), 1);
    // An uninterrupted walk would find 151, so a total under 150 shows that it stopped early. The
    // lower bound of 1 is met by needle-top.txt.
    EXPECT_LT(response["total"].get<int>(), kFolders);
    // A cancelled search reports just the rows it hands over; its total does not estimate what the
    // rest of the tree holds.
    EXPECT_EQ(response["items"].size(), response["total"].get<std::size_t>());
    // Once the search has ended its id is gone.
    tool.send(R"({"command":"cancel_search","args":{"requestId":"big"}})");
    // Cancelling an unknown id is answered with false rather than rejected, so a cancel that comes
    // too late does no harm.
    EXPECT_TRUE(tool.line_where([](const std::string& line) { return line == R"({"resolve":false})"; }));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(SearchInvoke, AnAddedFolderIsIndexedAndSearchedWhileALargeScanRuns) {
    const fs::path docs = root() / "docs";
    fs::create_directories(docs / "inner");
    testing::write_file(docs / "plan.txt", "p");
    testing::write_file(docs / "inner" / "plan-b.md", "p");
    const fs::path big = root() / "big";
    // 60 folders of 500 files give 30,000 entries to scan, enough for the scan to be still running
    // when the last checks are made.
    constexpr int kFolders = 60, kFiles = 500;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = big / fmt::format("d{:03}", f);
        fs::create_directories(folder);
        for (int i = 0; i < kFiles; ++i) touch(folder / fmt::format("f{:03}.txt", i));
    }
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // Unlike call(), this puts the arguments directly under args, without the request level, and
    // can name other commands. It has the same fallback: a recorded failure and a null value when
    // no answer comes.
    const auto command = [&](std::string_view name, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", name}, {"args", args}}));
        const auto line = tool.line_where(is_answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        return line ? json::parse(*line).value() : json::Value();
    };
    // The spaces around the path are trimmed before it is stored, as the comparison with
    // docs.string() shows.
    json::Value answer = command("add_index_location", {{"path", "  " + docs.string() + " "}});
    ASSERT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
    EXPECT_EQ(answer["resolve"]["locations"][0]["path"], docs.string());
    // Wait for the location's first scan.
    for (int i = 0; i < 200; ++i) {
        answer = command("get_index_status", json::Value::object());
        if (answer["resolve"]["locations"][0]["status"] == "indexed") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(answer["resolve"]["locations"][0]["status"], "indexed") << json::to_compact(answer);
    // docs holds two files, so a count of 3 includes a folder entry as well.
    EXPECT_EQ(answer["resolve"]["fileCount"], 3);

    answer = call(tool, {{"requestId", "s"}, {"query", "plan"}, {"scopeRoots", roots(docs)}});
    // The first test sent the same kind of request for a folder outside the index and got "live".
    // Being indexed is what moves the search from the walk to the index.
    EXPECT_EQ(answer["resolve"]["source"], "indexed");
    EXPECT_EQ(answer["resolve"]["total"], 2);
    EXPECT_EQ(answer["resolve"]["items"][0]["indexed"], true);

    // Refusals carry the messages the settings page shows.
    answer = command("add_index_location", {{"path", docs.string() + "/"}});
    EXPECT_EQ(answer["reject"]["message"], "That folder is already indexed.");
    answer = command("add_index_location", {{"path", (root() / "none").string()}});
    EXPECT_EQ(answer["reject"]["code"], "NOT_FOUND");
    EXPECT_EQ(answer["reject"]["location"], (root() / "none").string());
    // The same missing path gets a different refusal here, because this command looks among the
    // indexed locations.
    answer = command("set_index_location_enabled", {{"path", (root() / "none").string()}, {"enabled", true}});
    EXPECT_EQ(answer["reject"]["message"], "The indexed location was not found.");

    // A search answers while a large location is being scanned.
    answer = command("add_index_location", {{"path", big.string()}});
    ASSERT_TRUE(answer.contains("resolve"));
    // Waiting for a scanning event that names big makes sure its scan has begun before the search
    // is sent.
    ASSERT_TRUE(tool.line_where([](const std::string& line) {
        return line.find(R"("event":"index-progress")") != std::string::npos &&
               line.find(R"("phase":"scanning")") != std::string::npos && line.find("/big") != std::string::npos;
    })) << joined(tool.seen);
    answer = call(tool, {{"requestId", "t"}, {"query", "plan"}, {"allIndexed", true}});
    // Files in big are named like f000.txt and cannot match "plan", so the total stays 2 however
    // far the scan has come.
    EXPECT_EQ(answer["resolve"]["total"], 2);
    answer = command("get_index_status", json::Value::object());
    // Asked after the search has answered: if the scan is still running now, the search did not
    // wait for it. big was added second, hence index 1.
    EXPECT_EQ(answer["resolve"]["indexing"], true);
    EXPECT_EQ(answer["resolve"]["locations"][1]["status"], "scanning");
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
