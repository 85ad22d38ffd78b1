// The preview commands as the page calls them: through tervane-invoke for validation, caching
// across calls and restarts and the cache figures, and through the dispatcher for a cancel that
// arrives while a document is being built (its handlers held at a gate).

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatch/task_pools.hpp"
#include "dispatched_answer.hpp"
#include "preview/preview_sources.hpp"
#include "running_invoke.hpp"
#include "settings/settings_store.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/preview/office_preview.hpp"
#include "tervane/preview/preview_request.hpp"
#include "tervane/testing/pdf_fixture.hpp"
#include "tervane/testing/png_fixture.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Runs the tool with its home and cache folders under the test's root. Two runs started with the
// same pair share the disk cache, which is how a restart is tested, and nothing from the user's
// own cache can enter the figures.
class PreviewInvoke : public testing::StoreTest {
protected:
    static json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return testing::answered_call(tool, command, args);
    }
    // Returns the whole answer, so a test can look at either resolve or reject.
    json::Value preview(RunningInvoke& tool, const std::string& id, const std::string& path) {
        return call(tool, "get_preview", json::Value{{"requestId", id}, {"path", path}});
    }
    // The exact byte counts in CacheFiguresAndClear depend on this: the thumbnails folder is
    // looked up below this cache home.
    std::vector<std::string> environment() const { return {"XDG_CACHE_HOME=" + (root() / "xdg").string()}; }
    fs::path home() const { return root() / "home"; }
};

TEST_F(PreviewInvoke, ValidationAndCancelOfAnUnknownId) {
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    // An id of blanks alone counts as empty, and so does the path of a space and a tab below.
    const json::Value no_id = preview(tool, "  ", "/tmp");
    EXPECT_EQ(no_id["reject"]["code"], "INVALID_INPUT");
    EXPECT_EQ(no_id["reject"]["message"], "Request id is empty.");
    const json::Value no_path = preview(tool, "r1", " \t");
    EXPECT_EQ(no_path["reject"]["message"], "Preview path is empty.");
    // Cancelling an unknown or empty id is no error: it resolves to false, since there was nothing
    // to stop.
    EXPECT_EQ(call(tool, "cancel_preview", json::Value{{"requestId", "nobody"}})["resolve"], false);
    EXPECT_EQ(call(tool, "cancel_preview", json::Value{{"requestId", ""}})["resolve"], false);
}

TEST_F(PreviewInvoke, CachesAcrossCallsAndRestarts) {
    const fs::path file = root() / "notes.txt";
    {
        RunningInvoke tool(home(), environment());
        ASSERT_TRUE(tool.started());
        const json::Value missing = preview(tool, "r1", file.string());
        // A missing file is a normal answer with a status, not a reject.
        EXPECT_EQ(missing["resolve"]["status"], "notFound") << json::to_compact(missing);
        EXPECT_EQ(missing["resolve"]["message"], "The item could not be opened for preview.");
        // The notFound document is cached as well, so asking again is a hit.
        EXPECT_EQ(preview(tool, "r2", file.string())["resolve"]["cacheHit"], true);
        std::ofstream(file) << "line one\nline two\n";
        // Creating the file must make the cached notFound stale. Were the cache keyed by path
        // alone, this would still say notFound.
        const json::Value built = preview(tool, "r3", file.string());
        EXPECT_EQ(built["resolve"]["status"], "ready");
        EXPECT_EQ(built["resolve"]["cacheHit"], false);
        EXPECT_EQ(built["resolve"]["content"]["lineCount"], 2);
        EXPECT_EQ(preview(tool, "r4", file.string())["resolve"]["cacheHit"], true);
        const json::Value archive = preview(tool, "r5", "archive-entry:zz|yy");
        EXPECT_EQ(archive["resolve"]["status"], "notFound") << json::to_compact(archive);
    }
    // A new process starts with no documents in memory, so a hit here has to come from disk.
    RunningInvoke again(home(), environment());
    ASSERT_TRUE(again.started());
    const json::Value from_disk = preview(again, "r6", file.string());
    EXPECT_EQ(from_disk["resolve"]["cacheHit"], true) << json::to_compact(from_disk);
    EXPECT_EQ(from_disk["resolve"]["content"]["text"], "line one\nline two\n");
}

