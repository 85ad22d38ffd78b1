/*
 * Plans and runs plugin processes against real files. Planning turns a manifest, a runtime, an
 * entry, argument templates and item paths into process specs; running one spec gives a result
 * with the exit code, captured text and duration. The fixture gives planning an environment of its
 * own whose PATH names a private bin folder, so each test decides which interpreters can be found
 * by putting stubs there. The Windows lookup and the template expansion work on plain strings and
 * need no files. The tests that run processes depend on a POSIX shell and on /proc.
 */
#include <algorithm>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/power/plugin_runner.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// The order of the members matters: folder, bin and environment are built from dir, so dir has to
// be declared before them, and it is then also the last of them to be destroyed.
class PluginRunnerTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-plugin-run"};
    fs::path folder = dir / "plugins" / "p";
    fs::path bin = dir / "bin";
    // PATH holds the private bin folder and nothing else, so an interpreter installed on the
    // machine cannot make a "was not found" case pass planning.
    core::MapEnvironment environment{{{"PATH", (dir / "bin").string()}}};
    PluginManifest manifest;

    void SetUp() override {
        fs::create_directories(folder);
        fs::create_directories(bin);
        manifest.id = "p";
        manifest.name = "P";
        manifest.permissions = {"filesystem:read", "clipboard"};
    }
    // Puts a stub interpreter on the fixture's PATH. The execute bit is needed because the lookup
    // passes over a file without it; the body hardly matters, as the tests using these stubs look
    // at plans and do not start them.
    void program(const std::string& name) {
        write_file(bin / name, "#!/bin/sh\n");
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    // An entry script in the plugin folder.
    std::string script(const std::string& name, const std::string& body) {
        write_file(folder / name, "#!/bin/sh\n" + body);
        fs::permissions(folder / name, fs::perms::owner_all);
        return name;
    }
    // Plans with the fixture's folder, manifest and environment. It creates no files: the entry
    // must already be in the folder, or planning stops at the missing entry before it looks for an
    // interpreter.
    core::Result<std::vector<PluginProcessSpec>> plan(std::string_view runtime,
                                                      const std::vector<std::string>& templates,
                                                      const std::vector<std::string>& paths,
                                                      std::string_view entry = "a.js") {
        return plan_plugin_processes(folder, manifest, runtime, entry, templates, paths, environment);
    }
    // The form in which the entry appears among the planned arguments. fs::canonical throws when
    // the file does not exist, so the entry has to be written before this is called.
    std::string entry_path(std::string_view entry = "a.js") const { return fs::canonical(folder / entry).string(); }
    // Plans for the single item "/x", which need not exist, and runs the one spec that results.
    // When planning fails, the test is marked as failed and an empty result comes back, so
    // specs->front() is not reached without a plan.
    PluginRunResult run(const std::string& entry, std::chrono::milliseconds limit = kPluginTimeLimit,
                        const std::vector<std::string>& templates = {"{path}"}) {
        auto specs = plan_plugin_processes(folder, manifest, "executable", entry, templates, {"/x"});
        EXPECT_TRUE(specs) << (specs ? "" : specs.error().message);
        return specs ? run_plugin_process(specs->front(), limit) : PluginRunResult{};
    }
};

TEST_F(PluginRunnerTest, PlansPerItemOrForTheWholeSelection) {
    write_file(folder / "a.js", "");
    program("node");
    program("python3");
    const std::string node = (bin / "node").string();
    const std::string python = (bin / "python3").string();

    // "{path}" among the templates selects one process per item: two paths give two specs, each
    // with its own item_path, and "--verbose" is passed on unchanged.
    auto per_item = plan("node", {"{path}", "--verbose"}, {"/d/one.txt", "/d/two.txt"});
    ASSERT_TRUE(per_item);
    ASSERT_EQ(per_item->size(), 2u);
    EXPECT_EQ((*per_item)[0].arguments, (std::vector<std::string>{entry_path(), "/d/one.txt", "--verbose"}));
    EXPECT_EQ((*per_item)[1].item_path, "/d/two.txt");
    EXPECT_EQ((*per_item)[0].program, node);
    EXPECT_EQ((*per_item)[0].working_directory, folder);
    EXPECT_EQ((*per_item)[0].environment, (std::vector<std::pair<std::string, std::string>>{
                                              {"TERVANE_PLUGIN_ID", "p"},
                                              {"TERVANE_PLUGIN_DIR", folder.string()},
                                              {"TERVANE_PLUGIN_PERMISSIONS", "filesystem:read,clipboard"}}));

    // "{paths}" selects one process for the whole selection. As a template of its own, even with
    // spaces around it, it becomes one argument per item; inside longer text, as in
    // "--in={paths}", it stays as written. "{name}@{dir}" takes its values from the first item, so
    // "/d/a" gives "a@/d".
    auto whole = plan("python", {" {paths} ", "--in={paths}", "{name}@{dir}", "{pluginDir}"}, {"/d/a", "/d/b", "/d/c"});
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 1u);
    EXPECT_EQ((*whole)[0].program, python);
    EXPECT_EQ((*whole)[0].arguments, (std::vector<std::string>{entry_path(), "/d/a", "/d/b", "/d/c", "--in={paths}",
                                                               "a@/d", folder.string()}));
    // A spec for the whole selection still carries one item path, that of the first item.
    EXPECT_EQ((*whole)[0].item_path, "/d/a");

    // In per-item mode "{paths}" is text.
    auto literal = plan("node", {"{path}", "{paths}"}, {"/d/a"});
    ASSERT_TRUE(literal);
    EXPECT_EQ((*literal)[0].arguments, (std::vector<std::string>{entry_path(), "/d/a", "{paths}"}));
}

