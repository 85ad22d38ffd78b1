// Extract and compress jobs on disk: hostile entries never leave the destination, an existing item
// is never lost to a failed, corrupt or cancelled entry, and no part file outlives its job.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "archive_job_harness.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using ops::ConflictAction;
using ops::JobStatus;
using test_support::build_tar;
using test_support::build_zip;
using test_support::read_file;
using test_support::write_file;
using testing::tree;

// A job without a summary gives an empty list. Callers that index the result must therefore check
// its size first.
std::vector<ops::JobErrorRecord> errors_of(const ops::OperationJob& job) {
    return job.summary ? job.summary->errors : std::vector<ops::JobErrorRecord>{};
}

// Looks at every depth for both temporary names, the part being written and the ".tervane-old-"
// one.
bool has_part_files(const fs::path& folder) {
    const auto all = tree(folder);
    return std::any_of(all.begin(), all.end(), [](const auto& entry) {
        return entry.first.find(".tervane-part-") != std::string::npos ||
               entry.first.find(".tervane-old-") != std::string::npos;
    });
}

// A rule for every part file of the run: fail with the errno, or wait first.
ops::FaultRule on_parts(ops::FsOp op, std::optional<int> error, std::chrono::milliseconds delay = {}) {
    // The pattern limits the rule to part files, so the rest of the run is untouched by it.
    // Without an errno the operation is only delayed and then goes on.
    return ops::FaultRule{op, "*/.tervane-part-*", error, std::nullopt, delay};
}

// The engine is not started here. Each test calls start() itself, because the fault rules must be
// given at that moment.
class ArchiveJobRuns : public testing::ArchiveJobs {
protected:
    fs::path tar(std::string_view name, const std::vector<test_support::TarFixtureEntry>& entries) {
        const fs::path path = dir_ / name;
        write_file(path, build_tar(entries));
        return path;
    }
    // A folder outside the destination that a planted link points at.
    fs::path sentinel() {
        const fs::path folder = dir_ / "sentinel";
        // The file's content is compared after the runs, so a write, a deletion or a new file that
        // went through a link shows up.
        write_file(folder / "keep.txt", "keep me");
        return folder;
    }
};

