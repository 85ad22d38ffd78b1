// Custom actions through tervane-invoke, with a recording program the test writes on PATH: what
// each start receives (arguments, folder, variables), hostile names in both modes, the refusals,
// the built-ins, and action files going out and coming back.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::RunningInvoke;
using Strings = std::vector<std::string>;

// The recorder writes its folder, the four variables and its arguments, each ended by a NUL, into
// a file of its own (moved into place whole).
constexpr std::string_view kRecorder =
    "#!/bin/sh\n"
    "f=\"$RECORD_DIR/$$\"\n"
    "printf '%s\\0' \"$PWD\" \"$TERVANE_PATH\" \"$TERVANE_PATHS\" \"$TERVANE_NAME\" \"$TERVANE_DIR\" \"$@\" > "
    "\"$f.part\"\n"
    "/bin/mv \"$f.part\" \"$f.rec\"\n";

// One start of the recorder, read back. The first five fields follow the order in which the script
// prints them, and whatever comes after is the argument list.
struct Record {
    std::string folder, path, paths, name, dir;
    Strings args;
};

// Gives each test its own program folder, record folder and work folder under the root. A test
// writes its files, starts the tool with environment(), stores actions, runs them and waits for
// the records that the started programs leave.
class CustomActionsInvoke : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(bin());
        fs::create_directories(records());
        fs::create_directories(work());
        // The same script under three names: rec for the tests' own actions, konsole and code for
        // the built-ins to find on PATH. A record does not say which name was started; the
        // arguments have to show it.
        for (const char* program : {"rec", "konsole", "code"}) executable(bin() / program, kRecorder);
        // getenv gives null for an unset variable, and a string must not be assigned from null.
        if (const char* path = std::getenv("PATH")) saved_path_ = path;
    }
    // environment() changes PATH for the whole process, so it is put back before another test
    // runs.
    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        StoreTest::TearDown();
    }

    fs::path bin() const { return root() / "bin"; }
    fs::path records() const { return root() / "records"; }
    fs::path work() const { return root() / "work"; }
    // The stream is a temporary and closes at the end of its statement. That matters because Linux
    // refuses to execute a file that is still open for writing.
    static void executable(const fs::path& file, std::string_view text) {
        std::ofstream(file) << text;
        fs::permissions(file, fs::perms::owner_all);
    }
    // The tool's PATH is this process's (set here, so that it is the only one the tool and its
    // children see), with the test's programs first.
    Strings environment(std::string path = "") const {
        // An empty argument means the default search path; tests that must not find the machine's
        // own programs pass a narrower one.
        if (path.empty()) path = bin().string() + ":/usr/bin:/bin";
        ::setenv("PATH", path.c_str(), 1);
        // RECORD_DIR reaches the recorder through the tool's environment. TERVANE_VSCODE must stay
        // last, because one test replaces it through back().
        return {"RECORD_DIR=" + records().string(), "TERVANE_VSCODE="};
    }

    // All the switches start off, and a test turns on the one it needs in the returned value. The
    // name follows from the id: "each" becomes "Action each", which the expected answers rely on.
    static json::Value action(std::string id, std::string command, Strings args, std::string directory = "") {
        return {{"id", id},           {"name", "Action " + id},        {"command", command},
                {"args", args},       {"workingDirectory", directory}, {"openTerminal", false},
                {"runHidden", false}, {"confirmBeforeRun", false},     {"shellMode", false}};
    }
    // Reads the full settings, swaps the action list and sends everything back, so the other
    // settings keep their values. The new list replaces the old one; it does not add to it.
    static void store_actions(RunningInvoke& tool, const std::vector<json::Value>& actions) {
        json::Value settings = answered_call(tool, "get_settings", json::Value::object())["resolve"];
        settings["actions"]["customActions"] = json::Value(actions);
        const json::Value stored = answered_call(tool, "update_settings", {{"settings", settings}});
        ASSERT_TRUE(stored.contains("resolve")) << json::to_compact(stored);
    }
    // Returns the parsed answer with its resolve or reject part, for checks on values; raw_run
    // serves where the exact text counts.
    static json::Value run(RunningInvoke& tool, const std::string& id, const Strings& paths) {
        return answered_call(tool, "run_custom_action", {{"actionId", id}, {"paths", paths}});
    }
    std::string saved_path_;
    // The answer line as printed, keys in the order the back end wrote them.
    static std::string raw_call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        // If no answer comes, this text makes the comparison fail with something readable.
        return tool.line_where(testing::is_answer).value_or("<no answer>");
    }
    static std::string raw_run(RunningInvoke& tool, const std::string& id, const Strings& paths) {
        return raw_call(tool, "run_custom_action", {{"actionId", id}, {"paths", paths}});
    }

    // The records of `count` starts, in no particular order, once all are there.
    std::vector<Record> wait_for_records(std::size_t count) const {
        // A started program writes its record in its own time, so the folder is polled. After 20
        // seconds whatever is there is returned, and the callers' size check reports the
        // shortfall. The steady clock keeps the limit right if the system time changes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<Record> out;
        while (std::chrono::steady_clock::now() < until) {
            // Each round reads the folder from scratch; otherwise a record found earlier would be
            // counted twice.
            out.clear();
            // A record still being written ends in .part and is passed over, so a half-written one
            // is not read.
            for (const auto& entry : fs::directory_iterator(records()))
                if (entry.path().extension() == ".rec") out.push_back(read_record(entry.path()));
            // More records than asked for also end the wait; callers compare the exact size to
            // notice them.
            if (out.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Record files are named by process id and folder order is arbitrary, so sorting by
        // arguments is what lets tests use fixed indexes.
        std::sort(out.begin(), out.end(), [](const Record& a, const Record& b) { return a.args < b.args; });
        return out;
    }
    // Call this once the earlier records have arrived, so that the next wait does not count them
    // again.
    void clear_records() const {
        for (const auto& entry : fs::directory_iterator(records())) fs::remove(entry.path());
    }
    static Record read_record(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        Strings fields;
        // Splitting at NUL keeps newlines and empty fields intact. As every field is ended by a
        // NUL, no extra empty field appears at the end.
        for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
        // Pads a short record to five fields, so that the indexes 0 to 4 and begin() + 5 stay
        // valid. A start without arguments has exactly five and gives an empty list.
        fields.resize(std::max<std::size_t>(fields.size(), 5));
        return {fields[0], fields[1], fields[2], fields[3], fields[4], Strings(fields.begin() + 5, fields.end())};
    }
    fs::path file(const std::string& name, const std::string& content = "x") const {
        const fs::path path = work() / name;
        std::ofstream(path) << content;
        return path;
    }
};

// The placeholder decides the number of starts: {path} gives one per item, {paths} gives one for
// the whole selection, and {name} alone also gives one.
TEST_F(CustomActionsInvoke, PerItemAndWholeSelectionStartsGetTheirArgumentsFolderAndVariables) {
    const std::string a = file("a.txt"), b = file("b c.txt"), c = file("d.txt");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    store_actions(tool, {action("each", "rec", {"{path}"}), action("all", "rec", {"-x", "{paths}"}),
                         action("named", "rec", {"{name}"}, records().string())});

    EXPECT_EQ(raw_run(tool, "each", {a, b, c}),
              R"({"resolve":{"actionId":"each","actionName":"Action each","kind":"launched","launched":3}})");
    auto starts = wait_for_records(3);
    ASSERT_EQ(starts.size(), 3u);
    const std::string folder = work().string();
    // The records are sorted by path, so index 0 is a.txt and index 1 is "b c.txt", whose space
    // must not split the argument.
    EXPECT_EQ(starts[0].args, Strings{a});
    EXPECT_EQ(starts[1].args, Strings{b});
    // In a per-item start both path variables hold that one item. With no working directory set,
    // the program starts in the item's own folder.
    for (const auto& start : starts) {
        EXPECT_EQ(start.folder, folder);
        EXPECT_EQ(start.path, start.args[0]);
        EXPECT_EQ(start.paths, start.args[0]);
        EXPECT_EQ(start.name, fs::path(start.args[0]).filename().string());
        EXPECT_EQ(start.dir, folder);
    }

    clear_records();
    EXPECT_EQ(run(tool, "all", {a, b, c})["resolve"]["launched"], 1);
    starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u);
    // {paths} expands to one argument per item, so -x and three files make four arguments.
    EXPECT_EQ(starts[0].args, (Strings{"-x", a, b, c}));
    EXPECT_EQ(starts[0].path, a);
    // The variable joins the selection with newlines and has none at the end, while TERVANE_PATH
    // and TERVANE_NAME describe the first item.
    EXPECT_EQ(starts[0].paths, a + "\n" + b + "\n" + c);
    EXPECT_EQ(starts[0].name, "a.txt");

    clear_records();
    // Two items are selected but {name} does not repeat the start; it takes the first item's name.
    EXPECT_EQ(run(tool, "named", {a, b})["resolve"]["launched"], 1);
    starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, Strings{"a.txt"});
    EXPECT_EQ(starts[0].folder, records().string());
    // TERVANE_DIR follows the action's working directory here, not the folder of the selected
    // file.
    EXPECT_EQ(starts[0].dir, records().string());
    // Asked while the tool is still running: it must already have reaped the programs that ended.
    EXPECT_EQ(testing::zombie_children_of(tool.pid()), 0);
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(CustomActionsInvoke, AHostileNameArrivesAsOneArgumentAndRunsNothing) {
    // One valid file name holding both kinds of quotes, two command substitutions, shell
    // operators, a newline and a variable. If a shell expanded any of it, the argument would
    // differ or a pwned file would appear.
    const std::string hostile = file("it's \"$(touch pwned)\" `touch pwned2` & %1;\n$HOME.txt");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // In shell mode the command is a command line, so "rec --" brings its own first argument and
    // the expanded placeholders follow it.
    json::Value shell = action("shell", "rec --", {"{path}", "{name}"});
    shell["shellMode"] = true;
    store_actions(tool, {action("direct", "rec", {"{path}"}), shell});

    EXPECT_EQ(run(tool, "direct", {hostile})["resolve"]["launched"], 1);
    EXPECT_EQ(run(tool, "shell", {hostile})["resolve"]["launched"], 1);
    const auto starts = wait_for_records(2);
    ASSERT_EQ(starts.size(), 2u);
    // The shell start sorts first because "-" comes before the "/" that begins the direct start's
    // path. The full name, newline included, must arrive as one argument in both modes.
    EXPECT_EQ(starts[0].args, (Strings{"--", hostile, fs::path(hostile).filename().string()}));
    EXPECT_EQ(starts[1].args, Strings{hostile});
    for (const auto& start : starts) EXPECT_EQ(start.path, hostile);
    // touch would create its file in the folder where the shell ran, so every folder the test uses
    // is searched.
    for (const fs::path& folder : {work(), root(), bin(), records()}) {
        EXPECT_FALSE(fs::exists(folder / "pwned")) << folder;
        EXPECT_FALSE(fs::exists(folder / "pwned2")) << folder;
    }
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(CustomActionsInvoke, RefusalsAndStartFailures) {
    const std::string a = file("a.txt");
    const fs::path folder = work() / "sub";
    fs::create_directories(folder);
    // The action asks for "tool" while only tool.cmd exists: the name must match as written, with
    // no extension tried.
    executable(bin() / "tool.cmd", kRecorder);
    // Removed before the tool starts, for the case below that expects no editor to be detected.
    fs::remove(bin() / "code");
    RunningInvoke tool(root(), environment(bin().string() + ":/bin"));
    ASSERT_TRUE(tool.started());
    // Storing accepts the actions "both" and "embedded"; their misuse of {paths} is refused when
    // they are run.
    store_actions(tool, {action("each", "rec", {"{path}"}), action("in-item", "rec", {}, "{path}"),
                         action("cmd", "tool", {"{path}"}), action("both", "rec", {"{path}", "{paths}"}),
                         action("embedded", "rec", {"--files={paths}"})});
    // The expected text is the object under reject; the loop wraps it before comparing.
    struct Case {
        std::string id;
        Strings paths;
        std::string expected;
    };
    // One more than the limit of 256. Repeating the same path still counts as many items.
    const Strings many(257, a);
    // Most cases are refused before anything starts: a blank id counts as missing, and one empty
    // path refuses the whole selection even when the first path is good. The in-item case differs,
    // as its first launch has already happened when the second fails.
    const Case cases[] = {
        {" ", {a}, R"({"code":"INVALID_INPUT","message":"An action id is required.","retryable":false})"},
        {"gone", {a}, R"({"code":"NOT_FOUND","message":"That custom action no longer exists.","retryable":false})"},
        {"each",
         {},
         R"({"code":"INVALID_INPUT","message":"Select at least one item before running an action.","retryable":false})"},
        {"each", many,
         R"({"code":"INVALID_INPUT","message":"Actions can run on at most 256 items at a time.","retryable":false})"},
        {"each", {a, ""}, R"({"code":"INVALID_INPUT","message":"A selected path is invalid.","retryable":false})"},
        {"both",
         {a},
         R"({"code":"INVALID_INPUT","message":"Use either {path} (per item) or {paths} (all items), not both.",)"
         R"("retryable":false})"},
        {"embedded",
         {a},
         R"({"code":"INVALID_INPUT","message":"{paths} must be a standalone argument (do not embed it in other )"
         R"(text).","retryable":false})"},
        // The folder starts; the file is no folder to start in, so the second launch fails.
        {"in-item",
         {folder.string(), a},
         R"({"code":"NOT_FOUND","message":"The action working directory does not exist.","retryable":false,)"
         R"("location":")" +
             a + R"("})"},
        {"cmd",
         {a},
         R"({"code":"NOT_FOUND","message":"The action program could not be found: tool","detail":"No such file or )"
         R"(directory","retryable":false})"},
        {"builtin:nothing",
         {a},
         R"({"code":"NOT_FOUND","message":"That built-in action could not be found.","retryable":false})"},
        {"builtin:open-vscode",
         {a},
         R"({"code":"PROVIDER_UNSUPPORTED","message":"Visual Studio Code (code command) was not detected on this )"
         R"(computer.","retryable":false})"},
        {"builtin:sha256",
         {folder.string(), work().string()},
         R"({"code":"INVALID_INPUT","message":"Select at least one file to calculate checksums.","retryable":false})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(tool, c.id, c.paths), json::parse(R"({"reject":)" + c.expected + "}").value()) << c.id;
    // All the cases share one record folder, so a single record also shows that the refused ones
    // started nothing.
    const auto starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u) << "only the first launch of in-item";
    EXPECT_EQ(starts[0].folder, folder.string());
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(CustomActionsInvoke, BuiltinsAndTheTerminalOfAnAction) {
    // "abc" is a standard SHA-256 example, so the expected digest below can be checked
    // independently.
    const std::string a = file("a.txt", "abc");
    const fs::path folder = work() / "sub";
    fs::create_directories(folder);
    const fs::path fifo = work() / "pipe.txt";
    // Opening a pipe for reading blocks until there is a writer, so hashing it would hang the
    // tool; it has to be skipped like the folder.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Only the test's programs: no terminal or editor of this machine is found.
    RunningInvoke tool(root(), environment(bin().string()));
    ASSERT_TRUE(tool.started());
    json::Value in_terminal = action("term", "rec", {"{path}"});
    in_terminal["openTerminal"] = true;
    store_actions(tool, {in_terminal});

    // Three items are selected but one is an ordinary file, hence one hash, with size 3 for "abc".
    // Nothing is launched, so that count is 0.
    EXPECT_EQ(
        raw_run(tool, "builtin:sha256", {a, folder.string(), fifo.string()}),
        R"({"resolve":{"actionId":"builtin:sha256","actionName":"Calculate SHA-256","kind":"hashes","launched":0,)"
        R"("message":"Calculated SHA-256 for 1 file(s); folders were skipped.","hashes":[{"path":")" +
            a +
            R"(","name":"a.txt","sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",)"
            R"("size":3}]}})");

    const json::Value listed = answered_call(tool, "list_custom_actions", json::Value::object());
    // Entry 1 is the VS Code built-in, available here because code is in the program folder.
    EXPECT_EQ(listed["resolve"]["builtins"][1]["available"], true);
    EXPECT_EQ(listed["resolve"]["actions"][0]["id"], "term");

    EXPECT_EQ(raw_run(tool, "builtin:open-vscode", {a, folder.string()}),
              R"({"resolve":{"actionId":"builtin:open-vscode","actionName":"Open in VS Code","kind":"vscode",)"
              R"("launched":1,"message":"Opened in Visual Studio Code."}})");
    auto starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u);
    // The editor gets the whole selection in one start, the folder as well as the file.
    EXPECT_EQ(starts[0].args, (Strings{a, folder.string()}));

    clear_records();
    const json::Value terminal = run(tool, "builtin:open-terminal", {a});
    EXPECT_EQ(terminal["resolve"]["message"], "Opened in Konsole.") << json::to_compact(terminal);
    starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u);
    // The selected item is a file, so the terminal opens in the folder that holds it.
    EXPECT_EQ(starts[0].args, (Strings{"--workdir", work().string()}));

    clear_records();
    EXPECT_EQ(run(tool, "term", {a})["resolve"]["launched"], 1);
    starts = wait_for_records(1);
    ASSERT_EQ(starts.size(), 1u);
    // The action's program is handed to the terminal after -e by its full path, followed by the
    // expanded arguments. The recorder therefore shows the terminal's command line, not a start of
    // rec.
    EXPECT_EQ(starts[0].args, (Strings{"--workdir", work().string(), "-e", (bin() / "rec").string(), a}));
    // The variables are set for the terminal as well, so a program inside it can inherit them.
    EXPECT_EQ(starts[0].path, a);
    EXPECT_EQ(testing::zombie_children_of(tool.pid()), 0);
    EXPECT_EQ(tool.finish(), 0);
}