TEST_F(PreviewInvoke, CacheFiguresAndClear) {
    const fs::path normal = root() / "xdg" / "thumbnails" / "normal";
    // The fail folder is outside the accounting: its 3 bytes appear in no figure, and the clear
    // below must leave the file in place.
    const fs::path fail = root() / "xdg" / "thumbnails" / "fail" / "other";
    fs::create_directories(normal);
    fs::create_directories(fail);
    std::ofstream(normal / "a.png") << "12345";
    std::ofstream(fail / "b.png") << "123";
    std::ofstream(root() / "a.txt") << "abc";
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value built = preview(tool, "r1", (root() / "a.txt").string());
    // A cached document's size is that of its compact JSON, so the expected figures are derived
    // from the answer itself rather than fixed here.
    const std::string document = json::to_compact(built["resolve"]);
    // Sent by hand instead of through call, because the raw line is compared as text and so the
    // order of the fields is checked too.
    tool.send(R"({"command":"get_preview_cache_info","args":{}})");
    const auto info = tool.line_where(is_answer);
    ASSERT_TRUE(info);
    const std::string size = std::to_string(document.size());
    // The total adds the disk figures only. With a document of 300 bytes, previewBytes and
    // memoryBytes would both be 300, but totalBytes would be 305: the document once, plus the 5
    // bytes of a.png.
    EXPECT_EQ(*info, R"({"resolve":{"thumbnailBytes":5,"thumbnailFiles":1,"previewBytes":)" + size +
                         R"(,"previewEntries":1,"memoryEntries":1,"memoryBytes":)" + size +
                         R"(,"memoryCapBytes":33554432,"totalBytes":)" + std::to_string(document.size() + 5) +
                         R"(,"limitBytes":536870912}})");
    const json::Value cleared = call(tool, "clear_preview_cache", json::Value::object());
    // The two files are the thumbnail and the stored document; the copy in memory is dropped
    // without being counted.
    EXPECT_EQ(cleared["resolve"], (json::Value{{"removedBytes", document.size() + 5}, {"removedFiles", 2}}));
    EXPECT_TRUE(fs::exists(fail / "b.png"));
    const json::Value empty = call(tool, "clear_preview_cache", json::Value::object());
    EXPECT_EQ(json::to_compact(empty["resolve"]), R"({"removedBytes":0,"removedFiles":0})");
    EXPECT_EQ(call(tool, "get_preview_cache_info", json::Value::object())["resolve"]["memoryEntries"], 0);
}

// The page's path of an entry at the top of an archive file.
std::string entry_path(const fs::path& archive, std::string_view inner) {
    // The location is the archive's path closed by a 0x1F byte. The cancelled extraction test
    // below builds the same form by hand for the opener.
    return archive::archive_entry_id(archive.native() + "\x1F", inner);
}

// Files of each kind the handlers read from bytes, and the three archive formats holding them.
struct ArchivedFiles {
    fs::path folder;
    std::vector<std::pair<std::string, std::string>> files;
    // Holds only the archives that were really made, so it can be shorter than three when a tool
    // is missing or fails.
    std::vector<fs::path> archives;
};

// The loose files are written first, because 7z and tar read them from the folder, while the zip
// is built from the bytes in memory. For the two made by tools, the path is added first and taken
// off again if the tool fails.
ArchivedFiles archived_files(const fs::path& root) {
    ArchivedFiles made{root / "content",
                       {{"notes.txt", "line one\nline two\n"},
                        {"pic.png", test_support::solid_png(40, 30, 0xff0000ffu)},
                        {"doc.pdf", test_support::text_pdf(2)}},
                       {}};
    std::vector<std::string> names;
    names.reserve(made.files.size());
    for (const auto& [name, bytes] : made.files) {
        test_support::write_file(made.folder / name, bytes);
        names.push_back(name);
    }
    made.archives.push_back(root / "a.zip");
    std::vector<metadata::testing::ZipEntryFixture> zip;
    zip.reserve(made.files.size());
    for (const auto& [name, bytes] : made.files) zip.push_back({.name = name, .content = bytes});
    test_support::write_file(made.archives.back(), metadata::testing::zip_file(zip));
    made.archives.push_back(root / "b.7z");
    if (!test_support::seven_zip_add(made.archives.back(), made.folder, {}, names)) made.archives.pop_back();
    made.archives.push_back(root / "c.tar.gz");
    core::ProcessSpec tar;
    // -C makes tar enter the folder before it reads the names, so the entries are stored as plain
    // names such as notes.txt, which is what entry_path asks for.
    tar.arguments = {"tar", "-czf", made.archives.back().native(), "-C", made.folder.native()};
    tar.arguments.insert(tar.arguments.end(), names.begin(), names.end());
    tar.environment = {"PATH=/usr/bin:/bin"};
    if (const auto ran = core::run_process(tar); !ran || !ran->succeeded()) made.archives.pop_back();
    return made;
}

