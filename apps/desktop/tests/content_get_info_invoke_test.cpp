// get_file_info through tervane-invoke: the records in the order asked, a failure of one path
// failing the call, and the engine's fault body reaching the folder walk.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/fault_file_system.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class FileInfoInvoke : public testing::StoreTest {
protected:
    // The wait ends at the first line is_answer accepts. With no such line, the check prints what
    // the tool has said and a null value comes back, so the empty optional is not dereferenced.
    // EXPECT is used because ASSERT needs a function returning void.
    json::Value call(RunningInvoke& tool, const json::Value& paths) {
        tool.send(json::to_compact(json::Value{{"command", "get_file_info"}, {"args", {{"paths", paths}}}}));
        const auto line = tool.line_where(is_answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        return line ? json::parse(*line).value() : json::Value();
    }
    std::string item(const std::string& name) const { return (root() / "items" / name).string(); }
};

TEST_F(FileInfoInvoke, RecordsInOrderAndOneMissingPathFailsTheCall) {
    testing::write_file(item("a.txt"), "hello");
    testing::write_file(item("d/b"), std::string(5000, 'b'));
    // This one byte lies in the folder whose listing will be refused, so it must not reach the
    // totals.
    testing::write_file(item("d/locked/c"), "c");
    const auto rules = root() / "faults.json";
    testing::write_file(rules, R"([{"op":"list","path":"*/locked","errno":"EACCES"}])");
    // The rules travel as a file name in the tool's environment, so the file has to be written
    // before the tool starts.
    RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
    ASSERT_TRUE(tool.started());

    const auto answer = call(tool, json::Value::array({item("a.txt"), item("d")}));
    const auto& records = answer["resolve"];
    ASSERT_EQ(records.size(), 2u) << json::to_compact(answer);
    EXPECT_EQ(records[0]["name"], "a.txt");
    EXPECT_EQ(records[0]["kind"], "file");
    EXPECT_EQ(records[0]["kindLabel"], "Text Document");
    // The 5 bytes of "hello" take up one whole unit of 4096.
    EXPECT_EQ(records[0]["sizeOnDisk"], 4096);
    EXPECT_EQ(records[0]["metadata"]["encoding"], "UTF-8");
    EXPECT_EQ(records[1]["kind"], "folder");
    EXPECT_EQ(records[1]["size"], 5000) << "the unlistable folder is left out";
    // The entries are b and locked: a folder that cannot be listed still counts as an entry.
    EXPECT_EQ(records[1]["itemCount"], 2);
    EXPECT_FALSE(records[1].contains("metadata"));

    // a.txt is readable, so the reject shows that its good record is dropped along with the bad
    // path.
    const auto failed = call(tool, json::Value::array({item("a.txt"), item("missing")}));
    ASSERT_TRUE(failed.contains("reject")) << json::to_compact(failed);
    EXPECT_EQ(failed["reject"]["code"], "NOT_FOUND");
    EXPECT_EQ(failed["reject"]["location"], item("missing"));
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
