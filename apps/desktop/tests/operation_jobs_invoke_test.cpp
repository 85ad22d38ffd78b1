// Jobs of each kind through tervane-invoke on temporary folders: the prompts answered as a user
// would, and what is left on disk afterwards, temporary names included.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_jobs.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::payload_text;
using testing::RunningInvoke;

using Files = std::map<std::string, std::string>;  // relative path: content, or "/" for a folder

// Builds a tree from a map of relative paths. The folder itself is created even when the map is
// empty, so an empty source or destination still exists on disk. A file whose whole content is a
// single slash cannot be described, since that text marks a folder.
void make_files(const fs::path& folder, const Files& files) {
    fs::create_directories(folder);
    // The map is sorted, so a folder such as F comes before F/x and already exists when its files
    // are written.
    for (const auto& [name, content] : files) {
        if (content == "/")
            fs::create_directories(folder / name);
        else
            testing::write_file(folder / name, content);
    }
}

// Everything under the folder, temporary names included; none when it does not exist.
std::optional<Files> files_in(const fs::path& folder) {
    // A missing folder and an empty one are told apart: nullopt against an empty map. Comparing
    // the result with Files{} therefore also demands that the folder exists.
    if (!fs::exists(folder)) return std::nullopt;
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        found[name] = entry.is_directory() ? "/" : testing::read_file(entry.path());
    }
    return found;
}

// The request inside a start_operation call. Tests fill it by position, so the order of the fields
// matters: kind, sources, destination, name, template. A field passed over in the middle needs
// std::nullopt.
struct Request {
    std::string kind;
    std::vector<std::string> sources;
    std::optional<std::string> destination = std::nullopt, name = std::nullopt, template_name = std::nullopt;

    // Optional fields are left out when unset rather than sent as null, and template_name goes out
    // under the key template. The values pass through JSON quoting, so a path with quotes or
    // backslashes still gives valid text.
    std::string json_text() const {
        std::string text = R"({"kind":)" + json::quote_json_string(kind) + R"(,"sources":[)";
        for (std::size_t i = 0; i < sources.size(); ++i) text += (i ? "," : "") + json::quote_json_string(sources[i]);
        text += "]";
        if (destination) text += R"(,"destination":)" + json::quote_json_string(*destination);
        if (name) text += R"(,"name":)" + json::quote_json_string(*name);
        if (template_name) text += R"(,"template":)" + json::quote_json_string(*template_name);
        return text + "}";
    }
};

class OperationJobs : public testing::StoreTest {
protected:
    // The start's answer: the queued job, or the rejection.
    json::Value start(RunningInvoke& tool, const Request& request) {
        tool.send(R"({"command":"start_operation","args":{"request":)" + request.json_text() + "}}");
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }

    // Runs the request to its end, answering each prompt with the next answer in turn.
    ops::OperationJob run(RunningInvoke& tool, const Request& request, const std::vector<std::string>& answers = {}) {
        // A rejected request is recorded as a failure and gives back an empty job, since there is
        // no id to follow.
        const json::Value started = start(tool, request);
        if (!started.contains("resolve")) {
            ADD_FAILURE() << "refused: " << json::to_compact(started);
            return {};
        }
        return testing::run_job_to_end(tool, started["resolve"]["id"], answers);
    }

    std::string at(std::string_view name) const { return (root() / name).string(); }
};

// One row of the conflict table. The label also names the folder that holds src and dst, so it
// must differ from row to row; the answers are used in the order the prompts arrive.
struct ConflictCase {
    std::string label, kind;
    Files source, destination;
    std::vector<std::string> answers;
    Files want_destination;
    std::optional<Files> want_source;  // none: the source folder is gone
};