TEST_F(PluginRunnerTest, RefusalsInPlanningOrder) {
    write_file(folder / "a.js", "");
    struct Case {
        std::string runtime;
        std::size_t paths;
        std::string entry, message;
    };
    // Several rows break more than one rule, which is what pins the order. With 257 items and a
    // missing entry the count is reported; with one item and a missing entry the entry is
    // reported, although no Node.js stub exists either. The bin folder is empty during this loop,
    // so the last three rows get as far as the program lookup.
    const Case cases[] = {
        {"node", 0, "a.js", "Select at least one item before running a plugin."},
        {"node", 257, "missing.js", "Plugins can run on at most 256 items at a time."},
        {"node", 1, "missing.js", "The item or folder could not be found."},
        {"ruby", 1, "a.js", "Unsupported plugin runtime 'ruby'."},
        {"node", 1, "a.js", "Node.js was not found on PATH for this plugin."},
        {"python", 1, "a.js", "Python was not found on PATH for this plugin."},
        {"pwsh", 1, "a.js", "PowerShell was not found for this plugin."},
    };
    for (const auto& c : cases) {
        auto planned = plan(c.runtime, {"{path}"}, std::vector<std::string>(c.paths, "/d/x"), c.entry);
        ASSERT_FALSE(planned) << c.message;
        EXPECT_EQ(planned.error().message, c.message);
    }
    // 256 is the largest accepted count: the request passes the count check and fails only later,
    // at the lookup of Node.js.
    EXPECT_TRUE(plan("node", {"{path}"}, std::vector<std::string>(256, "/d/x")).error().message.starts_with("Node.js"));
    // Without a PATH there is no default search list to fall back on: neither the stub written to
    // bin nor the system's own sh is found.
    environment.unset("PATH");
    program("sh");
    EXPECT_EQ(plan("sh", {}, {"/d/x"}).error().message, "sh was not found on this system.");
}

