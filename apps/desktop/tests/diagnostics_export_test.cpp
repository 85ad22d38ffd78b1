// The diagnostics archive read back with the system's ZIP tools: its entries in order, their
// method and date, the 4 MiB cut, redaction on and off, and no archive after a failed write.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/diagnostics_export.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/process_runner.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// Appears in the archive's file name and as `generatedAtMs`, so both can be compared as fixed
// text.
constexpr std::int64_t kNow = 1'767'000'000'123;
// Put into this process's environment by the fixture, then searched for in the archive to show
// that environment values do not end up there.
constexpr std::string_view kSecret = "tervane-secret-marker-8121";

// Fills the logs folder with eight items, of which five belong in the archive. The other three are
// a folder with a log's name, a text file that is no log, and a name that is not valid Unicode.
class DiagnosticsExport : public testing::StoreTest {
protected:
    DiagnosticsExport() {
        dirs_ = {root() / "config", root() / "data", root() / "cache", root() / "logs", false};
        // A folder whose name ends like a log. The call also creates the logs folder itself, which
        // the files written next need.
        fs::create_directories(dirs_.logs / "old.log");
        // The later day is written first although the archive must list it second. Its line holds
        // a path, which the redaction test expects to shrink to the file name.
        testing::write_file(dirs_.logs / "tervane.log.2026-01-31", "opened /home/alice/Private/report.txt\n");
        testing::write_file(dirs_.logs / "tervane.log.2026-01-30", "day one\n");
        testing::write_file(dirs_.logs / "panic.log", "panic\n");
        testing::write_file(dirs_.logs / "ui-errors.log", "=== UI ERROR 1 ===\n");
        testing::write_file(dirs_.logs / "notes.txt", "not a log");
        testing::write_file(dirs_.logs / "bad\xff.log", "not unicode");
        // 5 MiB of `b` with one `X` at the index equal to the limit, which is the first byte past
        // the cut. Keeping a single byte too many would therefore bring the `X` into the archive.
        std::string big(5u << 20, 'b');
        big[kDiagnosticsLogMaxBytes] = 'X';
        testing::write_file(dirs_.logs / "big.log", big);
        ::setenv("TERVANE_DIAGNOSTICS_MARKER", std::string(kSecret).c_str(), 1);
    }
    ~DiagnosticsExport() override { ::unsetenv("TERVANE_DIAGNOSTICS_MARKER"); }

    // Builds a store around the given settings for each export, so a test can export twice with
    // different settings over the same folders and clock.
    core::Result<DiagnosticsExportResult> run(const Settings& settings) {
        const SettingsStore store(dirs_.config, settings, false);
        return export_diagnostics_command(dirs_, store, clock_);
    }
    // Runs a ZIP tool and returns its standard output. `LC_ALL=C` keeps the messages untranslated,
    // which the searches for fixed English phrases depend on. A failed run is recorded as a test
    // failure, and the caller still gets a string.
    static std::string tool(std::vector<std::string> arguments) {
        core::ProcessSpec spec;
        spec.arguments = std::move(arguments);
        spec.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
        auto run = core::run_process(spec);
        EXPECT_TRUE(run && run->succeeded()) << (run ? run->standard_error + run->standard_output : "not started");
        return run ? run->standard_output : std::string();
    }
    // `unzip -p` writes only the entry's bytes, with no names or headers, so the result can be
    // compared exactly.
    static std::string entry(const std::string& archive, const std::string& name) {
        return tool({"unzip", "-p", archive, name});
    }

    core::AppDirectories dirs_;
    core::ManualClock clock_{kNow};
};