TEST_F(OperationJobs, ConflictAnswersReplaceSkipKeepBothAndMerge) {
    // In "merge a copy", F exists on both sides, so the first prompt is answered merge; x is new
    // and copied without asking, y meets its twin and takes the second answer, replace, and z is
    // left alone. In "merge a move entirely" a single merge covers the nested folder F/G as well.
    const std::vector<ConflictCase> cases = {
        {"replace",
         "copy",
         {{"a.txt", "new"}},
         {{"a.txt", "old!"}},
         {"replace"},
         {{"a.txt", "new"}},
         Files{{"a.txt", "new"}}},
        {"skip",
         "copy",
         {{"a.txt", "new"}},
         {{"a.txt", "old!"}},
         {"skip"},
         {{"a.txt", "old!"}},
         Files{{"a.txt", "new"}}},
        {"keep both",
         "move",
         {{"a.txt", "new"}},
         {{"a.txt", "old!"}},
         {"keepBoth"},
         {{"a.txt", "old!"}, {"a (1).txt", "new"}},
         Files{}},
        {"replace a folder",
         "move",
         {{"F", "/"}, {"F/x", "x"}},
         {{"F", "/"}, {"F/old", "o"}},
         {"replace"},
         {{"F", "/"}, {"F/x", "x"}},
         Files{}},
        {"merge a copy",
         "copy",
         {{"F", "/"}, {"F/x", "x"}, {"F/y", "y-new"}},
         {{"F", "/"}, {"F/y", "y-old"}, {"F/z", "z"}},
         {"merge", "replace"},
         {{"F", "/"}, {"F/x", "x"}, {"F/y", "y-new"}, {"F/z", "z"}},
         Files{{"F", "/"}, {"F/x", "x"}, {"F/y", "y-new"}}},
        // A merged move keeps its source folder while anything in it stayed behind.
        {"merge a move with a skip",
         "move",
         {{"F", "/"}, {"F/x", "x"}, {"F/y", "y-new"}},
         {{"F", "/"}, {"F/y", "y-old"}, {"F/z", "z"}},
         {"merge", "skip"},
         {{"F", "/"}, {"F/x", "x"}, {"F/y", "y-old"}, {"F/z", "z"}},
         Files{{"F", "/"}, {"F/y", "y-new"}}},
        {"merge a move entirely",
         "move",
         {{"F", "/"}, {"F/G", "/"}, {"F/G/x", "x"}},
         {{"F", "/"}, {"F/G", "/"}, {"F/G/z", "z"}},
         {"merge"},
         {{"F", "/"}, {"F/G", "/"}, {"F/G/x", "x"}, {"F/G/z", "z"}},
         Files{}},
    };
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root() / c.label;
        make_files(folder / "src", c.source);
        make_files(folder / "dst", c.destination);
        std::vector<std::string> sources;
        // Top-level names alone become sources: F is named and F/x is not, as the job walks the
        // folder itself. Naming both would ask for x twice.
        for (const auto& [name, content] : c.source)
            if (name.find('/') == std::string::npos) sources.push_back((folder / "src" / name).string());
        const auto job = run(tool, {c.kind, sources, (folder / "dst").string()}, c.answers);
        EXPECT_EQ(job.status, ops::JobStatus::completed) << ops::serialize_operation_job(job);
        EXPECT_EQ(files_in(folder / "dst"), c.want_destination);
        // For a move, Files{} means that src remains and is empty, since the job takes away the
        // items and not the folder they lay in.
        EXPECT_EQ(files_in(folder / "src"), c.want_source);
    }
    EXPECT_EQ(tool.finish(), 0);
}

