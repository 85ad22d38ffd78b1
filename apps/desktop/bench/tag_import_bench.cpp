// Imports a tag export document of 16 000 new tags (and one assignment each) into a fresh
// content store, beside the reference: the sqlite3 shell running the same inserts in one
// transaction on the same schema. Also times the refusal of a 200 000-tag document. Prints the
// times and the ratio of the import to the reference. Run from a release build.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/tag_transfer.hpp"
#include "tervane/testing/fail_run.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tervane::desktop;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTags = 16'000;
constexpr std::size_t kRefusedTags = 200'000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string document(std::size_t count) {
    std::string tags, assignments;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "t" + std::to_string(i);
        tags += std::string(i ? "," : "") + R"({"id":")" + id + R"(","name":"Tag )" + std::to_string(i) +
                R"(","color":"#00ff00"})";
        assignments += std::string(i ? "," : "") + R"({"identityKey":"k)" + std::to_string(i) + R"(","path":"/p/)" +
                       std::to_string(i) + R"(","tagId":")" + id + R"("})";
    }
    return R"({"version":1,"exportedAtMs":0,"tags":[)" + tags + R"(],"assignments":[)" + assignments + "]}";
}

// The same rows through the sqlite3 shell: a store opened once by the program (its schema and
// built-in tags), then one transaction of plain inserts.
double reference_pass(const fs::path& root) {
    const fs::path config = root / "reference";
    fs::create_directories(config);
    (void)open_content_store(config).value();
    std::ofstream sql(root / "reference.sql");
    sql << "BEGIN IMMEDIATE;\n";
    for (std::size_t i = 0; i < kTags; ++i) {
        sql << "INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at) VALUES ('t" << i
            << "', 'Tag " << i << "', '#00ff00', 0, " << i + 7 << ", 0);\n";
        sql << "INSERT OR REPLACE INTO file_tags (identity_key, path_key, path, tag_id, updated_at) VALUES ('k" << i
            << "', '\\p\\" << i << "', '/p/" << i << "', 't" << i << "', 0);\n";
    }
    sql << "COMMIT;\n";
    sql.close();
    const auto start = Clock::now();
    const std::string command = "sqlite3 '" + (config / "content.db").string() + "' < '" +
                                (root / "reference.sql").string() + "'";
    const int status = std::system(command.c_str());
    const double elapsed = seconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sqlite3 did not run (package sqlite3)\n");
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    return elapsed;
}

int run_bench() {
    tervane::test_support::TempDir root("tervane-tag-import-bench");
    tervane::core::AppDirectories dirs;
    dirs.config = root.path() / "config";
    fs::create_directories(dirs.config);
    auto store = open_content_store(dirs.config).value();

    std::ofstream(root.path() / "refused.json") << document(kRefusedTags);
    auto start = Clock::now();
    const auto refused = import_tags(*store, dirs, (root.path() / "refused.json").string());
    const double refusal = seconds_since(start);
    if (refused) {
        std::fprintf(stderr, "a %zu-tag document was imported\n", kRefusedTags);
        return 1;
    }

    std::ofstream(root.path() / "tags.json") << document(kTags);
    start = Clock::now();
    const auto imported = import_tags(*store, dirs, (root.path() / "tags.json").string());
    const double import = seconds_since(start);
    if (!imported || imported->assignments != kTags) {
        std::fprintf(stderr, "the %zu-tag document was not imported whole\n", kTags);
        return 1;
    }
    const double reference = reference_pass(root.path());
    std::printf("refuse %zu tags  %.3f s\nimport %zu tags  %.3f s\nsqlite3 shell     %.3f s\nimport / sqlite3 = %.2f\n",
                kRefusedTags, refusal, kTags, import, reference, import / reference);
    return 0;
}

}  // namespace

int main() {
    return tervane::test_support::run_reporting_failure("tag import benchmark", [] { return run_bench(); });
}