TEST_F(DiagnosticsExport, ArchivesVersionsSettingsAndLogsInNameOrder) {
    Settings settings;
    settings.updates.repository = "o/n";
    settings.preview.libreoffice_path = "/opt/office/soffice";
    const auto exported = run(settings);
    ASSERT_TRUE(exported) << exported.error().message;
    const std::string archive = exported->path;
    EXPECT_EQ(archive, (dirs_.data / "diagnostics" / "tervane-diagnostics-1767000000123.zip").string());
    // Two records, `versions.json` and `settings.json`, plus five logs.
    EXPECT_EQ(exported->files, 7u);
    EXPECT_EQ(exported->bytes, fs::file_size(archive));

    EXPECT_NE(tool({"unzip", "-t", archive}).find("No errors detected"), std::string::npos);
    // `bsdtar` lists entries in the order they are stored, so this one comparison checks both the
    // order and that nothing else got in.
    EXPECT_EQ(tool({"bsdtar", "-tf", archive}),
              "versions.json\nsettings.json\nlogs/big.log\nlogs/panic.log\nlogs/tervane.log.2026-01-30\n"
              "logs/tervane.log.2026-01-31\nlogs/ui-errors.log\n");
    const std::string details = tool({"zipinfo", "-v", archive});
    std::size_t deflated = 0, dated = 0;
    // The label `compression method:` is 19 characters long, so the comparison starts at the first
    // non-blank after it. The `++at` moves off the current match, without which the search would
    // find it again forever.
    for (std::size_t at = 0; (at = details.find("compression method:", at)) != std::string::npos; ++at)
        deflated += details.compare(details.find_first_not_of(' ', at + 19), 8, "deflated") == 0 ? 1 : 0;
    // The first moment a ZIP date can express. Seven matches mean that no entry carries the time
    // of its log file or of the export.
    for (std::size_t at = 0; (at = details.find("1980 Jan 1 00:00:00", at)) != std::string::npos; ++at) ++dated;
    EXPECT_EQ(deflated, 7u) << details;
    EXPECT_EQ(dated, 7u) << details;

    const std::string versions = entry(archive, "versions.json");
    // Compared as text because parsing would hide the key order and the indentation. The end check
    // also rules out a line break after the closing brace.
    EXPECT_TRUE(versions.starts_with("{\n  \"appName\": \"Tervane\",\n  \"appVersion\": \"1.3.2\",")) << versions;
    EXPECT_TRUE(versions.ends_with("\n  \"generatedAtMs\": 1767000000123\n}")) << versions;
    const json::Value parsed = json::parse(versions).value();
    EXPECT_EQ(parsed["githubRepository"], "o/n");
    EXPECT_EQ(parsed["os"], "linux");
    EXPECT_EQ(entry(archive, "settings.json"), write_settings_pretty(settings));
    const std::string big = entry(archive, "logs/big.log");
    EXPECT_EQ(big.size(), kDiagnosticsLogMaxBytes);
    EXPECT_EQ(big.find('X'), std::string::npos);
    EXPECT_EQ(entry(archive, "logs/tervane.log.2026-01-31"), "opened /home/alice/Private/report.txt\n");
    // Without an entry name `unzip -p` writes out all entries, so one search covers the records
    // and the logs together.
    EXPECT_EQ(tool({"unzip", "-p", archive}).find(kSecret), std::string::npos);
}

// Three outcomes are told apart: a blank path becomes empty, a set path becomes the placeholder,
// and a list keeps its length with each item replaced. In logs the folder part goes and the file
// name stays.
TEST_F(DiagnosticsExport, RedactionHidesThePathSettingsAndThePathsInLogs) {
    Settings settings;
    settings.advanced.redact_paths = true;
    settings.preview.libreoffice_path = "   ";
    settings.integrations.terminal_override = "/usr/bin/xterm";
    settings.search.indexed_locations = {"/home/alice", "/srv", "/mnt/x"};
    const auto exported = run(settings);
    ASSERT_TRUE(exported) << exported.error().message;
    const json::Value written = json::parse(entry(exported->path, "settings.json")).value();
    EXPECT_EQ(written["preview"]["libreofficePath"], "");
    EXPECT_EQ(written["integrations"]["terminalOverride"], "<redacted>");
    EXPECT_EQ(written["search"]["indexedLocations"],
              json::parse(R"(["<redacted>","<redacted>","<redacted>"])").value());
    EXPECT_EQ(entry(exported->path, "logs/tervane.log.2026-01-31"), "opened report.txt\n");

    // Calls the redaction step directly, without an archive. An empty list must stay empty rather
    // than gain a placeholder.
    Settings empty_list;
    empty_list.advanced.redact_paths = true;
    EXPECT_TRUE(diagnostics_settings(empty_list).search.indexed_locations.empty());
}

TEST_F(DiagnosticsExport, WithoutALogsFolderOnlyTheRecordsAndAFailedWriteLeavesNothing) {
    fs::remove_all(dirs_.logs);
    const auto bare = run(Settings{});
    ASSERT_TRUE(bare) << bare.error().message;
    EXPECT_EQ(bare->files, 2u);
    // The test removed this folder, so the export must have made it again.
    EXPECT_TRUE(fs::is_directory(dirs_.logs));

    // The archive's own name is taken by a folder, so the writer cannot put the archive there.
    clock_.advance_ms(1);
    // The clock has moved on by 1 ms, so this name ends in 124 and the second export does not meet
    // the first archive, which ends in 123.
    const fs::path taken = dirs_.data / "diagnostics" / "tervane-diagnostics-1767000000124.zip";
    // The inner folder keeps the taken name from being an empty directory, which a plain remove
    // could clear out of the way.
    fs::create_directories(taken / "inside");
    const auto failed = run(Settings{});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().location, taken.string());
    // A temporary file left behind by the failed write would show up as a third name. The names
    // are sorted because directory iteration has no fixed order.
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(dirs_.data / "diagnostics")) left.push_back(item.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"tervane-diagnostics-1767000000123.zip",
                                              "tervane-diagnostics-1767000000124.zip"}));
    EXPECT_TRUE(fs::is_directory(taken));
}

}  // namespace
}  // namespace tervane::desktop