// A replace writes its new content under a part name first, so a failure while writing must not
// cost the existing item. The test breaks just that step and compares the whole destination with
// how it began.
TEST_F(OperationJobs, AFailedReplaceLeavesTheOriginalInPlace) {
    const fs::path rules = root() / "faults.json";
    // The pattern needs dst and a part name in the path, so the data of the part files fails while
    // the sources under src match no rule.
    testing::write_file(rules, R"([{"op":"data","path":"*/dst/*.tervane-part-*","errno":"EIO"}])");
    RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
    ASSERT_TRUE(tool.started());
    struct Case {
        std::string label;
        Files source, destination;
    };
    const Case cases[] = {
        {"file", {{"a.txt", "new"}}, {{"a.txt", "old!"}}},
        {"folder", {{"F", "/"}, {"F/x", "x"}}, {{"F", "/"}, {"F/old", "o"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root() / c.label;
        make_files(folder / "src", c.source);
        make_files(folder / "dst", c.destination);
        // The first key in sorted order is the top-level item: a.txt in one case, F ahead of F/x
        // in the other.
        const std::string item = c.source.begin()->first;
        // Replace answers the name conflict; skip then answers the error prompt that the injected
        // EIO raises.
        const auto job = run(tool, {"copy", {(folder / "src" / item).string()}, (folder / "dst").string()},
                             {"replace", "skip"});
        EXPECT_EQ(job.status, ops::JobStatus::completed_with_errors);
        ASSERT_EQ(job.items.size(), 1u);
        EXPECT_EQ(job.items[0].status, ops::JobItemStatus::failed);
        ASSERT_TRUE(job.items[0].error);
        EXPECT_EQ(job.items[0].error->code, "INTERNAL") << "EIO";
        EXPECT_EQ(job.items[0].error->message, "The disk reported an input/output error.");
        EXPECT_EQ(job.items[0].error->detail, "Input/output error (os error 5)");
        EXPECT_EQ(files_in(folder / "dst"), c.destination) << "no backup or part left, the old item whole";
    }
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(OperationJobs, RenamesDecideByIdentity) {
    make_files(root() / "case", {{"Report.txt", "r"}});
    // These are two files only where names are told apart by case, so the test needs its temporary
    // folder on such a file system. On one that ignores case, the second write would land in the
    // first file.
    make_files(root() / "twins", {{"Report.txt", "upper"}, {"report.txt", "lower"}});
    make_files(root() / "twins-dst", {{"report.txt", "other"}});
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    // In a folder that keeps case, a new spelling is a plain rename: one name, no temporary.
    const auto renamed = run(tool, {"rename", {at("case/Report.txt")}, std::nullopt, "report.txt"});
    EXPECT_EQ(renamed.status, ops::JobStatus::completed);
    EXPECT_EQ(files_in(root() / "case"), (Files{{"report.txt", "r"}}));

    // A distinct twin is another item: refused before the job, and untouched by a move beside it.
    const auto refused = start(tool, {"rename", {at("twins/Report.txt")}, std::nullopt, "report.txt"});
    EXPECT_EQ(refused["reject"]["code"], "ALREADY_EXISTS");
    EXPECT_EQ(refused["reject"]["location"], at("twins/report.txt"));
    const auto moved = run(tool, {"move", {at("twins/Report.txt")}, at("twins-dst")});
    EXPECT_EQ(moved.status, ops::JobStatus::completed);
    EXPECT_EQ(files_in(root() / "twins"), (Files{{"report.txt", "lower"}}));
    EXPECT_EQ(files_in(root() / "twins-dst"), (Files{{"Report.txt", "upper"}, {"report.txt", "other"}}));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(OperationJobs, DuplicatesTakeFreeCopyNames) {
    // The names show where the suffix goes: before .txt for a file, at the end for .gitignore,
    // whose dot begins the name, and at the end for the folder Photos.2024, whose dot starts no
    // extension.
    make_files(root() / "d", {{"notes.txt", "n"}, {".gitignore", "g"}, {"Photos.2024", "/"}, {"Photos.2024/p", "p"}});
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    const auto first = run(tool, {"duplicate", {at("d/notes.txt"), at("d/.gitignore"), at("d/Photos.2024")}});
    EXPECT_EQ(first.status, ops::JobStatus::completed);
    // The request gave no destination; the job fills in the folder that the sources lie in.
    EXPECT_EQ(first.destination, at("d"));
    // The first run took notes - Copy.txt, so the next free name carries a number, beginning at 2.
    const auto second = run(tool, {"duplicate", {at("d/notes.txt")}});
    EXPECT_EQ(second.created_paths, std::vector<std::string>{at("d/notes - Copy (2).txt")});
    EXPECT_EQ(files_in(root() / "d"), (Files{{"notes.txt", "n"},
                                             {"notes - Copy.txt", "n"},
                                             {"notes - Copy (2).txt", "n"},
                                             {".gitignore", "g"},
                                             {".gitignore - Copy", "g"},
                                             {"Photos.2024", "/"},
                                             {"Photos.2024/p", "p"},
                                             {"Photos.2024 - Copy", "/"},
                                             {"Photos.2024 - Copy/p", "p"}}));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(OperationJobs, NewFolderWithItemsMovesTheSourcesIntoAFreeName) {
    make_files(root() / "n", {{"a.txt", "a"}, {"B", "/"}, {"B/b", "b"}, {"New Folder With Items", "/"}});
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // A name of blanks counts as none, so the default New Folder With Items is used; that folder
    // already exists, so the job makes New Folder With Items (2) and moves nothing into the old
    // one.
    const auto job = run(tool, {"newFolderWithItems", {at("n/a.txt"), at("n/B")}, at("n"), "   "});
    EXPECT_EQ(job.status, ops::JobStatus::completed);
    ASSERT_EQ(job.items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Item ids are built from the first eight characters of the job id and the item's
        // position, so the third item ends in -2.
        EXPECT_EQ(job.items[i].id, "item-" + job.id.substr(0, 8) + "-" + std::to_string(i));
        EXPECT_EQ(job.items[i].status, ops::JobItemStatus::done);
    }
    EXPECT_EQ(job.created_paths, std::vector<std::string>{at("n/New Folder With Items (2)")});
    EXPECT_EQ(files_in(root() / "n"), (Files{{"New Folder With Items", "/"},
                                             {"New Folder With Items (2)", "/"},
                                             {"New Folder With Items (2)/a.txt", "a"},
                                             {"New Folder With Items (2)/B", "/"},
                                             {"New Folder With Items (2)/B/b", "b"}}));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(OperationJobs, CreateMakesEachFormAndNeverTakesANameThatAppearedAfterPlanning) {
    make_files(root() / "c", {{"template.txt", "from the template"}});
    make_files(root() / "hold" / "src", {{"h", "new"}});
    make_files(root() / "hold" / "dst", {{"h", "old"}});
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    struct Case {
        std::string name;
        std::optional<std::string> template_name;
        std::string content;
    };
    // The template decides the form: none gives an empty file, the word folder gives a folder, and
    // a path gives a copy of that file.
    const Case forms[] = {{"empty.txt", std::nullopt, ""},
                          {"Folder", "folder", "/"},
                          {"copied.txt", at("c/template.txt"), "from the template"}};
    for (const auto& form : forms) {
        const auto job = run(tool, {"create", {}, at("c"), form.name, form.template_name});
        EXPECT_EQ(job.status, ops::JobStatus::completed) << form.name;
        EXPECT_EQ(job.created_paths, std::vector<std::string>{at("c/" + form.name)});
    }
    EXPECT_EQ(files_in(root() / "c"), (Files{{"template.txt", "from the template"},
                                             {"empty.txt", ""},
                                             {"Folder", "/"},
                                             {"copied.txt", "from the template"}}));

    // A job waiting on its conflict holds the worker while the create is queued behind it.
    start(tool, {"copy", {at("hold/src/h")}, at("hold/dst")});
    // Waiting for the prompt before queueing the create makes sure the worker is already held;
    // otherwise the create could run before late.txt is written below.
    const auto asking = tool.line_where(testing::update_in("waitingConflict"));
    ASSERT_TRUE(asking);
    const auto holding = testing::updated_job(*asking).value();
    const auto queued = start(tool, {"create", {}, at("c"), "late.txt"});
    ASSERT_TRUE(queued.contains("resolve"));
    // Written after the create was accepted and before it runs, so the name was free at planning
    // and is taken at execution.
    testing::write_file(root() / "c" / "late.txt", "arrived first");
    tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + json::quote_json_string(holding.id) +
              R"(,"resolution":{"conflictId":)" + json::quote_json_string(holding.pending_conflict->id) +
              R"(,"action":"skip"}}})");
    const std::string late_id = queued["resolve"]["id"];
    // The holding job's updates arrive on the same stream, so the line must carry the late job's
    // id and a final status; its earlier updates are passed over.
    const auto failed = tool.line_where([&](const std::string& text) {
        const auto job = testing::updated_job(text);
        return text.find(R"("event":"operation-updated")") != std::string::npos && job && job->id == late_id &&
               ops::is_final(job->status);
    });
    ASSERT_TRUE(failed) << joined(tool.seen);
    const auto late = testing::updated_job(*failed).value();
    EXPECT_EQ(late.status, ops::JobStatus::failed);
    ASSERT_TRUE(late.summary);
    ASSERT_FALSE(late.summary->errors.empty());
    EXPECT_EQ(late.summary->errors.back().code, "ALREADY_EXISTS");
    EXPECT_EQ(testing::read_file(root() / "c" / "late.txt"), "arrived first");
    EXPECT_EQ(tool.finish(), 0);
}

// A large copy paused inside its part file, then the process killed: the next start deletes the
// part through its journal entry, and the destination is as it was before.
TEST_F(OperationJobs, AKilledCopyLeavesNoPartAfterTheNextStart) {
    const fs::path rules = root() / "faults.json";
    // Slow chunks, so the pause lands between two of them.
    testing::write_file(rules, R"([{"op":"data","path":"*/.tervane-part-*","delayMs":150}])");
    // 20u << 20 is 20 times 1,048,576, or 20,971,520 bytes, enough that the copy takes more than
    // one chunk and can be stopped midway.
    const std::string big(20u << 20, 'b');
    struct Case {
        std::string label;
        std::optional<std::string> old_content;
        std::vector<std::string> answers;
    };
    // With no old file there is no conflict to answer; with one, the copy goes ahead only after
    // replace.
    const Case cases[] = {{"absent", std::nullopt, {}}, {"old", "old", {"replace"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = root() / c.label;
        testing::write_file(folder / "src" / "big", big);
        fs::create_directories(folder / "dst");
        if (c.old_content) testing::write_file(folder / "dst" / "big", *c.old_content);
        {
            // The tool lives in this inner block so that it is gone before the next one starts on
            // the same root.
            RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
            ASSERT_TRUE(tool.started());
            const auto started = start(tool, {"copy", {(folder / "src" / "big").string()}, (folder / "dst").string()});
            const std::string id = started["resolve"]["id"];
            for (const auto& action : c.answers) {
                const auto asking = tool.line_where(testing::update_in("waitingConflict"));
                ASSERT_TRUE(asking);
                const auto job = testing::updated_job(*asking).value();
                tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + json::quote_json_string(id) +
                          R"(,"resolution":{"conflictId":)" + json::quote_json_string(job.pending_conflict->id) +
                          R"(,"action":)" + json::quote_json_string(action) + "}}}");
            }
            // Pausing too early could stop the job before its part file exists, so the test first
            // waits for a running update with bytes already copied.
            ASSERT_TRUE(tool.line_where([](const std::string& text) {
                const auto job = testing::updated_job(text);
                return text.find(R"("event":"operation-updated")") != std::string::npos && job &&
                       job->status == ops::JobStatus::running && job->bytes_done > 0;
            })) << joined(tool.seen);
            tool.send(R"({"command":"pause_operation","args":{"jobId":)" + json::quote_json_string(id) + "}}");
            ASSERT_TRUE(tool.line_where(testing::update_in("paused")));
            bool part_made = false;
            for (const auto& entry : fs::directory_iterator(folder / "dst"))
                part_made = part_made || entry.path().filename().string().starts_with(".tervane-part-");
            ASSERT_TRUE(part_made) << "the pause should hold the copy inside its part file";
            // Killing gives the tool no chance to tidy up, so the part file and its journal entry
            // are both left for the next start.
            tool.kill();
        }
        RunningInvoke restarted(root());
        ASSERT_TRUE(restarted.started());
        restarted.send(R"({"command":"list_operations"})");
        // The folder is read only after a call has been answered, which the test takes as the sign
        // that the start's cleanup is over.
        ASSERT_TRUE(restarted.line_where(is_answer));
        // The exact comparison also rules out a leftover part or backup, and the old file must be
        // whole although its replacement was already agreed to.
        if (c.old_content)
            EXPECT_EQ(files_in(folder / "dst"), (Files{{"big", *c.old_content}}));
        else
            EXPECT_EQ(files_in(folder / "dst"), Files{});
        EXPECT_EQ(restarted.finish(), 0);
    }
}

}  // namespace
}  // namespace tervane::desktop
