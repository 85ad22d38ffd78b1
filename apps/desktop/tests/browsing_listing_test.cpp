// The folder listing: the entry records and their JSON, kind labels, the enrichment of a batch,
// and the stream (batches leave while the folder is still being read, clamps, cancellation).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/directory_stream.hpp"
#include "browsing/kind_labels.hpp"
#include "scripted_folder_source.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using tervane::test_support::TempDir;
using tervane::test_support::write_file;
using testing::ScriptedFolderSource;

TEST(DirectoryEntry, TimesAreMillisecondsTruncatedTowardZero) {
    struct Case {
        std::timespec time;
        std::int64_t ms;
    };
    // Nanoseconds count forward from the second even for negative times. {-1, 1} is -999.999999 ms
    // and becomes -999, where rounding down would give -1000. {1, 999'999} is 1000.999999 ms and
    // becomes 1000.
    const Case cases[] = {
        {{0, 0}, 0},
        {{1, 999'999}, 1000},
        {{1'700'000'000, 123'456'789}, 1'700'000'000'123},
        {{-1, 500'000'000}, -500},  // -0.5 s
        {{-1, 1}, -999},            // just above -1 s
        {{-11'644'473'600, 0}, -11'644'473'600'000},
    };
    for (const auto& c : cases) EXPECT_EQ(epoch_ms_toward_zero(c.time), c.ms) << c.time.tv_sec << " " << c.time.tv_nsec;
}

TEST(DirectoryEntry, ItemsComeFromTheEnumerationData) {
    struct Case {
        const char* name;
        FsEntryType type;
        std::optional<std::string> extension;
        EntryKind kind;
        bool sized;
    };
    // The extension is the lower-cased text after the last dot. A leading dot counts, so
    // .gitignore has one, while a trailing dot gives none. Folders and symlinks get neither
    // extension nor size, whatever their name, and other types such as a pipe are listed as files.
    const Case cases[] = {
        {".gitignore", FsEntryType::file, "gitignore", EntryKind::file, true},
        {"README", FsEntryType::file, std::nullopt, EntryKind::file, true},
        {"Photo.JPG", FsEntryType::file, "jpg", EntryKind::file, true},
        {"archive.tar.gz", FsEntryType::file, "gz", EntryKind::file, true},
        {"ends.", FsEntryType::file, std::nullopt, EntryKind::file, true},
        {"x.y", FsEntryType::folder, std::nullopt, EntryKind::folder, false},
        {"link.txt", FsEntryType::symlink, std::nullopt, EntryKind::symlink, false},
        {"pipe.fifo", FsEntryType::other, "fifo", EntryKind::file, true},
    };
    for (const auto& c : cases) {
        // Every case has the same size 42 and a modification time of 5 s, so the expected
        // differences come from name and type alone.
        const FsEntry entry{c.name, {c.type, 42, {5, 0}, std::nullopt, false}};
        const DirectoryItem item = build_directory_item("/data/", entry);
        EXPECT_EQ(item.path, std::string("/data/") + c.name) << "no second separator";
        EXPECT_EQ(item.extension, c.extension) << c.name;
        EXPECT_EQ(item.kind, c.kind) << c.name;
        EXPECT_EQ(item.size.has_value(), c.sized) << c.name;
        EXPECT_EQ(item.is_symlink, c.type == FsEntryType::symlink) << c.name;
        EXPECT_EQ(item.hidden, c.name[0] == '.') << c.name;
        EXPECT_EQ(item.modified_ms, 5000);
        EXPECT_FALSE(item.created_ms) << "no birth time kept, none reported";
    }
    // Here the folder has no trailing slash, so the separator must be added. A birth time of
    // exactly 0 is a real value and has to come out as 0, not as absent.
    const FsEntry odd{std::string("bad\xFF", 4), {FsEntryType::file, 0, {0, 0}, std::timespec{0, 0}, true}};
    const DirectoryItem item = build_directory_item("/data", odd);
    // The name's own bytes: the answer's writer escapes them, never a lossy U+FFFD.
    EXPECT_EQ(item.name, "bad\xFF");
    EXPECT_EQ(item.path, "/data/bad\xFF");
    EXPECT_EQ(item.created_ms, 0);
    EXPECT_TRUE(item.read_only);
}

TEST(DirectoryEntry, NamesSortByTheirLowerCaseFormsThenByTheirBytes) {
    // The two accented names differ in their first letter's case, bytes C3 89 and C3 A9. Their
    // lower-case forms are equal, so the raw bytes decide and the capital comes first, just as
    // Banana precedes banana. Both follow cherry because C3 is greater than the byte for c.
    std::vector<std::string> names = {"cherry", "banana", "Banana", "apple", "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9"};
    std::ranges::sort(names, compare_names);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "banana", "cherry", "\xC3\x89t\xC3\xA9",
                                               "\xC3\xA9t\xC3\xA9"}));
}

// The path passed in becomes the error's location for both codes. For ENOTDIR the message is
// replaced, while the detail from the errno mapping is kept.
TEST(DirectoryEntry, FolderReadErrorsAreLocatedAndNotADirectoryHasItsOwnMessage) {
    const auto missing = map_folder_read_error(core::io_error_from_errno(ENOENT), "/gone");
    EXPECT_EQ(missing.code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.location, "/gone");
    const auto file = map_folder_read_error(core::io_error_from_errno(ENOTDIR), "/a/file");
    EXPECT_EQ(file.code, core::ErrorCode::NotADirectory);
    EXPECT_EQ(file.message, "The location is not a folder.");
    EXPECT_EQ(file.location, "/a/file");
    EXPECT_TRUE(file.detail) << "the mapper's detail stays";
}

TEST(DirectoryEntry, JsonKeepsTheFieldOrderAndLeavesOutEmptyOptionals) {
    // With no optional set, the flags are still written as false and the kind as file, so a reader
    // can count on those keys.
    DirectoryEntry bare;
    bare.id = "/d/f";
    bare.location = core::local_location_ref("/d");
    bare.name = "f";
    EXPECT_EQ(json::to_compact(bare),
              R"({"id":"/d/f","location":{"provider":"local","path":"/d","display":"/d"},"name":"f","kind":"file",)"
              R"("hidden":false,"readOnly":false,"isSystem":false,"isSymlink":false})");

    // Starts from the bare entry, so the second text shows where each optional key is placed among
    // the fixed ones. A time of -1 is a value like any other and is written. The link's last field
    // is empty and leaves no key.
    DirectoryEntry full = bare;
    full.size = 3;
    full.modified_ms = -1;
    full.kind_label = "Text Document";
    full.extension = "txt";
    full.tags = std::vector<std::string>{"Red", "Work"};
    full.comments = "note";
    full.link = core::LinkInfo{"/d/f", "f",         core::LinkKind::symlink, "/t", "file", "/t", false, false,
                               true,   std::nullopt};
    EXPECT_EQ(json::to_compact(full),
              R"({"id":"/d/f","location":{"provider":"local","path":"/d","display":"/d"},"name":"f","kind":"file",)"
              R"("size":3,"modifiedMs":-1,"hidden":false,"readOnly":false,"isSystem":false,"isSymlink":false,)"
              R"("kindLabel":"Text Document","extension":"txt","tags":["Red","Work"],"comments":"note",)"
              R"("link":{"path":"/d/f","name":"f","kind":"symlink","target":"/t","targetKind":"file",)"
              R"("targetDisplay":"/t","broken":false,"loopDetected":false,"editable":true}})");

    // The item record has its own shorter shape, with a plain path in place of id and location and
    // no isSystem key. The unset size is left out while the set time appears.
    DirectoryItem item;
    item.name = "f";
    item.path = "/d/f";
    item.modified_ms = 7;
    EXPECT_EQ(
        json::to_compact(item),
        R"({"name":"f","path":"/d/f","kind":"file","modifiedMs":7,"hidden":false,"readOnly":false,"isSymlink":false})");
}

TEST(KindLabels, FollowTheKindAndTheExtension) {
    struct Case {
        EntryKind kind;
        std::optional<std::string> extension;
        EntryKind label_kind;
        const char* label;
    };
    // The kind is looked at before the extension, so a symlink named like a text file stays a
    // symbolic link. An extension without a label of its own is upper-cased and followed by File,
    // as with json. Only its ASCII letters change: é keeps its bytes while z becomes Z.
    const Case cases[] = {
        {EntryKind::folder, std::nullopt, EntryKind::folder, "File folder"},
        {EntryKind::symlink, "txt", EntryKind::symlink, "Symbolic link"},
        {EntryKind::file, "md", EntryKind::file, "Text Document"},
        {EntryKind::file, "pdf", EntryKind::file, "PDF Document"},
        {EntryKind::file, "docx", EntryKind::file, "Word Document"},
        {EntryKind::file, "csv", EntryKind::file, "Spreadsheet"},
        {EntryKind::file, "odp", EntryKind::file, "Presentation"},
        {EntryKind::file, "png", EntryKind::file, "PNG Image"},
        {EntryKind::file, "jpeg", EntryKind::file, "JPEG Image"},
        {EntryKind::file, "flac", EntryKind::file, "Audio file"},
        {EntryKind::file, "webm", EntryKind::file, "Video file"},
        {EntryKind::file, "gz", EntryKind::file, "Archive"},
        {EntryKind::file, "msi", EntryKind::file, "Application"},
        {EntryKind::file, "lnk", EntryKind::file, "Shortcut"},
        {EntryKind::file, "desktop", EntryKind::file, "Desktop entry"},
        {EntryKind::file, "json", EntryKind::file, "JSON File"},
        {EntryKind::file, "\xC3\xA9z", EntryKind::file, "\xC3\xA9Z File"},
        {EntryKind::file, std::nullopt, EntryKind::file, "File"},
    };
    for (const auto& c : cases) {
        // The function returns a kind beside the label, and for these rows it equals the kind
        // passed in. The alias kind appears in the enrichment tests, where a link record is
        // present.
        const KindLabel label = kind_label(c.kind, c.extension);
        EXPECT_EQ(label.kind, c.label_kind) << c.label;
        EXPECT_EQ(label.label, c.label);
    }
}

// Answers for a few paths and counts every question.
class CountingLookups final : public ContentLookups, public LinkInfoReader {
public:
    // One element is added per call and holds the number of paths asked about. Comparing with {7}
    // therefore checks two things at once: a single call was made, and it covered seven paths.
    std::vector<std::size_t> tag_calls, comment_calls, customization_calls;
    std::vector<bool> portable_flags;
    std::vector<std::size_t> metadata_calls;
    // Filled by each test and keyed by full path. A path without an entry gets no answer, which
    // stands for an uncached file or an unreadable link.
    std::map<std::string, CachedMetadata> cache;
    std::map<std::string, core::LinkInfo> links;

    std::map<std::string, std::vector<TagRecord>> tags_for_paths(std::span<const std::string> paths,
                                                                 bool portable_import) override {
        tag_calls.push_back(paths.size());
        portable_flags.push_back(portable_import);
        std::map<std::string, std::vector<TagRecord>> out;
        // Gives three different answers: a list with tags, a key with an empty list, and no key at
        // all. The last two must look the same in the finished entry.
        for (const auto& path : paths)
            if (path.ends_with("/tagged.txt"))
                out[path] = {{"red", "Red", "#f00"}, {"w", "Work", "#00f"}};
            else if (path.ends_with("/untagged.txt"))
                out[path] = {};
        return out;
    }
    std::map<std::string, std::string> comments_for_paths(std::span<const std::string> paths) override {
        comment_calls.push_back(paths.size());
        std::map<std::string, std::string> out;
        for (const auto& path : paths)
            if (path.ends_with("/tagged.txt")) out[path] = "see me";
        return out;
    }
    std::map<std::string, FolderCustomization> folder_customizations_for_paths(
        std::span<const std::string> folders) override {
        customization_calls.push_back(folders.size());
        std::map<std::string, FolderCustomization> out;
        // Every path asked about gets an answer, so a file passed here by mistake would show up in
        // the recorded call size.
        for (const auto& path : folders) out[path] = {"#0f0", "Green box", "star"};
        return out;
    }
    std::vector<std::optional<CachedMetadata>> read_metadata_cache(std::span<const CachedFileQuery> files) override {
        metadata_calls.push_back(files.size());
        std::vector<std::optional<CachedMetadata>> out;
        // The answer has one slot per query in the same order, with nullopt for a miss; skipping a
        // miss would shift the later records onto the wrong files.
        for (const auto& file : files) {
            const auto found = cache.find(std::string(file.path));
            // A record is given out just for size 4, the size raw_item sets on files. A query with
            // another size is a miss even though the path is cached.
            out.push_back(found == cache.end() || file.size != 4 ? std::nullopt : std::optional(found->second));
        }
        return out;
    }
    std::optional<core::LinkInfo> read_link_info(const std::string& path) override {
        const auto found = links.find(path);
        if (found == links.end()) return std::nullopt;
        return found->second;
    }
};

DirectoryItem raw_item(std::string name, EntryKind kind, std::optional<std::string> extension = std::nullopt) {
    DirectoryItem item;
    // The path has to be built before the name is moved from on the next line.
    item.path = "/d/" + name;
    item.name = std::move(name);
    item.kind = kind;
    item.is_symlink = kind == EntryKind::symlink;
    item.extension = std::move(extension);
    // Matches the size that read_metadata_cache accepts. Folders and links stay without one.
    if (kind == EntryKind::file) item.size = 4;
    item.modified_ms = 1;
    return item;
}

// The enrichment context needs a sink, but these tests read the returned entries, so whatever is
// sent here is dropped.
class NullSink final : public BatchSink {
public:
    bool send(std::string) override { return true; }
};

TEST(ListingEnrichment, AsksEachStoreQuestionOncePerBatchAndFillsTheEntries) {
    CountingLookups lookups;
    // The cached label differs from the one the png extension would give, so the check below can
    // tell which of the two was used.
    lookups.cache["/d/photo.png"] = {"image/png", "Holiday picture", "640x480",    std::nullopt,
                                     "Beach",     std::nullopt,      std::nullopt, std::nullopt};
    lookups.links["/d/app.desktop"] = {
        "/d/app.desktop", "app", core::LinkKind::desktop, "/usr/bin/app", "file", "/usr/bin/app", false, false, true,
        std::nullopt};
    lookups.links["/d/up"] = {"/d/up", "up",        core::LinkKind::symlink, "/", "folder", "/", false, false,
                              true,    std::nullopt};
    NullSink sink;
    // The same object serves as store lookups and as link reader, so all calls of the batch are
    // recorded in one place.
    const EnrichmentContext context{lookups, lookups, true, "/d", "r", sink};

    // One item for each path through the enrichment: tagged, known but untagged, folder, cached
    // image, readable shortcut, unreadable shortcut and symlink.
    const auto entries = enrich_items(
        context, {raw_item("tagged.txt", EntryKind::file, "txt"), raw_item("untagged.txt", EntryKind::file, "txt"),
                  raw_item("photos", EntryKind::folder), raw_item("photo.png", EntryKind::file, "png"),
                  raw_item("app.desktop", EntryKind::file, "desktop"), raw_item("plain.lnk", EntryKind::file, "lnk"),
                  raw_item("up", EntryKind::symlink)});
    EXPECT_EQ(lookups.tag_calls, std::vector<std::size_t>{7});
    EXPECT_EQ(lookups.portable_flags, std::vector<bool>{true});
    EXPECT_EQ(lookups.comment_calls, std::vector<std::size_t>{7});
    EXPECT_EQ(lookups.customization_calls, std::vector<std::size_t>{1}) << "folders only";
    // The four are the two text files, photo.png and plain.lnk. app.desktop is not among them
    // because its link record has already made it an alias, so links have to be resolved before
    // the metadata question is put together.
    EXPECT_EQ(lookups.metadata_calls, std::vector<std::size_t>{4})
        << "one question for the batch's file entries, none for the alias, folder or link";

    ASSERT_EQ(entries.size(), 7u);
    for (const auto& entry : entries) EXPECT_EQ(entry.location, core::local_location_ref("/d"));
    EXPECT_EQ(entries[0].tags, (std::vector<std::string>{"Red", "Work"}));
    EXPECT_EQ(entries[0].comments, "see me");
    EXPECT_FALSE(entries[1].tags) << "no tags: no key, not an empty list";
    EXPECT_FALSE(entries[1].comments);
    EXPECT_EQ(entries[2].kind_label, "File folder");
    EXPECT_EQ(entries[2].folder_color, "#0f0");
    EXPECT_EQ(entries[2].folder_label, "Green box");
    EXPECT_EQ(entries[3].kind_label, "Holiday picture") << "the cache's label wins";
    EXPECT_EQ(entries[3].mime, "image/png");
    EXPECT_EQ(entries[3].dimensions, "640x480");
    EXPECT_EQ(entries[3].title, "Beach");
    EXPECT_FALSE(entries[3].author);
    // The enumeration gave this item as a plain file; the link record turns it into an alias, sets
    // the symlink flag and replaces the Desktop entry label.
    EXPECT_EQ(entries[4].kind, EntryKind::alias);
    EXPECT_EQ(entries[4].kind_label, "Link");
    EXPECT_TRUE(entries[4].is_symlink);
    EXPECT_TRUE(entries[4].link);
    EXPECT_EQ(entries[5].kind, EntryKind::file) << "an unreadable shortcut stays a file";
    EXPECT_EQ(entries[5].kind_label, "Shortcut");
    EXPECT_FALSE(entries[5].link);
    EXPECT_EQ(entries[6].kind, EntryKind::symlink);
    EXPECT_EQ(entries[6].kind_label, "Symbolic link");
    EXPECT_TRUE(entries[6].link);

    // A fresh object, since the first one still holds the calls of the mixed batch.
    CountingLookups files_only;
    (void)enrich_items({files_only, files_only, false, "/d", "r", sink}, {raw_item("a.txt", EntryKind::file, "txt")});
    EXPECT_TRUE(files_only.customization_calls.empty()) << "a batch without folders asks nothing about folders";
    EXPECT_EQ(files_only.portable_flags, std::vector<bool>{false});
}

TEST(ListingEnrichment, ACachedRecordAnswersOnlyForItsSizeAndTime) {
    CountingLookups lookups;
    CachedMetadata labelled;
    labelled.kind_label = "Holiday picture";
    lookups.cache["/d/photo.png"] = labelled;
    NullSink sink;
    DirectoryItem changed = raw_item("photo.png", EntryKind::file, "png");
    // The cached record stands for size 4. With 5 the lookup misses, and the label falls back to
    // the one made from the extension.
    changed.size = 5;
    const auto entries = enrich_items({lookups, lookups, false, "/d", "r", sink}, {changed});
    EXPECT_EQ(entries.at(0).kind_label, "PNG Image");
}

// Batches as the page would get them.
class RecordingSink final : public BatchSink {
public:
    std::optional<std::size_t> refuse_from;  // the batch at this position and later are refused

    bool send(std::string compact_json) override {
        std::lock_guard lock(mutex_);
        // A refused batch is not stored, so the stored count stays at the limit and each later
        // send is refused as well. With a limit of 1, the first batch is kept and the second and
        // all after it are turned away.
        if (refuse_from && batches_.size() >= *refuse_from) return false;
        // Parsed back into values so that tests can look at single fields without depending on the
        // whole text.
        batches_.push_back(json::parse(compact_json).value());
        return true;
    }
    // Returns a copy made under the lock, so a test can look while the stream's sending thread is
    // still adding batches.
    std::vector<json::Value> batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::mutex mutex_;
    std::vector<json::Value> batches_;
};

class ListingStream : public ::testing::Test {
protected:
    void make_files(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) write_file(dir_ / ("f" + std::to_string(i) + ".txt"), "x");
    }
    // Runs the stream to its end on the calling thread, with the requested size clamped first.
    // Batches gather in the fixture's sink and are not cleared between runs, so a test that runs
    // twice would see both sets.
    core::Result<DirectoryStreamSummary> run(std::uint64_t batch_size, const std::string& folder) {
        const StreamWork work{source_,
                              *core::system_clock(),
                              cancelled_,
                              effective_batch_size(batch_size),
                              {no_content_lookups(), no_link_info(), false, folder, "req-1", sink_}};
        return run_directory_stream(work);
    }
    core::Result<DirectoryStreamSummary> run(std::uint64_t batch_size) { return run(batch_size, folder_); }

    static std::vector<std::size_t> sizes(const std::vector<json::Value>& batches) {
        std::vector<std::size_t> out;
        out.reserve(batches.size());
        for (const auto& batch : batches) out.push_back(batch["entries"].size());
        return out;
    }

    // Has to stay ahead of folder_, whose initializer reads this path; members are initialized in
    // the order they are declared.
    TempDir dir_{"tervane-listing"};
    std::string folder_ = dir_.path().string();
    ScriptedFolderSource source_;
    std::atomic<bool> cancelled_{false};
    RecordingSink sink_;
};

TEST_F(ListingStream, TheFirstBatchLeavesBeforeTheFolderHasBeenRead) {
    make_files(10);
    std::mutex gate_mutex;
    std::condition_variable gate_changed;
    bool open = false, reached = false;
    // Holds the enumeration at position 5, when positions 0 to 4 have been handed out: two full
    // batches of two and one pending entry.
    source_.before_entry = [&](const std::string&, std::size_t position) {
        if (position != 5) return;
        std::unique_lock lock(gate_mutex);
        reached = true;
        gate_changed.notify_all();
        // Waiting releases the mutex, which lets the test thread take it and look around while the
        // reader stands still.
        gate_changed.wait(lock, [&] { return open; });
    };
    // Stays empty until the run returns, so it also tells whether the stream has finished.
    std::optional<core::Result<DirectoryStreamSummary>> summary;
    // The stream needs its own thread because the hook blocks it until this test opens the gate.
    std::thread stream([&] { summary.emplace(run(2)); });

    {
        std::unique_lock lock(gate_mutex);
        // The checks in this block must not return early: leaving with the thread unjoined would
        // end the whole process through std::terminate. They are EXPECT checks, so the gate is
        // opened and the thread joined even after a failure.
        EXPECT_TRUE(gate_changed.wait_for(lock, std::chrono::seconds(30), [&] { return reached; }));
        // They are sent on their own thread, so they may still be on their way.
        for (int waited = 0; sink_.batches().size() < 2 && waited < 3000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(sink_.batches().size(), 2u) << "two full batches left while the enumeration is held";
        // Reading this from the test thread does not race with the stream, which cannot pass the
        // gate while the mutex is held here and open is false.
        EXPECT_FALSE(summary) << "the stream is still reading";
        open = true;
    }
    gate_changed.notify_all();
    stream.join();
    // Two things are checked: the run has returned, and it returned a summary and not an error.
    ASSERT_TRUE(summary && *summary);
    // Ten entries fill five batches exactly. The end of the folder is not known when the fifth one
    // leaves, so an empty batch follows as the final one and the count is 6.
    EXPECT_EQ(sizes(sink_.batches()), (std::vector<std::size_t>{2, 2, 2, 2, 2, 0}));
    EXPECT_EQ((**summary).items, 10u);
    EXPECT_EQ((**summary).batches, 6u);
    EXPECT_FALSE((**summary).cancelled);
    EXPECT_TRUE((**summary).first_batch_ms);
    EXPECT_LE(*(**summary).first_batch_ms, (**summary).elapsed_ms);
}

TEST_F(ListingStream, BatchSizesAreClamped) {
    struct Case {
        std::uint64_t requested;
        std::size_t effective;
    };
    for (const Case c :
         {Case{0, 1}, Case{1, 1}, Case{256, 256}, Case{5000, 5000}, Case{5001, 5000}, Case{100000, 5000}})
        EXPECT_EQ(effective_batch_size(c.requested), c.effective) << c.requested;

    make_files(3);
    // A request for 0 is raised to 1, so each of the three files travels in a batch of its own.
    const auto ones = run(0);
    ASSERT_TRUE(ones);
    EXPECT_EQ(sizes(sink_.batches()), (std::vector<std::size_t>{1, 1, 1, 0})) << "exactly full, then an empty final";
    EXPECT_EQ(ones->batches, 4u);
}

TEST_F(ListingStream, AnEmptyFolderGivesOneEmptyFinalBatch) {
    const auto summary = run(256);
    ASSERT_TRUE(summary);
    const auto batches = sink_.batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(json::to_compact(batches[0]), R"({"entries":[],"isFinal":true,"requestId":"req-1"})");
    // Compares the first 61 characters, up to the start of the next key, because the timing values
    // behind it differ from run to run.
    EXPECT_EQ(json::to_compact(*summary).substr(0, 61),
              R"({"items":0,"batches":1,"cancelled":false,"skippedErrors":0,"e)");
    // The empty final batch counts as the first batch, so its time is set.
    EXPECT_TRUE(summary->first_batch_ms);
}

TEST_F(ListingStream, ACancelBeforeTheFirstEntryGivesNoBatch) {
    make_files(3);
    // Set before the run starts, so the cancel is seen before any entry is taken. The result is
    // still a summary, not an error.
    cancelled_ = true;
    const auto summary = run(256);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(sink_.batches().empty());
    EXPECT_TRUE(summary->cancelled);
    EXPECT_EQ(summary->batches, 0u);
    EXPECT_FALSE(summary->first_batch_ms);
    // Unlike the empty optionals of an entry, a missing first-batch time is written as null and
    // its key stays.
    EXPECT_NE(json::to_compact(*summary).find(R"("firstBatchMs":null)"), std::string::npos);
}

TEST_F(ListingStream, ACancelPartWayStopsWithoutAFinalBatch) {
    make_files(10);
    source_.before_entry = [&](const std::string&, std::size_t position) {
        // At position 5 two batches of two have been filled and the fifth item is pending. That
        // item is never sent, so the sizes add up to 4 while the summary counts 5.
        if (position == 5) cancelled_ = true;
    };
    const auto summary = run(2);
    ASSERT_TRUE(summary);
    EXPECT_EQ(sizes(sink_.batches()), (std::vector<std::size_t>{2, 2}));
    // No batch may claim to be final, since the listing was cut short.
    for (const auto& batch : sink_.batches()) EXPECT_FALSE(batch["isFinal"].get<bool>());
    EXPECT_TRUE(summary->cancelled);
    EXPECT_EQ(summary->items, 5u) << "the pending item counts, the entry taken at the cancel does not";
}

TEST_F(ListingStream, ARefusedBatchEndsTheStreamAsCancelled) {
    // With two entries per batch, 60 files leave plenty to read after the second batch is refused,
    // so the end of the folder is not what stops the stream.
    make_files(60);
    sink_.refuse_from = 1;
    const auto summary = run(2);
    ASSERT_TRUE(summary);
    EXPECT_EQ(sink_.batches().size(), 1u);
    // The summary counts batches handed over, here the accepted one and the refused one, while the
    // sink holds just the first. Two batches of two entries make the 4 items checked next.
    EXPECT_EQ(summary->batches, 2u) << "the refused batch was handed over";
    EXPECT_EQ(summary->items, 4u) << "the stream ends at the refused batch, whatever was read meanwhile";
    EXPECT_TRUE(summary->cancelled);
}

TEST_F(ListingStream, BadEntriesAreSkippedAndCounted) {
    make_files(4);
    // The bad entries come on top of the four files, at enumeration positions 0 and 3. They raise
    // the skipped count and leave the item count at 4.
    source_.bad_entries[folder_] = {0, 3};
    const auto summary = run(256);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->items, 4u);
    EXPECT_EQ(summary->skipped_errors, 2u);
    // The four entries do not fill a batch of 256, so they leave together in the final batch and
    // no empty one follows.
    EXPECT_EQ(sizes(sink_.batches()), std::vector<std::size_t>{4});
}

TEST_F(ListingStream, EntriesCarryTheListedLocationAndALinkToAFolderIsListed) {
    write_file(dir_ / "inner" / "a.txt", "abc");
    fs::create_directory_symlink(dir_ / "inner", dir_ / "via");
    // The folder is opened through the link, yet ids and locations must keep the path that was
    // asked for. A resolved path would name inner in place of via.
    const auto summary = run(256, (dir_ / "via").string());
    ASSERT_TRUE(summary);
    const auto entry = sink_.batches().at(0)["entries"].at(0);
    EXPECT_EQ(entry["id"], (dir_ / "via" / "a.txt").string());
    EXPECT_EQ(entry["location"]["path"], (dir_ / "via").string());
    // Three bytes were written, so the size comes from the file inside the folder behind the link.
    EXPECT_EQ(entry["size"], 3);
    EXPECT_EQ(entry["kindLabel"], "Text Document");
}

TEST_F(ListingStream, FailuresBeforeTheFirstEntryAreTheCommandsError) {
    write_file(dir_ / "file.txt", "x");
    // A folder that cannot be opened gives an error result in place of a summary, with the
    // requested path as its location.
    const auto file = run(256, (dir_ / "file.txt").string());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, core::ErrorCode::NotADirectory);
    EXPECT_EQ(file.error().message, "The location is not a folder.");
    EXPECT_EQ(file.error().location, (dir_ / "file.txt").string());

    const auto missing = run(256, (dir_ / "gone").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (dir_ / "gone").string());

    // The source is told to fail for this folder, so the result does not depend on real file
    // permissions or on the user running the test.
    source_.failing_opens[folder_] = testing::permission_denied();
    const auto denied = run(256);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().code, core::ErrorCode::AccessDenied);
    // Covers all three runs, as the sink is shared: none of the failures may send a batch, not
    // even an empty final one.
    EXPECT_TRUE(sink_.batches().empty());
}

}  // namespace
}  // namespace tervane::desktop