// The path in the variable exists but is a folder. With code removed and PATH limited to the
// test's programs, accepting it would be the one way for the editor to show as available.
TEST_F(CustomActionsInvoke, TheEditorVariableNamingAFolderIsIgnored) {
    Strings env = environment(bin().string());
    // Replaces the last entry, which environment() set to an empty TERVANE_VSCODE.
    env.back() = "TERVANE_VSCODE=" + work().string();
    fs::remove(bin() / "code");
    RunningInvoke tool(root(), env);
    ASSERT_TRUE(tool.started());
    const json::Value listed = answered_call(tool, "list_custom_actions", json::Value::object());
    EXPECT_EQ(listed["resolve"]["builtins"][1]["available"], false);
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(CustomActionsInvoke, ActionFilesGoOutAndComeBack) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // A path of blanks counts as no path: the export picks its own place and reports it in the
    // answer. That is the folder of settings.json, which is how the test finds the settings file.
    const json::Value empty = answered_call(tool, "export_custom_actions", {{"path", "   "}});
    ASSERT_TRUE(empty.contains("resolve")) << json::to_compact(empty);
    const fs::path exported = empty["resolve"]["path"].get<std::string>();
    EXPECT_EQ(exported.filename(), "tervane-actions.json");
    // No actions are stored yet, so the file is "[]" and a newline, 3 bytes.
    EXPECT_EQ(empty["resolve"]["bytes"], 3);
    EXPECT_EQ(testing::read_file(exported), "[]\n");
    const fs::path settings_file = exported.parent_path() / "settings.json";

    store_actions(tool, {action("each", "rec", {"{path}"})});
    // Neither out nor deeper exists yet; the export has to create both.
    const fs::path nested = root() / "out/deeper/actions.json";
    const json::Value written = answered_call(tool, "export_custom_actions", {{"path", nested.string()}});
    ASSERT_TRUE(written.contains("resolve")) << json::to_compact(written);
    const std::string text = testing::read_file(nested);
    EXPECT_EQ(written["resolve"]["bytes"], text.size());
    // Pins the file's exact text: the key order, two-space indentation and a newline at the end.
    EXPECT_EQ(text,
              "[\n  {\n    \"id\": \"each\",\n    \"name\": \"Action each\",\n    \"command\": \"rec\",\n"
              "    \"args\": [\n      \"{path}\"\n    ],\n    \"workingDirectory\": \"\",\n"
              "    \"openTerminal\": false,\n    \"runHidden\": false,\n    \"confirmBeforeRun\": false,\n"
              "    \"shellMode\": false\n  }\n]\n");

    const fs::path incoming = root() / "incoming.json";
    // Of the five entries just the first can be imported. The others have an id of 81 characters,
    // an unknown placeholder {file}, an id already used in this file, and an id already stored.
    // That gives 1 imported and 4 skipped, and with the stored "each" a total of 2.
    std::ofstream(incoming) << R"([{"id":"new","name":"New","command":"rec"},)"
                            << R"({"id":")" << std::string(81, 'i') << R"(","name":"Long","command":"rec"},)"
                            << R"({"id":"odd","name":"Odd","command":"rec","args":["{file}"]},)"
                            << R"({"id":"new","name":"Again","command":"rec"},)"
                            << R"({"id":"each","name":"Kept","command":"rec"}])";
    EXPECT_EQ(raw_call(tool, "import_custom_actions", {{"path", incoming.string()}}),
              R"({"resolve":{"path":")" + incoming.string() + R"(","imported":1,"skipped":4,"total":2}})");
    // The imported action comes back with its missing fields filled in: no arguments, an empty
    // folder and all the switches off.
    const std::string listed = raw_call(tool, "list_custom_actions", json::Value::object());
    EXPECT_NE(listed.find(R"(,{"id":"new","name":"New","command":"rec","args":[],"workingDirectory":"",)"
                          R"("openTerminal":false,"runHidden":false,"confirmBeforeRun":false,"shellMode":false}],)"),
              std::string::npos)
        << listed;
    // The stored action keeps its own name; the entry called "Kept" with the same id did not
    // overwrite it.
    EXPECT_NE(listed.find(R"([{"id":"each","name":"Action each")"), std::string::npos) << listed;

    const std::string settings_before = testing::read_file(settings_file);
    // The second import skips all five entries, as "new" is now stored too. With nothing to add,
    // the settings file must not be written again, which the unchanged time shows.
    const auto written_at = fs::last_write_time(settings_file);
    EXPECT_EQ(raw_call(tool, "import_custom_actions", {{"path", incoming.string()}}),
              R"({"resolve":{"path":")" + incoming.string() + R"(","imported":0,"skipped":5,"total":2}})");
    EXPECT_EQ(fs::last_write_time(settings_file), written_at);

    // The list may also sit under an "actions" key, and other keys beside it are ignored. Its one
    // action brings the total to 3.
    std::ofstream(incoming) << R"({"other":1,"actions":[{"id":"wrapped","name":"W","command":"rec"}]})";
    EXPECT_EQ(answered_call(tool, "import_custom_actions", {{"path", incoming.string()}})["resolve"]["imported"], 1);
    EXPECT_EQ(answered_call(tool, "list_custom_actions", json::Value::object())["resolve"]["actions"].size(), 3u);

    // An empty detail means that the answer has no such field.
    struct Refusal {
        std::string text, message, detail;
    };
    const std::string not_json = "The actions file is not valid JSON.";
    const std::string no_array = "The actions file must contain a JSON array of actions.";
    const std::string invalid = "The actions file contains an invalid action definition.";
    // Three kinds of refusal: the text cannot be read, there is no list of actions, or an action
    // in it is malformed. A key given twice inside an action belongs to the third kind, but
    // "actions" given twice to the first. One bad entry refuses the whole file, so the good action
    // "ok" before it is not imported either.
    const Refusal refusals[] = {
        {"[{", not_json,
         "syntax error while parsing object key - unexpected end of input; expected string literal at line 1 column 2"},
        {R"("actions")", no_array, ""},
        {R"({"list":[]})", no_array, ""},
        {"7", no_array, ""},
        {R"({"actions":{"id":"x"}})", invalid, "invalid type: map, expected a sequence"},
        {R"([{"id":"ok","name":"A","command":"rec"},{"id":"x","args":"{path}"}])", invalid,
         R"(invalid type: string "{path}", expected a sequence)"},
        {R"([{"id":"x","name":"A","command":"rec","id":"y"}])", invalid, "duplicate key `id`"},
        {R"({"actions":[{"id":"x","name":"A","name":"B"}]})", invalid, "duplicate key `name`"},
        {R"({"actions":[],"actions":[]})", not_json, "duplicate key `actions`"},
    };
    // Taken after the last successful import, to show at the end that no refusal changed the
    // settings.
    const std::string settings_now = testing::read_file(settings_file);
    for (const auto& refusal : refusals) {
        // Opening the stream empties the file, so nothing of the previous case is left behind.
        std::ofstream(incoming) << refusal.text;
        const json::Value answer = answered_call(tool, "import_custom_actions", {{"path", incoming.string()}});
        ASSERT_TRUE(answer.contains("reject")) << refusal.text;
        EXPECT_EQ(answer["reject"]["code"], "INVALID_INPUT") << refusal.text;
        EXPECT_EQ(answer["reject"]["message"], refusal.message) << refusal.text;
        EXPECT_EQ(answer["reject"].value("detail", ""), refusal.detail) << refusal.text;
        EXPECT_EQ(answer["reject"]["location"], incoming.string()) << refusal.text;
    }
    const json::Value missing = answered_call(tool, "import_custom_actions",
                                              {{"path", (root() / "none.json").string()}});
    EXPECT_EQ(missing["reject"]["code"], "NOT_FOUND");
    EXPECT_EQ(testing::read_file(settings_file), settings_now);
    // Shows that the import of "wrapped" did change the file, so the settings really are written
    // where this test looks.
    EXPECT_NE(settings_now, settings_before);
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
