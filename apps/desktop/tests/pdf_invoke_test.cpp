// The PDF tools through tervane-invoke as the page calls them: the page count as a bare number,
// the result records' keys, the requests' decoding, the power-undo list, and a write fault.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/testing/pdf_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class PdfInvoke : public testing::StoreTest {
protected:
    // Sends one request and reads on until a line counts as an answer. With no answer the
    // expectation fails, prints everything the tool wrote, and the caller gets a null value.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }
    // Writes a document with the given number of pages into the work folder and returns its path
    // in the form the requests take.
    std::string pdf(const std::string& name, std::size_t pages) {
        const fs::path path = root() / "work" / name;
        test_support::write_file(path, test_support::text_pdf(pages));
        return path.string();
    }
};

TEST_F(PdfInvoke, CountMergeSplitAndMark) {
    const std::string a = pdf("a.pdf", 3);
    const std::string b = pdf("b.pdf", 2);
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(call(tool, "pdf_page_count", {{"path", a}})["resolve"], 3);
    // A folder is given in place of a file, and the refusal is an error record with a code.
    EXPECT_EQ(call(tool, "pdf_page_count", {{"path", root().string()}})["reject"]["code"], "INVALID_INPUT");

    const json::Value merged = call(
        tool, "merge_pdfs",
        {{"request", {{"inputPaths", {a, b}}, {"outputPath", (root() / "work" / "m.pdf").string()}}}});
    // Asserted rather than expected, because the lines below look inside "resolve".
    ASSERT_TRUE(merged.contains("resolve")) << json::to_compact(merged);
    // Three pages from a and two from b. The page count below reads the written file again, so the
    // total does not rest on the report alone.
    EXPECT_EQ(merged["resolve"]["pages"], 5);
    EXPECT_FALSE(merged["resolve"].contains("undoIds"));
    EXPECT_EQ(call(tool, "pdf_page_count", {{"path", merged["resolve"]["paths"][0]}})["resolve"], 5);

    // `replace` is required by split, optional for extract.
    EXPECT_EQ(call(tool, "split_pdf", {{"request", {{"inputPath", a}, {"outputDir", ""}}}})["reject"],
              "invalid args `request` for command `split_pdf`: missing field `replace`");
    const json::Value split = call(tool, "split_pdf",
                                   {{"request", {{"inputPath", a}, {"outputDir", ""}, {"replace", false}}}});
    ASSERT_TRUE(split.contains("resolve")) << json::to_compact(split);
    // Three pages give three files, yet the whole split is a single undo entry.
    EXPECT_EQ(split["resolve"]["paths"].size(), 3u);
    EXPECT_EQ(split["resolve"]["undoIds"].size(), 1u);

    const json::Value marked = call(tool, "mark_pdf",
                                    {{"request", {{"inputPath", a}, {"text", "COPY"}, {"pageNumbers", true}}}});
    ASSERT_TRUE(marked.contains("resolve")) << json::to_compact(marked);
    // The request names no output; the result goes beside the input, with "-marked" added before
    // the extension.
    EXPECT_EQ(marked["resolve"]["paths"][0], (root() / "work" / "a-marked.pdf").string());
    const json::Value listed = call(tool, "list_power_undo", json::Value::object());
    // The split and the markup are listed and the merge is not, so there are two entries. The
    // markup came last and stands first.
    ASSERT_EQ(listed["resolve"].size(), 2u);
    EXPECT_EQ(listed["resolve"][0]["label"], "PDF markup");
    // Rejected calls do not affect the exit status: the tool still ends with 0.
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(PdfInvoke, AFailedWriteLeavesNoOutput) {
    const std::string a = pdf("a.pdf", 2);
    const fs::path rules = root() / "faults.json";
    // The pattern matches the temporary name the marked copy is written under, so writing its data
    // fails with ENOSPC before the final name exists.
    test_support::write_file(rules, R"([{"op":"data","path":"*/.tervane-a-marked.pdf-*","errno":"ENOSPC"}])");
    // The tool runs as its own process, so the path of the rules reaches it through an environment
    // variable.
    RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
    ASSERT_TRUE(tool.started());
    const json::Value marked = call(tool, "mark_pdf", {{"request", {{"inputPath", a}, {"text", "COPY"}}}});
    ASSERT_TRUE(marked.contains("reject")) << json::to_compact(marked);
    EXPECT_EQ(marked["reject"]["code"], "DISK_FULL");
    EXPECT_FALSE(fs::exists(root() / "work" / "a-marked.pdf"));
    // A name containing ".tervane-" here would be the temporary file left behind by the failed
    // write.
    for (const auto& entry : fs::directory_iterator(root() / "work"))
        EXPECT_EQ(entry.path().filename().string().find(".tervane-"), std::string::npos) << entry.path();
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