TEST_F(PreviewInvoke, ArchiveEntriesPreviewAsTheFilesTheyHold) {
    const ArchivedFiles made = archived_files(root());
    // Without this check a missing tool would quietly drop a format from the loop below.
    ASSERT_EQ(made.archives.size(), 3u) << "7zz and tar make the fixtures";
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    int id = 0;
    for (const auto& [name, bytes] : made.files) {
        // The loose file's preview is the reference that each archive's copy of it is compared
        // with.
        const json::Value outside = preview(tool, "r" + std::to_string(++id), (made.folder / name).string())["resolve"];
        ASSERT_EQ(outside["status"], "ready") << json::to_compact(outside);
        for (const auto& archive : made.archives) {
            const json::Value answer = preview(tool, "r" + std::to_string(++id), entry_path(archive, name));
            SCOPED_TRACE(archive.filename().string() + " " + name);
            ASSERT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
            const json::Value& inside = answer["resolve"];
            EXPECT_EQ(inside["status"], "ready") << json::to_compact(answer);
            EXPECT_EQ(inside["name"], name);
            // A missing key reads as null on both sides, so a field that neither document has
            // compares equal, while one that only one of them has fails.
            for (const char* key : {"kind", "size", "mime", "content"})
                EXPECT_EQ(inside.value(key, json::Value()), outside.value(key, json::Value())) << key;
        }
    }
}

TEST_F(PreviewInvoke, AnArchiveEntryOverTheLimitIsTooLargeAndNotExtracted) {
    // Stored, so that its ratio is no bomb's: only its size is over the limit.
    const fs::path zip = root() / "huge.zip";
    core::ProcessSpec make;
    constexpr std::string_view kWriter = R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z, z.open('huge.txt', 'w') as f:
    for _ in range(int(sys.argv[2])): f.write(bytes(1 << 20))
)";
    // The writer adds 1 MiB blocks, and the division rounds down, so one block more is over the
    // limit in any case. A limit of 10 MiB would give 11 blocks.
    make.arguments = {"python3", "-c", std::string(kWriter), zip.native(),
                      std::to_string(preview::kArchiveEntryPreviewLimit / (1 << 20) + 1)};
    make.environment = {"PATH=/usr/bin:/bin"};
    const auto made = core::run_process(make);
    ASSERT_TRUE(made && made->succeeded());
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value answer = preview(tool, "r1", entry_path(zip, "huge.txt"));
    ASSERT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
    EXPECT_EQ(answer["resolve"]["status"], "tooLarge") << json::to_compact(answer);
    EXPECT_EQ(answer["resolve"]["name"], "huge.txt");
    EXPECT_EQ(answer["resolve"]["message"], "This archive entry is too large to preview.");
    // An entry that isn't in the archive is rejected, unlike the oversized one, which resolves
    // with a status.
    const json::Value missing = preview(tool, "r2", entry_path(zip, "absent.txt"));
    EXPECT_EQ(missing["reject"]["code"], "NOT_FOUND") << json::to_compact(missing);
    const fs::path session = call(tool, "archive_temp_root", json::Value::object())["resolve"].get<std::string>();
    // Walks the whole session folder, so a leftover folder fails the test as well as a leftover
    // file. Only the session's lock file may be there.
    for (const auto& item : fs::recursive_directory_iterator(session))
        if (item.path().filename() != ".tervane-session.lock") ADD_FAILURE() << "extracted: " << item.path();
}

