// The external index connector: its answer on this host, the query rules in their order, and
// the PowerShell run through a fake program on the search path (arguments and environment seen,
// the clamped limit, output lines, failures and a child that never ends).

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/json_codec.hpp"
#include "tervane/search/external_index.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

// Writes its arguments and the two variables (each ended by a line feed) to $RECORD, then acts
// as $FAKE_MODE says.
constexpr std::string_view kFakePowerShell = R"(#!/bin/sh
{ for a in "$@"; do printf '%s\n' "$a"; done; printf 'Q=%s\nL=%s\nI=%s\n' "$TERVANE_SEARCH_QUERY" "$TERVANE_SEARCH_LIMIT" "$INHERITED"; } > "$RECORD"
case "$FAKE_MODE" in
  hits) printf '  %s  \r\n\n%s\n%s\n' "$HIT_FILE" "$HIT_FOLDER" "$HIT_FILE" ;;
  many) i=0; while [ $i -lt 300 ]; do echo "/nowhere/f$i"; i=$((i+1)); done ;;
  fail) i=0; while [ $i -lt 120 ]; do printf '\303\251rror'; i=$((i+1)); done >&2; exit 1 ;;
  hang) sleep 60 & wait ;;
esac
)";

// Puts the fake program, a five-byte file and a folder in a temporary directory for each test.
// host() picks what the program will do, and recorded() reads back what it was given.
class ExternalIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin());
        const fs::path program = bin() / "powershell.exe";
        std::ofstream(program) << kFakePowerShell;
        // The stream creates a file without execute permission, and the script cannot be started
        // until it has one.
        fs::permissions(program, fs::perms::owner_all);
        std::ofstream(hit_file()) << "12345";
        fs::create_directories(hit_folder());
    }
    fs::path bin() const { return temp_.path() / "bin"; }
    fs::path record() const { return temp_.path() / "record"; }
    fs::path hit_file() const { return temp_.path() / "hit one.txt"; }
    fs::path hit_folder() const { return temp_.path() / "hits"; }
    // Two paths are set for two readers: search_path is where the connector looks for
    // powershell.exe, and PATH in the environment lets the script find commands such as sleep.
    WindowsSearchHost host(std::string_view mode) const {
        WindowsSearchHost host;
        host.available = true;
        host.search_path = bin().string() + ":/usr/bin:/bin";
        host.environment = {
            "PATH=/usr/bin:/bin", "RECORD=" + record().string(),     "FAKE_MODE=" + std::string(mode),
            "INHERITED=yes",      "HIT_FILE=" + hit_file().string(), "HIT_FOLDER=" + hit_folder().string()};
        return host;
    }
    // The argument after -Command may itself hold line feeds and so fill several lines. Tests
    // therefore count the first arguments from the front and the three variables from the back.
    std::vector<std::string> recorded() const {
        std::ifstream in(record());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    tervane::test_support::TempDir temp_{"tervane-external-index"};
    core::ManualClock clock_{1000};
};

TEST_F(ExternalIndexTest, ThisHostListsTheConnectorAsUnavailable) {
    EXPECT_EQ(core::json::to_compact(list_external_index_connectors(WindowsSearchHost{})),
              R"([{"id":"windows-search","name":"Windows Search","available":false,)"
              R"("detail":"Optional connector that queries the Windows Search SYSTEMINDEX through ADO/COM."}])");
    // The connector is checked first, then the query, and nothing is started.
    struct Case {
        std::string_view connector;
        std::string query;
        core::ErrorCode code;
        std::string message;
    };
    // Each case breaks a later rule as well, which shows the order. The miscased name wins over
    // its empty query, and the blank query wins over the absent host. Only a good name with a good
    // query reaches the availability answer.
    const Case cases[] = {
        {"Windows-Search", "", core::ErrorCode::ProviderUnsupported,
         "External index connector 'Windows-Search' is not available on Windows."},
        {"windows-search", "  ", core::ErrorCode::InvalidInput, std::string(kEnterSearchQuery)},
        {"windows-search", "report", core::ErrorCode::ProviderUnsupported, std::string(kWindowsSearchUnavailable)},
    };
    WindowsSearchHost absent = host("hits");
    absent.available = false;
    for (const auto& c : cases) {
        auto answer = run_external_index_search(c.connector, c.query, std::nullopt, absent, clock_);
        ASSERT_FALSE(answer) << c.connector;
        EXPECT_EQ(answer.error().code, c.code) << c.connector;
        EXPECT_EQ(answer.error().message, c.message);
    }
    // The fake program creates this file in every mode, so its absence proves that no case started
    // it.
    EXPECT_FALSE(fs::exists(record()));
}