TEST_F(PluginRunnerTest, PowerShellArgumentsFollowTheProgramFound) {
    write_file(folder / "a.ps1", "");
    program("powershell");
    // With just "powershell" on PATH, the plan adds the profile and execution policy switches in
    // front of "-File".
    auto windows = plan("pwsh", {}, {"/d/x"}, "a.ps1");
    ASSERT_TRUE(windows);
    EXPECT_EQ((*windows)[0].arguments,
              (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy", "Bypass", "-File", entry_path("a.ps1")}));
    // Both programs are on PATH from here on. The shorter argument list shows that "pwsh" is
    // preferred and that the switches depend on the program found, not on the runtime asked for.
    program("pwsh");
    auto core_edition = plan("pwsh", {}, {"/d/x"}, "a.ps1");
    ASSERT_TRUE(core_edition);
    EXPECT_EQ((*core_edition)[0].arguments, (std::vector<std::string>{"-File", entry_path("a.ps1")}));
}

TEST_F(PluginRunnerTest, HostLookupTriesTheBareExecutableName) {
    write_file(bin / "node", "");  // not executable
    const std::string_view node[] = {"node"};
    EXPECT_EQ(find_program_on_path(node, environment), std::nullopt);
    // Writes the same file again, now with the execute bit. The lookup has to look at the disk
    // anew, as the earlier miss was for this very path.
    program("node");
    EXPECT_EQ(find_program_on_path(node, environment), (bin / "node").string());
    const std::string direct = (bin / "node").string();
    // A name that is already a path is tried as it stands, so an empty PATH does not stop it. The
    // view points into direct, which therefore has to outlive the lookup.
    const std::string_view by_path[] = {direct};
    EXPECT_EQ(find_program_on_path(by_path, core::MapEnvironment{{{"PATH", ""}}}), direct);
}

TEST(PluginProgramLookup, WindowsRuleTriesEachExtensionPerFolderAndNeverTheBareName) {
    struct Case {
        std::set<std::string> files;
        std::optional<std::string> pathext, found;
    };
    // The folder outranks the extension: node.com in the first folder beats node.exe in the
    // second. Within one folder the extension order decides, and without PATHEXT .cmd comes before
    // .bat. In ".PS1;;.EXE" the empty part is skipped and the extension is put in lower case
    // before the file is asked for, since the set compares names exactly.
    const std::vector<Case> cases = {
        {{"C:\\a\\node", "C:\\b\\node.cmd"}, std::nullopt, "C:\\b\\node.cmd"},
        {{"C:\\a\\node.bat", "C:\\a\\node.cmd"}, std::nullopt, "C:\\a\\node.cmd"},
        {{"C:\\a\\node.com", "C:\\b\\node.exe"}, std::nullopt, "C:\\a\\node.com"},
        {{"C:\\a\\node.ps1"}, ".PS1;;.EXE", "C:\\a\\node.ps1"},
        {{"C:\\a\\node"}, std::nullopt, std::nullopt},
    };
    const std::string_view names[] = {"node"};
    for (const auto& c : cases) {
        // The second folder ends in a backslash. The expected "C:\\b\\node.cmd" has a single
        // separator there, so the lookup must not add another.
        core::MapEnvironment environment{{{"PATH", "C:\\a;C:\\b\\"}}};
        if (c.pathext) environment.set("PATHEXT", *c.pathext);
        const auto found = find_program_on_path_windows(
            names, environment, [&](const std::string& path) { return c.files.contains(path); });
        EXPECT_EQ(found, c.found) << c.files.size();
    }
    // A name with a folder in it is asked for as written and is not joined to the PATH folders.
    // The predicate accepts that one path only, so any other candidate would yield nothing.
    const std::string_view qualified[] = {"D:\\tools\\node.exe", "node"};
    EXPECT_EQ(find_program_on_path_windows(qualified, core::MapEnvironment{{{"PATH", "C:\\a"}}},
                                           [](const std::string& path) { return path == "D:\\tools\\node.exe"; }),
              "D:\\tools\\node.exe");
    // The predicate says yes to every path, so an empty answer shows that without PATH no
    // candidate is accepted.
    EXPECT_EQ(find_program_on_path_windows(names, core::MapEnvironment{}, [](const std::string&) { return true; }),
              std::nullopt);
}

TEST(PluginTemplates, NameAndFolderIgnoreTrailingSeparators) {
    // One template holds all four placeholders, so each expected string shows them side by side.
    // For "C:\\photos\\" the path keeps its final separator, while name and folder are worked out
    // without it: "photos" in "C:\\", where the root keeps its backslash.
    const std::vector<std::string> templates = {"{path}|{name}|{dir}|{pluginDir}"};
    EXPECT_EQ(expand_plugin_template(templates, "C:\\photos\\", "C:\\p", core::PathDialect::windows).front(),
              "C:\\photos\\|photos|C:\\|C:\\p");
    EXPECT_EQ(expand_plugin_template(templates, "/srv/a b.txt", "/p").front(), "/srv/a b.txt|a b.txt|/srv|/p");
}

TEST_F(PluginRunnerTest, ExitCodeOutputCapAndResultForm) {
    // The two streams are captured apart, and a nonzero exit keeps its code and its text: the
    // result says 2, with success false.
    const auto failed = run(script("fail.sh", "echo out; echo err >&2; exit 2\n"));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.exit_code, 2);
    EXPECT_EQ(failed.stdout_text, "out\n");
    EXPECT_EQ(failed.stderr_text, "err\n");
    EXPECT_EQ(failed.path, "/x");

    // The script writes 100000 bytes and 65536 are kept. Going over the cap neither blocks the
    // program nor turns its success into a failure.
    const auto big = run(script("big.sh", "head -c 100000 /dev/zero | tr '\\0' a\n"));
    EXPECT_TRUE(big.success);
    EXPECT_EQ(big.stdout_text, std::string(65536, 'a'));

    // A character cut at the cap becomes one replacement character.
    const auto cut = run(script("cut.sh", "head -c 65535 /dev/zero | tr '\\0' a; printf '\\303\\251'\n"));
    // After 65535 letters only the first of the two bytes of the last character fits under the
    // cap. The replacement character takes three bytes, so the text is 65538 bytes long: the cap
    // applies to the bytes captured, not to the text after the repair.
    EXPECT_EQ(cut.stdout_text, std::string(65535, 'a') + "\xEF\xBF\xBD");

    // The values follow the field order of the aggregate: path, success, timed out, exit code, the
    // two texts, duration. A missing exit code is written as null and not left out.
    PluginRunResult form{"/x", false, true, std::nullopt, "", "", 12};
    EXPECT_EQ(
        core::json::to_compact(form),
        R"({"path":"/x","success":false,"timedOut":true,"exitCode":null,"stdout":"","stderr":"","durationMs":12})");
}

// Reads the state from the process's stat entry in /proc, where it follows the name in
// parentheses. Empty text counts as ended.
bool process_alive(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // A zombie has ended; only its reaping is left to whoever adopted it.
    return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

// The count includes the descriptor that the directory iterator itself holds. That is the same at
// both calls, so comparing two counts is sound while one count alone is one too high.
std::size_t open_descriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(PluginRunnerTest, TimeLimitKillsTheWholeGroupAndLeavesNoFiles) {
    // Has to be taken before the run, as it is the baseline for the check that the run closed what
    // it opened.
    const std::size_t descriptors = open_descriptors();
    // The script starts a background sleep, notes its process id in the plugin folder and then
    // sleeps itself. Killing the shell alone would leave the background sleep running, and that is
    // the process checked below.
    const auto slow = run(script("slow.sh", "sleep 30 &\necho $! > \"$TERVANE_PLUGIN_DIR/child\"\nsleep 30\n"),
                          std::chrono::milliseconds(300));
    EXPECT_TRUE(slow.timed_out);
    EXPECT_FALSE(slow.success);
    EXPECT_EQ(slow.exit_code, std::nullopt);
    EXPECT_GE(slow.duration_ms, 300u);
    // Far below the 30 seconds of the sleeps, with room for a slow machine, so it shows that the
    // run ended by the limit and did not wait for the script.
    EXPECT_LT(slow.duration_ms, 5000u);
    const pid_t child = std::stoi(read_file(folder / "child"));
    // The background process may take a moment to end after the kill, so it is polled for up to
    // 100 times 10 ms, about one second.
    for (int i = 0; i < 100 && process_alive(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(process_alive(child));
    // The output files have no name in the temporary folder; once closed they are gone.
    EXPECT_EQ(open_descriptors(), descriptors);
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("tervane-output-")) << entry.path();
}

TEST_F(PluginRunnerTest, PluginsSeeOnlyTheCleanEnvironment) {
    // The env program, run without arguments, prints its environment one variable per line, so its
    // standard output is exactly what the plugin was given.
    fs::copy_file("/usr/bin/env", folder / "env");
    // The first nine entries, PATH to TMPDIR, reach the plugin; the remaining six do not.
    // TERVANE_HOME shows that sharing a prefix with the plugin's own variables is not enough to be
    // passed on.
    const std::vector<std::string> program_environment = {"PATH=/usr/bin:/bin",
                                                          "HOME=/home/u",
                                                          "USER=u",
                                                          "LOGNAME=u",
                                                          "LANG=C.UTF-8",
                                                          "LC_TIME=C",
                                                          "LC_ALL=C",
                                                          "TZ=UTC",
                                                          "TMPDIR=/tmp",
                                                          "TERVANE_TEST_SECRET_TOKEN=hidden",
                                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/x",
                                                          "TERVANE_HOME=/elsewhere",
                                                          "LD_PRELOAD=",
                                                          "PATHEXT=.EXE",
                                                          "XDG_RUNTIME_DIR=/run/user/0"};
    auto specs = plan_plugin_processes(folder, manifest, "executable", "env", {}, {"/x"});
    ASSERT_TRUE(specs);
    const auto listed = run_plugin_process(specs->front(), kPluginTimeLimit, program_environment);
    ASSERT_TRUE(listed.success) << listed.stderr_text;
    // An exact comparison, order included: the inherited variables as they were listed, then the
    // three set by the plan. Letting one more variable through makes this fail.
    EXPECT_EQ(listed.stdout_text,
              "PATH=/usr/bin:/bin\nHOME=/home/u\nUSER=u\nLOGNAME=u\nLANG=C.UTF-8\nLC_TIME=C\n"
              "LC_ALL=C\nTZ=UTC\nTMPDIR=/tmp\nTERVANE_PLUGIN_ID=p\nTERVANE_PLUGIN_DIR=" +
                  folder.string() + "\nTERVANE_PLUGIN_PERMISSIONS=filesystem:read,clipboard\n");
}

TEST_F(PluginRunnerTest, AProgramThatCannotStartIsAResult) {
    write_file(folder / "plain", "not a program");  // no execute bit
    // Planning accepts an entry without the execute bit; the failure comes at the start of the
    // process. It is reported in the result's error text with no exit code, so a caller handles it
    // like any other failed run.
    const auto failed = run("plain");
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.exit_code, std::nullopt);
    EXPECT_TRUE(failed.stderr_text.starts_with("Could not start plugin process: ")) << failed.stderr_text;
}

}  // namespace
}  // namespace tervane::power