// A cancel that lands while the entry is written stops it with the cancel, and leaves neither
// the entry's file nor its folder.
TEST_F(PreviewInvoke, ACancelledEntryExtractionLeavesNoFile) {
    const fs::path zip = root() / "a.zip";
    test_support::write_file(zip,
                             metadata::testing::zip_file({{.name = "big.txt", .content = std::string(1 << 20, 'a')}}));
    archive::ArchiveService service(root() / "session", std::nullopt);
    const auto opener = archive_entry_opener(service);
    const preview::ArchiveEntryPath entry{zip.native() + "\x1F", "big.txt"};
    // The flag is set before the opener runs, so the result doesn't depend on timing.
    const std::atomic<bool> cancelled{true};
    const auto stopped = opener(entry, preview::kArchiveEntryPreviewLimit, cancelled);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, core::ErrorCode::Cancelled);
    // The session folder may not have been created at all, which is fine too; the check is needed
    // because iterating a missing folder throws.
    if (fs::exists(root() / "session"))
        for (const auto& item : fs::recursive_directory_iterator(root() / "session")) ADD_FAILURE() << item.path();
    // The same opener and entry with the flag clear must now work, which shows that the cancelled
    // attempt left nothing in the way. The full 1 MiB has to arrive.
    const std::atomic<bool> running{false};
    const auto opened = opener(entry, preview::kArchiveEntryPreviewLimit, running);
    // Both layers are checked, the result and the pointer-like value inside it, before **opened
    // reaches the path.
    ASSERT_TRUE(opened && *opened) << (opened ? "" : opened.error().message);
    EXPECT_EQ(fs::file_size(**opened), 1u << 20);
}