// Surrounding white space is trimmed before the length is checked, so 200 letters with blanks and
// a tab around them pass. The limit counts bytes: 67 euro signs are only 67 characters but 67 x 3
// = 201 bytes. Control characters inside the query are refused, U+0085 in its two-byte form
// included, while both kinds of quotes are allowed.
TEST(ExternalIndexQuery, LengthAndControlCharacters) {
    struct Case {
        std::string query;
        bool accepted;
    };
    const Case cases[] = {
        {std::string(200, 'a'), true},
        {"  " + std::string(200, 'a') + "\t ", true},
        {std::string(201, 'a'), false},
        {[] {
             std::string text;
             for (int i = 0; i < 67; ++i) text += "\xE2\x82\xAC";  // 201 bytes
             return text;
         }(),
         false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\x7F", false},
        {"a\xC2\x85z", false},  // U+0085
        {"it's \"quoted\"", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(checked_external_query(c.query).has_value(), c.accepted) << c.query;
}

TEST_F(ExternalIndexTest, RunsTheProgramWithTheQueryAndTheClampedLimit) {
    // No limit is given here, so the default of 50 is what the program must see.
    const auto answer = run_windows_search_query("  it's  ", std::nullopt, host("hits"), clock_);
    ASSERT_TRUE(answer) << answer.error().message;
    const auto lines = recorded();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "-NoProfile");
    EXPECT_EQ(lines[1], "-NonInteractive");
    EXPECT_EQ(lines[2], "-Command");
    // The query arrives trimmed and with its quote intact, because it travels in an environment
    // variable and needs no quoting for the command text.
    EXPECT_EQ(lines[lines.size() - 3], "Q=it's");
    EXPECT_EQ(lines[lines.size() - 2], "L=50");
    EXPECT_EQ(lines.back(), "I=yes");
    EXPECT_EQ(answer->connector, "windows-search");
    EXPECT_EQ(answer->query, "it's");
    EXPECT_TRUE(answer->warnings.empty());
    // The first output line has blanks and a carriage return around the path and an empty line
    // after it; the path is trimmed and the empty line skipped. The repeated file stays as a
    // second item, in output order. The size is the file's five bytes, and a folder has none.
    EXPECT_EQ(answer->items, (std::vector<ExternalIndexItem>{{hit_file().string(), "hit one.txt", 5},
                                                             {hit_folder().string(), "hits", std::nullopt},
                                                             {hit_file().string(), "hit one.txt", 5}}));
    // An absent size is left out of the JSON instead of being written as null.
    EXPECT_EQ(core::json::to_compact(answer->items[1]), R"({"path":")" + hit_folder().string() + R"(","name":"hits"})");

    struct Case {
        std::optional<std::uint64_t> limit;
        std::string variable;
        std::size_t items;
    };
    // The limit is held between 1 and 200. The fake prints 300 lines whatever it is told, so the
    // item count shows that the connector itself stops at the limit.
    const Case cases[] = {{0, "L=1", 1}, {1000, "L=200", 200}, {7, "L=7", 7}};
    for (const auto& c : cases) {
        const auto many = run_windows_search_query("q", c.limit, host("many"), clock_);
        ASSERT_TRUE(many);
        // The script overwrites the record at each run, so this reads the variables of the latest
        // case.
        EXPECT_EQ(recorded()[recorded().size() - 2], c.variable);
        EXPECT_EQ(many->items.size(), c.items);
        // The path does not exist, yet it is still listed, just without a size.
        EXPECT_FALSE(many->items[0].size);
    }
}

TEST_F(ExternalIndexTest, FailuresAnswerWithoutResults) {
    auto failed = run_windows_search_query("q", 5, host("fail"), clock_);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::ProviderUnsupported);
    EXPECT_EQ(failed.error().message, kWindowsSearchUnavailable);
    ASSERT_TRUE(failed.error().detail);
    std::string expected;
    // The program writes the five-character word 120 times, 600 characters, and 500 are kept.
    // Counting bytes would give a shorter text, as each word takes six.
    for (int i = 0; i < 100; ++i) expected += "\xC3\xA9rror";  // 500 characters, 600 bytes
    EXPECT_EQ(*failed.error().detail, expected);

    WindowsSearchHost hung = host("hang");
    // The script waits on a sleep of 60 seconds in a child of its own. An answer within 20 seconds
    // shows that the connector neither waits for the script nor for that child.
    hung.time_limit = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    failed = run_windows_search_query("q", 5, hung, clock_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::ProviderUnsupported);

    WindowsSearchHost missing = host("hits");
    // This directory is never created, so the program cannot be found. Failing to start is an
    // internal error, unlike a program that starts and then fails.
    missing.search_path = (temp_.path() / "empty").string();
    failed = run_windows_search_query("q", 5, missing, clock_);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(failed.error().message, kPowerShellStartFailed);
}

}  // namespace
}  // namespace tervane::search
