// Names that are not UTF-8, through tervane-invoke as the page sees them: listed under their
// own escaped text, never the text of another name, and handed back to copy, rename, delete,
// the Trash and restore, which act on exactly those bytes.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_jobs.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

const std::string kEscape(core::kPathByteEscape);
// The same name but for one byte: a lone FF, and a real U+FFFD, the lossy text of that byte.
const std::string kBroken = "bad\xff.txt";
const std::string kReplacement = "bad\xef\xbf\xbd.txt";

class ByteNamesInvoke : public testing::StoreTest {
protected:
    fs::path docs() const { return root() / "docs"; }
    fs::path trash() const { return root() / "data" / "Trash"; }
    std::vector<std::string> environment() const { return {"XDG_DATA_HOME=" + (root() / "data").string()}; }

    json::Value call(RunningInvoke& tool, const std::string& command, const std::string& args) {
        tool.send(R"({"command":")" + command + R"(","args":)" + args + "}");
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }

    // The request is written as the page would: every path through the JSON writer.
    ops::OperationJob run(RunningInvoke& tool, json::Value request, const std::vector<std::string>& answers = {}) {
        const json::Value started = call(tool, "start_operation", json::to_compact(json::Value{{"request", request}}));
        if (!started.contains("resolve")) {
            ADD_FAILURE() << json::to_compact(started);
            return {};
        }
        return testing::run_job_to_end(tool, started["resolve"]["id"], answers);
    }

    // The listing's lines as printed, and its entries read back.
    std::vector<std::string> listed_lines(RunningInvoke& tool, const fs::path& folder) {
        tool.send(json::to_compact(json::Value{
            {"command", "list_directory_stream"},
            {"args",
             {{"requestId", "r"}, {"path", folder.string()}, {"batchSize", 100}, {"onBatch", "__CHANNEL__:1"}}}}));
        std::vector<std::string> lines;
        while (auto line = tool.line_where([](const std::string&) { return true; })) {
            if (is_answer(*line)) break;
            if (line->find("\"entries\"") != std::string::npos) lines.push_back(*line);
        }
        return lines;
    }
};

TEST_F(ByteNamesInvoke, ABrokenNameIsListedUnderItsOwnIdAndEveryCommandActsOnItsBytes) {
    testing::write_file(docs() / kBroken, "bytes");
    testing::write_file(docs() / kReplacement, "real");
    fs::create_directories(root() / "copies");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());

    // Listed: valid UTF-8 text on the wire, the broken byte as its escape, two ids.
    const auto lines = listed_lines(tool, docs());
    ASSERT_EQ(lines.size(), 1u) << joined(tool.seen);
    const std::string escaped_path = (docs() / ("bad" + kEscape + "FF.txt")).string();
    EXPECT_EQ(json::quote_json_string((docs() / kBroken).string()), "\"" + escaped_path + "\"");
    EXPECT_NE(lines[0].find("\"id\":\"" + escaped_path + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"name\":\"bad" + kEscape + "FF.txt\""), std::string::npos) << lines[0];
    const json::Value batch = json::parse(lines[0]).value()["message"]["entries"];
    std::set<std::string> ids, names;
    for (const auto& entry : batch) {
        ids.insert(entry["id"].get<std::string>());
        names.insert(entry["name"].get<std::string>());
    }
    EXPECT_EQ(ids, (std::set<std::string>{(docs() / kBroken).string(), (docs() / kReplacement).string()}));
    EXPECT_EQ(names, (std::set<std::string>{kBroken, kReplacement}));

    // Copied and renamed by the id it was listed under.
    const auto copied = run(tool, {{"kind", "copy"},
                                   {"sources", json::Value::array({(docs() / kBroken).string()})},
                                   {"destination", (root() / "copies").string()}});
    ASSERT_EQ(copied.status, ops::JobStatus::completed) << ops::serialize_operation_job(copied);
    EXPECT_EQ(testing::read_file(root() / "copies" / kBroken), "bytes");
    const std::string new_name = "renamed\xfe\xef\xb7\x90";
    const auto renamed = run(tool, {{"kind", "rename"},
                                    {"sources", json::Value::array({(root() / "copies" / kBroken).string()})},
                                    {"name", new_name}});
    ASSERT_EQ(renamed.status, ops::JobStatus::completed) << ops::serialize_operation_job(renamed);
    EXPECT_EQ(testing::read_file(root() / "copies" / new_name), "bytes");
    EXPECT_FALSE(fs::exists(root() / "copies" / kBroken));

    // Deleting the broken name's entry deletes that file, not its lossy twin.
    const auto deleted = run(tool,
                             {{"kind", "delete"}, {"sources", json::Value::array({(docs() / kBroken).string()})}});
    ASSERT_EQ(deleted.status, ops::JobStatus::completed) << ops::serialize_operation_job(deleted);
    EXPECT_FALSE(fs::exists(docs() / kBroken));
    EXPECT_EQ(testing::read_file(docs() / kReplacement), "real");

    // To the Trash and back.
    const fs::path renamed_path = root() / "copies" / new_name;
    const auto trashed = run(tool, {{"kind", "trash"}, {"sources", json::Value::array({renamed_path.string()})}});
    ASSERT_EQ(trashed.status, ops::JobStatus::completed) << ops::serialize_operation_job(trashed);
    const json::Value entries = call(tool, "list_trash", "{}")["resolve"];
    ASSERT_EQ(entries.size(), 1u) << json::to_compact(entries);
    EXPECT_FALSE(entries[0].contains("error")) << json::to_compact(entries);
    EXPECT_EQ(entries[0]["originalPath"], renamed_path.string());
    EXPECT_EQ(entries[0]["name"], new_name);
    const auto restored = run(tool, {{"kind", "restore"}, {"sources", json::Value::array({entries[0]["id"]})}});
    ASSERT_EQ(restored.status, ops::JobStatus::completed) << ops::serialize_operation_job(restored);
    EXPECT_EQ(testing::read_file(renamed_path), "bytes");
    EXPECT_EQ(tool.finish(), 0);
}

// Another program wrote the entry, its Path escaped byte by byte as the Trash format does.
TEST_F(ByteNamesInvoke, ATrashEntryWhosePathIsNotUtf8IsListedAndRestored) {
    testing::write_file(trash() / "files" / "x", "kept");
    testing::write_file(trash() / "info" / "x.trashinfo",
                        "[Trash Info]\nPath=" + docs().string() + "/%FF%FE\nDeletionDate=2024-05-01T10:00:00\n");
    fs::create_directories(docs());
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());

    const json::Value entries = call(tool, "list_trash", "{}")["resolve"];
    ASSERT_EQ(entries.size(), 1u) << json::to_compact(entries);
    EXPECT_FALSE(entries[0].contains("error")) << json::to_compact(entries);
    EXPECT_EQ(entries[0]["originalPath"], (docs() / "\xff\xfe").string());
    const auto restored = run(tool, {{"kind", "restore"}, {"sources", json::Value::array({entries[0]["id"]})}});
    ASSERT_EQ(restored.status, ops::JobStatus::completed) << ops::serialize_operation_job(restored);
    EXPECT_EQ(testing::read_file(docs() / "\xff\xfe"), "kept");
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