TEST_F(ArchiveJobRuns, HostileTarEntriesStayInsideTheDestination) {
    start();
    const fs::path outside = sentinel();
    // The first three names climb, are absolute or carry a drive; they lose that part and land as
    // up.txt, abs.txt and win/w.txt. Type '2' is a symbolic link, '3' a character device, '5' a
    // folder and '6' a FIFO.
    const fs::path archive = tar("hostile.tar", {
                                                    {.name = "../up.txt", .data = "u"},
                                                    {.name = "/abs.txt", .data = "a"},
                                                    {.name = "C:\\win\\w.txt", .data = "w"},
                                                    {.name = "out", .type = '2', .link = "../../sentinel"},
                                                    {.name = "inside", .type = '2', .link = "up.txt"},
                                                    {.name = "dev", .type = '3'},
                                                    {.name = "fifo", .type = '6'},
                                                    {.name = "a/", .type = '5'},
                                                    {.name = "a/x/evil", .data = "evil"},
                                                    {.name = "x/evil", .data = "evil"},
                                                    {.name = "run.sh", .data = "s", .mode = 04777},
                                                });
    const fs::path dest = dir_ / "dest";
    fs::create_directories(dest / "a");
    // Two links to the same outside folder are planted: one below a real folder, met while merging
    // "a", and one at the top level, met as a conflict of its own.
    fs::create_directory_symlink(outside, dest / "a" / "x");
    fs::create_directory_symlink(outside, dest / "x");

    auto request = extract(archive, dest);
    // With links allowed, each is judged by its target. From dest, "../../sentinel" climbs out and
    // is blocked, while "up.txt" stays inside and is created.
    request.allow_symlinks = true;
    // "a" is a folder there (merge), "x" a link to the sentinel (skip: merge is not offered).
    const auto job = run(request, {ConflictAction::merge, ConflictAction::skip});
    ASSERT_EQ(questions_.size(), 2u);
    EXPECT_TRUE(questions_[0].can_merge);
    EXPECT_FALSE(questions_[1].can_merge);
    // Entries that are blocked or skipped count as warnings, so the job still ends as completed
    // and not as completed with errors.
    EXPECT_EQ(job.status, JobStatus::completed) << ops::serialize_operation_job(job);
    // The exact list and its order are compared. The warning for a/x/evil comes first, although
    // its entry follows dev and fifo in the archive.
    EXPECT_EQ(job.warnings, (std::vector<std::string>{
                                "Skipped unsafe archive entry path: a/x/evil",
                                "Skipped special file: dev",
                                "Skipped special file: fifo",
                                "Blocked symbolic link 'out' because its target escapes the destination folder.",
                            }));

    // Regular files, folders and the one link that stays inside; the planted links are as they were.
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{
                              {"a", "/"},
                              {"a/x", "->" + outside.string()},
                              {"abs.txt", "a"},
                              {"inside", "->up.txt"},
                              {"run.sh", "s"},
                              {"up.txt", "u"},
                              {"win", "/"},
                              {"win/w.txt", "w"},
                              {"x", "->" + outside.string()},
                          }));
    EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"keep.txt", "keep me"}}));
    // No mode bits come from an entry.
    struct stat info{};
    ASSERT_EQ(::stat((dest / "run.sh").c_str(), &info), 0);
    // The mask covers setuid, setgid, sticky and the three execute bits. The entry asked for
    // 04777, so a mode taken from it would leave several of them set.
    EXPECT_EQ(info.st_mode & 07111, 0u);
    EXPECT_TRUE(journal_->parts().empty());

    // The file named alone meets the planted link on its way: skipped with the warning.
    const auto alone = run(extract(archive, dest, {"x/evil"}));
    EXPECT_EQ(alone.skipped_items, 1u);
    EXPECT_EQ(alone.warnings,
              (std::vector<std::string>{"Skipped archive entry with an unsafe destination path: x/evil"}));
    EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"keep.txt", "keep me"}}));

    // Without the links allowed, each link gets the policy warning and nothing else.
    const auto policy = run(extract(archive, dir_ / "policy", {"out", "inside"}));
    EXPECT_EQ(policy.warnings, (std::vector<std::string>{"Skipped symbolic link 'out' (safe extraction policy).",
                                                         "Skipped symbolic link 'inside' (safe extraction policy)."}));
}

TEST_F(ArchiveJobRuns, HostileZipEntriesStayInsideTheDestination) {
    start();
    const fs::path outside = sentinel();
    const fs::path archive = dir_ / "hostile.zip";
    // The upper half of the external attributes is a Unix mode: 020644 is a character device and
    // 010644 a FIFO. Unlike the tar entries of those kinds, these two are extracted, as empty
    // regular files.
    write_file(archive, build_zip({
                            {.name = "../zup"},
                            {.name = "/zabs"},
                            {.name = "C:\\zwin\\z"},
                            {.name = "zdev", .external_attributes = 020644u << 16},
                            {.name = "zfifo", .external_attributes = 010644u << 16},
                            {.name = "x/evil"},
                        }));
    const fs::path dest = dir_ / "dest";
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "x");
    // The selection uses the cleaned names, zup for "../zup" and zwin/z for the one with a drive,
    // because those are the paths by which the entries are found.
    const auto job = run(extract(archive, dest, {"zup", "zabs", "zwin/z", "zdev", "zfifo", "x/evil"}));
    // Five of the six entries are written. Only x/evil, whose parent is the planted link, is
    // skipped.
    EXPECT_EQ(job.completed_items, 5u) << ops::serialize_operation_job(job);
    EXPECT_EQ(job.warnings,
              (std::vector<std::string>{"Skipped archive entry with an unsafe destination path: x/evil"}));
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"x", "->" + outside.string()},
                                                              {"zabs", ""},
                                                              {"zdev", ""},
                                                              {"zfifo", ""},
                                                              {"zup", ""},
                                                              {"zwin", "/"},
                                                              {"zwin/z", ""}}));
    EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"keep.txt", "keep me"}}));
}