// A fake office suite named soffice: `body` runs with the output folder as $7.
fs::path write_office_suite(const fs::path& folder, const std::string& body) {
    fs::create_directories(folder);
    const fs::path script = folder / "soffice";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    // A file written through a stream isn't executable, and the suite has to be started as a
    // program.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The least the built-in reader needs to give one section. Its text tells the tests below that the
// built-in reader, and not the suite, made the answer.
const std::string kDocx = metadata::testing::zip_file({{"word/document.xml", "<w:p><w:t>Built-in text</w:t></w:p>"}});

TEST_F(PreviewInvoke, OfficeSuiteFailingOrConverting) {
    const fs::path docx = root() / "a.docx";
    std::ofstream(docx, std::ios::binary) << kDocx;
    RunningInvoke tool(home(), environment());
    ASSERT_TRUE(tool.started());
    // Reads the current settings, changes two fields and sends the whole object back, so the other
    // settings keep their values.
    auto use_suite = [&](const fs::path& script) {
        json::Value settings = call(tool, "get_settings", json::Value::object())["resolve"];
        settings["preview"]["officeLibreofficeAdapter"] = true;
        settings["preview"]["libreofficePath"] = script.string();
        ASSERT_TRUE(call(tool, "update_settings", {{"settings", settings}}).contains("resolve"));
    };
    // The script leaves a PDF behind and still exits with 1, so the exit status must decide: the
    // file alone may not count as a conversion, and the built-in reader answers instead. printf
    // turns %% into a single %.
    use_suite(write_office_suite(root() / "failing", R"(printf '%%PDF-1.7' > "$7/a.pdf"; exit 1)"));
    const json::Value built_in = preview(tool, "r1", docx.string())["resolve"];
    EXPECT_EQ(built_in["content"]["type"], "office") << json::to_compact(built_in);
    EXPECT_EQ(built_in["content"]["sections"][0]["text"], "Built-in text");

    use_suite(write_office_suite(root() / "converting", R"(printf '%%PDF-1.7 converted' > "$7/a.pdf")"));
    // The docx hasn't changed since r1, so this is a PDF only if the earlier built-in document
    // isn't served again after the suite has changed.
    const json::Value converted = preview(tool, "r2", docx.string())["resolve"];
    EXPECT_EQ(converted["status"], "ready") << json::to_compact(converted);
    EXPECT_EQ(converted["content"]["type"], "pdf");
    // "%PDF-1.7 converted" is 8 + 1 + 9 = 18 bytes, so the suite's output is passed on whole.
    EXPECT_EQ(converted["content"]["byteLength"], 18);
    EXPECT_EQ(converted["content"]["encrypted"], false);
}

// The invoke tool answers one line before it reads the next, so the cancel that must land
// during a build is sent through the dispatcher itself.
class DispatchedPreview : public testing::StoreTest {
protected:
    // Fills the state with real stores under the test's root, but adds no preview sources: a
    // derived fixture must install them before the first get_preview.
    DispatchedPreview() {
        fs::create_directories(root() / "config");
        state_.settings = std::make_shared<SettingsStore>(root() / "config", default_settings(), true);
        state_.preview_cache = std::make_shared<preview::PreviewCache>(root() / "cache" / "previews", root() / "undo");
        state_.thumbnail_cache = std::make_shared<ThumbnailCache>();
        state_.icon_cache = std::make_shared<IconCache>();
        state_.archive = std::make_shared<archive::ArchiveService>(root() / "archive-session", std::nullopt);
    }
    // Members are destroyed in reverse order, so the dispatcher and the main loop would go before
    // the pools. Stopping the pools here first keeps a running task from using them after they are
    // gone.
    ~DispatchedPreview() override { pools_.stop(std::chrono::seconds(10)); }
    void install(std::shared_ptr<PreviewSourcesService> service) { state_.services.add(std::move(service)); }
    // Sends get_preview and answers its future; a cancel may follow while it runs.
    std::future<Answer> start_preview(const std::string& args) {
        // A promise can't be copied and the callback outlives this function, so the two share it
        // through a pointer. The callback must run just once, since setting the value twice
        // throws.
        auto answered = std::make_shared<std::promise<Answer>>();
        auto answer = answered->get_future();
        dispatcher_.dispatch(CommandCall{"get_preview", CallArguments{json::parse(args).value()}, std::nullopt, nullptr,
                                         [answered](Answer a) { answered->set_value(std::move(a)); }});
        return answer;
    }
    // Until the build runs the id may not be registered yet.
    bool cancel(const std::string& id) {
        // Tries up to 500 times, 10 ms apart, so about 5 seconds pass before it gives up. An
        // answer of true means that a running request was found.
        for (int i = 0; i < 500; ++i) {
            if (testing::dispatched_answer(dispatcher_, "cancel_preview", R"({"requestId":")" + id + "\"}").json ==
                "true")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    AppState state_{core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true}};
    EventHub events_;
    TaskPools pools_{2, 2};
    MainLoopThread main_loop_;
    // Declared last because it is built from the members above, which must already exist and must
    // outlive it.
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
};

// Makes the moment of the cancel certain: a build can be held open until the test creates the gate
// file.
class PreviewCancel : public DispatchedPreview {
protected:
    PreviewCancel() {
        // Every handler waits until the gate file exists, so the cancel lands during the build.
        auto service = std::make_shared<PreviewSourcesService>(preview_sources_service(core::MapEnvironment{}));
        // Each handler is replaced by one that waits and then calls the old one. The lambda copies
        // the old handler while it is being created, before the assignment overwrites it, so the
        // wrapper doesn't end up calling itself.
        for (auto& [kind, handler] : service->sources.handlers)
            handler = [gate = gate(), inner = handler](preview::HandlerCall call) {
                // Gives up after 1000 waits of 10 ms, about 10 seconds, so a test that fails
                // before opening the gate doesn't hold a worker for good.
                for (int i = 0; i < 1000 && !fs::exists(gate); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return inner(std::move(call));
            };
        install(std::move(service));
    }
    fs::path gate() const { return root() / "gate"; }
};

TEST_F(PreviewCancel, ADocumentBuiltWhileCancelledIsNeverCached) {
    const fs::path file = root() / "a.txt";
    std::ofstream(file) << "abc";
    const std::string args = json::to_compact(json::Value{{"requestId", "slot-1"}, {"path", file.string()}});
    auto first = start_preview(args);
    EXPECT_TRUE(cancel("slot-1"));
    // Opened only after the cancel was accepted. The handler then builds a complete document, and
    // the test shows that it is still answered as cancelled and kept out of the cache.
    std::ofstream(gate()) << "";
    // get would block without end if the answer never came, so the bounded wait has to pass first.
    ASSERT_EQ(first.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const json::Value document = json::parse(first.get().json).value();
    EXPECT_EQ(document["status"], "cancelled") << json::to_compact(document);
    EXPECT_EQ(document["message"], "Preview was cancelled.");
    EXPECT_EQ(state_.preview_cache->memory_figures().entries, 0u);

    // The gate file still exists, so this build isn't held up. The same request id works again,
    // and a miss shows that the first document wasn't stored.
    const json::Value rebuilt = json::parse(testing::dispatched_answer(dispatcher_, "get_preview", args).json).value();
    EXPECT_EQ(rebuilt["status"], "ready");
    EXPECT_EQ(rebuilt["cacheHit"], false);
    // A finished request gives up its id, so there is nothing left to cancel.
    EXPECT_EQ(testing::dispatched_answer(dispatcher_, "cancel_preview", R"({"requestId":"slot-1"})").json, "false");
}

// An office suite that hangs: killed at the time limit (shortened here) or at once by a cancel,
// leaving no process and no conversion folder, and the next request converts again.
class OfficeSuiteHang : public DispatchedPreview {
protected:
    static Settings with_suite(const fs::path& script) {
        Settings settings = default_settings();
        settings.preview.office_libreoffice_adapter = true;
        settings.preview.libreoffice_path = script.string();
        return settings;
    }
    OfficeSuiteHang() {
        // Each run appends its shell's pid to a file beside the script, then sleeps far longer
        // than any limit in the test. The file thus tells both how many runs there were and which
        // processes to look for.
        const fs::path suite = write_office_suite(root() / "bin", R"(echo $$ >> "$(dirname "$0")/pids"; sleep 30)");
        // Replaces the store made by the base constructor, so the suite is in use from the first
        // request.
        state_.settings = std::make_shared<SettingsStore>(root() / "config", with_suite(suite), true);
        auto service = std::make_shared<PreviewSourcesService>(preview_sources_service(core::MapEnvironment{}));
        // Only the office handler is swapped, to pass a limit of 500 ms. It hands on the cancel
        // flag, without which a cancel couldn't reach the running suite.
        service->sources.handlers["office"] = [](preview::HandlerCall call) {
            return preview::preview_office_document(std::move(call.base), call.path, call.options, call.cancelled,
                                                    std::chrono::milliseconds(500));
        };
        install(std::move(service));
        std::ofstream(docx(), std::ios::binary) << kDocx;
    }
    fs::path docx() const { return root() / "a.docx"; }
    // If the file doesn't exist yet the first read fails and the list is empty, so this can be
    // polled before the suite has started.
    std::vector<pid_t> suite_pids() const {
        std::ifstream in(root() / "bin" / "pids");
        std::vector<pid_t> pids;
        for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
        return pids;
    }
    // The temporary folder is shared with other processes, so only names with this process's pid
    // count. The closing dash matters: pid 123 gives "tervane-preview-lo-123-", which doesn't
    // match a folder of pid 1234.
    static int conversion_folders() {
        const std::string prefix = "tervane-preview-lo-" + std::to_string(::getpid()) + "-";
        int count = 0;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().native().starts_with(prefix)) ++count;
        return count;
    }
};

TEST_F(OfficeSuiteHang, KilledAtTheLimitOrByACancel) {
    const std::string args = json::to_compact(json::Value{{"requestId", "slot-1"}, {"path", docx().string()}});
    const json::Value timed_out =
        json::parse(testing::dispatched_answer(dispatcher_, "get_preview", args).json).value();
    // A suite that runs out of time isn't an error for the page: the built-in reader answers
    // instead.
    EXPECT_EQ(timed_out["content"]["sections"][0]["text"], "Built-in text") << json::to_compact(timed_out);
    // Not kept: the next request runs the suite again, and a cancel stops it at once.
    const auto started = std::chrono::steady_clock::now();
    auto second = start_preview(args);
    // The first pid belongs to the run that timed out. Waiting for a second makes sure the suite
    // has started again before the cancel is sent.
    for (int i = 0; i < 500 && suite_pids().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(cancel("slot-1"));
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const json::Value cancelled = json::parse(second.get().json).value();
    // The 500 ms limit would also end this run, but with the built-in text; the status shows that
    // it was the cancel that did.
    EXPECT_EQ(cancelled["status"], "cancelled") << json::to_compact(cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const auto pids = suite_pids();
    EXPECT_EQ(pids.size(), 2u);
    // Signal 0 sends nothing and only asks whether the process exists. A dead child that nobody
    // has waited for still counts as existing, so a failure here means it was reaped as well.
    for (const pid_t pid : pids) EXPECT_NE(::kill(pid, 0), 0) << pid;
    EXPECT_EQ(conversion_folders(), 0);
    // Neither the fallback after the time limit nor the cancelled answer may stay in the cache.
    EXPECT_EQ(state_.preview_cache->memory_figures().entries, 0u);
}

}  // namespace
}  // namespace tervane::desktop