// First a file stands where the archive has the folder itself, then a file stands where it has a
// subfolder. The first ends the job as failed, the second fails one item.
TEST_F(ArchiveJobRuns, FolderConflictsMergeOnlyIntoFolders) {
    start();
    const fs::path archive = tar(
        "docs.tar",
        {{.name = "docs/", .type = '5'}, {.name = "docs/sub/", .type = '5'}, {.name = "docs/a.txt", .data = "new"}});
    const fs::path dest = dir_ / "dest";
    write_file(dest / "docs", "a file");
    // The answer is merge although the question did not offer it, so the refusal has to come from
    // the engine and not from what was offered.
    const auto refused = run(extract(archive, dest), {ConflictAction::merge});
    EXPECT_FALSE(questions_.back().can_merge);
    EXPECT_EQ(refused.status, JobStatus::failed);
    ASSERT_FALSE(errors_of(refused).empty());
    EXPECT_EQ(errors_of(refused).back().message, "Merge is only available for folder-to-folder conflicts.");
    EXPECT_EQ(read_file(dest / "docs"), "a file");

    // Into a folder that holds a file where the archive has a folder: that child fails the item.
    fs::remove(dest / "docs");
    // This file takes the place of the folder docs/sub, one level below the folder that can be
    // merged.
    write_file(dest / "docs" / "sub", "in the way");
    write_file(dest / "docs" / "old.txt", "old");
    // One answer is given for docs alone. The clash at docs/sub raises no second question, or
    // follow() would report an unexpected conflict.
    const auto merged = run(extract(archive, dest), {ConflictAction::merge});
    EXPECT_TRUE(questions_.back().can_merge);
    EXPECT_EQ(merged.failed_items, 1u);
    ASSERT_EQ(errors_of(merged).size(), 1u);
    EXPECT_EQ(errors_of(merged)[0].code, "ALREADY_EXISTS");
    EXPECT_EQ(errors_of(merged)[0].message,
              "A file with the same name exists where the archive contains the folder 'docs/sub'.");
    // A failed child does not undo the merge: docs/a.txt was extracted, and both files that were
    // there before keep their content.
    EXPECT_EQ(tree(dest),
              (std::map<std::string, std::string>{
                  {"docs", "/"}, {"docs/a.txt", "new"}, {"docs/old.txt", "old"}, {"docs/sub", "in the way"}}));
}

TEST_F(ArchiveJobRuns, ReplaceKeepBothAndACorruptReplacement) {
    start();
    const fs::path good = tar("good.tar", {{.name = "a.txt", .data = "new"}});
    // Stored data whose recorded checksum is wrong.
    const fs::path corrupt = dir_ / "corrupt.zip";
    write_file(corrupt, build_zip({{.name = "a.txt", .data = "bad data"}}));
    const fs::path dest = dir_ / "dest";
    write_file(dest / "a.txt", "original");

    // Replace was chosen, but the entry fails its checksum. The old file may only give way to
    // complete data, so it must still be there afterwards.
    const auto failed = run(extract(corrupt, dest), {ConflictAction::replace});
    EXPECT_EQ(failed.failed_items, 1u) << ops::serialize_operation_job(failed);
    // The comparison covers the whole folder, so it also shows that no part file was left beside
    // the original.
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"a.txt", "original"}}));

    const auto both = run(extract(good, dest), {ConflictAction::keep_both});
    // A kept copy of an extracted file is numbered from 1, "a (1).txt", whereas the names of new
    // archives go on from 2.
    EXPECT_EQ(both.created_paths, (std::vector<std::string>{(dest / "a (1).txt").string()}));
    const auto replaced = run(extract(good, dest), {ConflictAction::replace});
    EXPECT_EQ(replaced.status, JobStatus::completed);
    // Replace changed a.txt alone. The copy from the run before is still there, and no further
    // copy was made.
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"a.txt", "new"}, {"a (1).txt", "new"}}));
    EXPECT_TRUE(journal_->parts().empty());
}

TEST_F(ArchiveJobRuns, AFullDiskLosesNothing) {
    // Each write of data to a part file fails with ENOSPC, while creating and removing parts still
    // works.
    start({on_parts(ops::FsOp::data, ENOSPC)});
    const fs::path archive = tar("a.tar", {{.name = "a.txt", .data = "new"}, {.name = "b.txt", .data = "b"}});
    const fs::path dest = dir_ / "dest";
    write_file(dest / "a.txt", "original");
    const auto job = run(extract(archive, dest), {ConflictAction::replace});
    // Both entries fail, the one that replaces a file and the one with a free name, so the first
    // failure did not end the job.
    EXPECT_EQ(job.failed_items, 2u);
    ASSERT_FALSE(errors_of(job).empty());
    EXPECT_EQ(errors_of(job)[0].code, "DISK_FULL");
    EXPECT_EQ(errors_of(job)[0].path, "a.txt");
    // a.txt still has its old content, b.txt does not appear half written, and no part file
    // remains.
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"a.txt", "original"}}));
    EXPECT_TRUE(journal_->parts().empty());
}

TEST_F(ArchiveJobRuns, ACancelLeavesNoPartFileAndNoError) {
    // Each chunk written waits, so the cancel lands while the entry streams.
    start({on_parts(ops::FsOp::data, std::nullopt, std::chrono::milliseconds(300))});
    // Three chunks at 300 ms each give close to a second of streaming in which to cancel. z.txt
    // stands behind it and must not be extracted afterwards.
    const fs::path archive = tar(
        "big.tar", {{.name = "big.bin", .data = std::string(3 * kCopyChunkSize, 'x')}, {.name = "z.txt"}});
    const fs::path dest = dir_ / "dest";
    // Queued directly and not through run(), which would block until the end and leave no moment
    // to cancel.
    auto queued = engine_->enqueue_operation(extract(archive, dest));
    ASSERT_TRUE(queued);
    while (journal_->ever() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // By now a part has been recorded, so this stops an entry that has begun and not a job still
    // waiting in the queue.
    ASSERT_TRUE(engine_->cancel_job(queued->id));
    const auto job = follow(queued->id);
    EXPECT_EQ(job.status, JobStatus::cancelled);
    // A cancel is an outcome of its own: it must not also be recorded as a failure of the entry it
    // interrupted.
    EXPECT_TRUE(errors_of(job).empty());
    EXPECT_TRUE(tree(dest).empty());
    EXPECT_TRUE(journal_->parts().empty());
}

TEST_F(ArchiveJobRuns, AFileInTheWayFailsOnlyItsEntryAndNamesIt) {
    start();
    const fs::path archive = tar(
        "a.tar", {{.name = "a.txt", .data = "a"}, {.name = "x/y.txt", .data = "y"}, {.name = "z.txt", .data = "z"}});
    const fs::path dest = dir_ / "dest";
    // The archive needs x to be a folder for x/y.txt, but a file of that name is already there.
    write_file(dest / "x", "the user's file");
    // No answers are passed, so the clash must not be asked as a conflict: the file is in the way
    // of a parent folder, not of the entry itself.
    const auto job = run(extract(archive, dest, {"a.txt", "x/y.txt", "z.txt"}));
    EXPECT_EQ(job.status, JobStatus::completed_with_errors) << ops::serialize_operation_job(job);
    EXPECT_EQ(job.completed_items, 2u);
    EXPECT_EQ(job.failed_items, 1u);
    ASSERT_EQ(errors_of(job).size(), 1u);
    // The record's path is the selected entry, while its message names "x", the folder that could
    // not be made. Together they say what failed and why.
    EXPECT_EQ(errors_of(job)[0].path, "x/y.txt");
    EXPECT_EQ(errors_of(job)[0].code, "ALREADY_EXISTS");
    EXPECT_EQ(errors_of(job)[0].message, "A file with the same name exists where the archive contains the folder 'x'.");
    // z.txt comes after the failing entry and is still extracted, and the file in the way keeps
    // its content.
    EXPECT_EQ(tree(dest),
              (std::map<std::string, std::string>{{"a.txt", "a"}, {"x", "the user's file"}, {"z.txt", "z"}}));
}

TEST_F(ArchiveJobRuns, AnErrorThatEndsTheJobNamesItsEntry) {
    // The folder on the way cannot be made: the job ends, its error names the entry once.
    start({ops::FaultRule{ops::FsOp::mkdir, "*/dest/docs", EIO, std::nullopt, {}}});
    const fs::path archive = tar(
        "docs.tar",
        {{.name = "a.txt", .data = "a"}, {.name = "docs/", .type = '5'}, {.name = "docs/b.txt", .data = "b"}});
    const auto job = run(extract(archive, dir_ / "dest"));
    // Failed, not completed with errors: an I/O error on the folder ends the whole job, where a
    // file in the way costs one entry.
    EXPECT_EQ(job.status, JobStatus::failed) << ops::serialize_operation_job(job);
    // The same error could be noted both for the item and for the job, so the exact count matters
    // here.
    ASSERT_EQ(errors_of(job).size(), 1u);
    EXPECT_EQ(errors_of(job)[0].path, "docs");
    EXPECT_EQ(errors_of(job)[0].destination, (dir_ / "dest" / "docs").string());
}

class ArchiveCompressRuns : public ArchiveJobRuns {
protected:
    // A file and a folder, two sources in all, which is why the planned archive is named
    // "Archive". Calling it again rewrites the same files with the same content, so a loop may do
    // so.
    std::vector<std::string> sources() {
        write_file(dir_ / "src" / "report.txt", "report");
        write_file(dir_ / "src" / "docs" / "a.txt", "aaa");
        return {(dir_ / "src" / "report.txt").string(), (dir_ / "src" / "docs").string()};
    }
    // An exit code of 0 from an independent tool counts as acceptance, so an archive is not judged
    // only by the library that wrote it.
    static bool tool_accepts(std::vector<std::string> argv) {
        return test_support::run_reference_tool(std::move(argv)) == 0;
    }
};

TEST_F(ArchiveCompressRuns, ANameTakenDuringTheRunGetsTheNextFreeOne) {
    // The part is created only after a pause, long enough for another file to take the name.
    start({on_parts(ops::FsOp::create, std::nullopt, std::chrono::milliseconds(400))});
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // All four formats share one output folder. Their endings differ, so no round takes a name
    // that another needs.
    for (const std::string format : {"zip", "tar.gz", "7z", "tar"}) {
        auto request = compress(sources(), out);
        request.format = format;
        auto queued = engine_->enqueue_operation(request);
        ASSERT_TRUE(queued);
        // The queued job already carries the destination chosen by planning, so the test knows
        // which name to occupy.
        const fs::path planned(queued->destination.value_or(""));
        // Written while the worker is held for 400 ms at creating its part, after planning found
        // the name free and before the archive is put in place.
        write_file(planned, "taken");
        const auto job = follow(queued->id);
        EXPECT_EQ(job.status, JobStatus::completed) << ops::serialize_operation_job(job);
        const std::string ending = format == "tar.gz" ? ".tar.gz" : "." + format;
        // For zip, "Archive.zip" was planned and is now taken, so the result must be "Archive
        // (2).zip". For tar.gz the number goes before the double ending.
        const fs::path chosen = out / ("Archive (2)" + ending);
        EXPECT_EQ(job.destination, chosen.string());
        EXPECT_EQ(job.created_paths, (std::vector<std::string>{chosen.string()}));
        EXPECT_EQ(read_file(planned), "taken");
        // The new name has to reach each item as well as the job, or the items would still point
        // at the file that took the planned name.
        for (const auto& item : job.items) {
            EXPECT_EQ(item.status, ops::JobItemStatus::done);
            EXPECT_EQ(item.destination, chosen.string());
        }
        // Moving to another name must not count bytes twice or leave some uncounted.
        EXPECT_EQ(job.bytes_done, job.bytes_total);
        EXPECT_TRUE(tool_accepts({"7zz", "t", chosen.string()})) << chosen;
        // 7zz tests all four formats; the second check with bsdtar lists each archive except the
        // 7z one.
        if (format != "7z") {
            EXPECT_TRUE(tool_accepts({"bsdtar", "-tf", chosen.string()})) << chosen;
        }
    }
    EXPECT_FALSE(has_part_files(out));
    EXPECT_TRUE(journal_->parts().empty());
}

TEST_F(ArchiveCompressRuns, ADanglingLinkAtTheNameIsNeverReplaced) {
    start();
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // Free by the naming rule, so planning picks it; the commit refuses to replace it.
    fs::create_symlink(dir_ / "nowhere", out / "Archive.zip");
    // No answers are given: a name that cannot be used leads to the next free one, not to a
    // question.
    const auto job = run(compress(sources(), out));
    EXPECT_EQ(job.status, JobStatus::completed) << ops::serialize_operation_job(job);
    EXPECT_EQ(job.destination, (out / "Archive (2).zip").string());
    // The link must still be there with its old target, so it was neither replaced nor removed.
    EXPECT_EQ(fs::read_symlink(out / "Archive.zip"), dir_ / "nowhere");
    // Opening the name for writing would have followed the link and created its target. That the
    // target is still absent shows this did not happen.
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(ArchiveCompressRuns, ACancelledCompressLeavesNothingAndRecordsNoError) {
    // The pause at creating the part holds the job in its early stage long enough for the cancel
    // to arrive.
    start({on_parts(ops::FsOp::create, std::nullopt, std::chrono::milliseconds(300))});
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    auto queued = engine_->enqueue_operation(compress(sources(), out));
    ASSERT_TRUE(queued);
    while (journal_->ever() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The recorded part shows that the job is under way, so the cancel has to clean up after it
    // and not just drop it from the queue.
    ASSERT_TRUE(engine_->cancel_job(queued->id));
    const auto job = follow(queued->id);
    EXPECT_EQ(job.status, JobStatus::cancelled);
    EXPECT_TRUE(errors_of(job).empty());
    // The test made this folder itself, and is_empty throws on a missing path, so the check also
    // needs the folder to survive the cancel.
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(journal_->parts().empty());
}

TEST_F(ArchiveCompressRuns, AFailedCompressRecordsItsErrorOnce) {
    start({on_parts(ops::FsOp::create, EIO)});
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // Kept in a variable because the first source is needed again below to check the path in the
    // error.
    const auto srcs = sources();
    const auto job = run(compress(srcs, out));
    EXPECT_EQ(job.status, JobStatus::failed);
    ASSERT_EQ(errors_of(job).size(), 1u) << ops::serialize_operation_job(job);
    // All sources go into one archive, so the single error names the first of them, together with
    // the archive that was to be made.
    EXPECT_EQ(errors_of(job)[0].path, srcs.front());
    EXPECT_EQ(errors_of(job)[0].destination, (out / "Archive.zip").string());
    // The part could not be created, so neither an archive nor a leftover may appear.
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace tervane::archive
