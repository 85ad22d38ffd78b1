// Planning of extract and compress: the checks in their order, the items, and the names of new
// archives. Nothing is written while planning.

#include <gtest/gtest.h>

#include "archive_job_harness.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::build_tar;
using test_support::build_zip;
using test_support::write_file;

// An archive ending on the base name is dropped before the new one is added: "backup.7z" as zip
// gives "backup.zip", and "x.TAR.GZ" as tar gives "x.tar", whatever the case. An ending that
// already fits the format stays, so "data.tgz" is kept for tar_gz. " .zip " has nothing left once
// trimmed and stripped, and falls back to "Archive".
TEST(ArchiveNames, OutputNamesAndFreePaths) {
    struct Case {
        std::string_view base;
        CompressFormat format;
        std::string_view expected;
    };
    constexpr Case kCases[] = {
        {"report", CompressFormat::zip, "report.zip"},    {"data.tgz", CompressFormat::tar_gz, "data.tgz"},
        {"backup.7z", CompressFormat::zip, "backup.zip"}, {"Photos", CompressFormat::zip, "Photos.zip"},
        {"x.TAR.GZ", CompressFormat::tar, "x.tar"},       {" .zip ", CompressFormat::seven_z, "Archive.7z"},
        {"a.gz", CompressFormat::tar_gz, "a.tar.gz"},     {"b.tar.gz", CompressFormat::tar_gz, "b.tar.gz"},
    };
    for (const auto& c : kCases) EXPECT_EQ(compress_output_name(c.base, c.format), c.expected) << c.base;

    test_support::TempDir dir;
    EXPECT_EQ(unique_archive_path(dir.path(), "a.tar.gz"), dir / "a.tar.gz");
    write_file(dir / "a.tar.gz", "");
    // With the plain name and number 2 both taken, the search goes on to 3. The number goes before
    // the whole ".tar.gz", not between ".tar" and ".gz".
    write_file(dir / "a (2).tar.gz", "");
    EXPECT_EQ(unique_archive_path(dir.path(), "a.tar.gz"), dir / "a (3).tar.gz");
    // A dangling link is free; a link to a file is not.
    fs::create_symlink(dir / "missing", dir / "b.zip");
    EXPECT_EQ(unique_archive_path(dir.path(), "b.zip"), dir / "b.zip");
    fs::create_symlink(dir / "a.tar.gz", dir / "c.zip");
    EXPECT_EQ(unique_archive_path(dir.path(), "c.zip"), dir / "c (2).zip");
}

class ArchivePlanning : public testing::ArchiveJobs {
protected:
    // The tests here only plan, but planner_ is made by start(), so it is needed before each of
    // them.
    void SetUp() override { start(); }
    fs::path tar(std::string_view name, const std::vector<test_support::TarFixtureEntry>& entries) {
        const fs::path path = dir_ / name;
        write_file(path, build_tar(entries));
        return path;
    }
    // Flattens a refusal into "CODE message [detail] [location]", so one comparison checks all
    // four parts. A missing detail or location shows as "[]", and a request that plans gives
    // "planned", which no expected error text matches.
    std::string error_of(const ops::OperationRequest& request) {
        auto planned = plan(request);
        if (planned) return "planned";
        const auto& error = planned.error();
        return std::string(core::error_code_name(error.code)) + " " + error.message + " [" + error.detail.value_or("") +
               "] [" + error.location.value_or("") + "]";
    }
};

// Each refused request shows one check, and then the accepted ones show how the archive's name,
// item ids and byte totals are derived.
TEST_F(ArchivePlanning, CompressChecksInOrderAndNames) {
    write_file(dir_ / "src" / "report.txt", "r");
    write_file(dir_ / "src" / "b.txt", "b");
    fs::create_directories(dir_ / "src" / "Photos" / "empty");
    write_file(dir_ / "src" / "Photos" / "p.jpg", "pp");
    fs::create_directories(dir_ / "src" / "only_empty" / "e");
    fs::create_directories(dir_ / "out");
    const std::string report = (dir_ / "src" / "report.txt").string();
    const fs::path out = dir_ / "out";

    // This request has two faults, an unknown format and no sources. The expected message is about
    // the format, which fixes that check as the earlier one.
    auto rar = compress({}, out);
    rar.format = "rar";
    EXPECT_EQ(error_of(rar), "INVALID_INPUT Unknown archive format. [] []");
    auto level = compress({report}, out);
    level.level = "ultra";
    EXPECT_EQ(error_of(level), "INVALID_INPUT Unknown compression level. [] []");
    EXPECT_EQ(error_of(compress({}, out)), "INVALID_INPUT Select at least one file or folder to compress. [] []");
    EXPECT_EQ(error_of(compress({report}, dir_ / "src" / "report.txt")),
              "NOT_A_DIRECTORY The destination is not a folder. [] [" + report + "]");
    EXPECT_EQ(error_of(compress({" "}, out)), "INVALID_INPUT A source path is empty. [] []");
    // The folder holds only another folder. Having an entry is not enough: a source selection
    // needs at least one file somewhere below it.
    EXPECT_EQ(error_of(compress({(dir_ / "src" / "only_empty").string()}, out)),
              "INVALID_INPUT Folders without files cannot be compressed; select at least one file. [] []");

    auto one = plan(compress({report}, out));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->destination, (out / "report.zip").string());
    ASSERT_EQ(one->items.size(), 1u);
    // The first eight characters of the id given by plan(), then the index of the source, counted
    // from 0.
    EXPECT_EQ(one->items[0].id, "item-01234567-0");
    EXPECT_EQ(one->items[0].bytes_total, 1u);

    auto tgz = compress({report}, out);
    // The format is read without regard to case, and "TGZ" means the same as tar.gz. A derived
    // name gets the long ending, report.tar.gz.
    tgz.format = "TGZ";
    EXPECT_EQ(plan(tgz)->destination, (out / "report.tar.gz").string());
    // A given name is trimmed, and its short .tgz ending already fits the format, so it is not
    // turned into data.tar.gz.
    tgz.name = " data.tgz ";
    EXPECT_EQ(plan(tgz)->destination, (out / "data.tgz").string());
    auto renamed = compress({report}, out);
    // No format is set here, so zip applies and the 7z ending in the name gives way to it: the
    // name does not choose the format.
    renamed.name = "backup.7z";
    EXPECT_EQ(plan(renamed)->destination, (out / "backup.zip").string());

    // The name is one file name in the destination, refused as a rename refuses it.
    for (const auto* name : {"../x.zip", "/tmp/x.zip", "a/b.zip", ".."}) {
        auto escaping = compress({report}, out);
        escaping.name = name;
        // Only the code and the space after it are compared, 13 characters in all, because the
        // message may differ from name to name.
        EXPECT_EQ(error_of(escaping).substr(0, 13), "NAME_INVALID ") << name;
    }
    // Neither the climbing name nor the one with a folder in it left anything behind, inside the
    // destination or beside it.
    EXPECT_FALSE(fs::exists(dir_ / "x.zip"));
    EXPECT_FALSE(fs::exists(out / "a"));

    const auto folder = plan(compress({(dir_ / "src" / "Photos").string()}, out));
    EXPECT_EQ(folder->destination, (out / "Photos.zip").string());
    EXPECT_EQ(folder->items[0].kind, "folder");
    // The two bytes are those of p.jpg. The empty folder next to it adds nothing and does not
    // cause a refusal, since the source does contain a file.
    EXPECT_EQ(folder->items[0].bytes_total, 2u);

    // Two sources give no single name to borrow, so the archive is called "Archive". One source
    // lends its own name, as above.
    const auto two = compress({report, (dir_ / "src" / "b.txt").string()}, out);
    EXPECT_EQ(plan(two)->destination, (out / "Archive.zip").string());
    // Once the default name is taken, planning the same request again moves on to number 2 rather
    // than asking or failing.
    write_file(out / "Archive.zip", "");
    const auto second = plan(two);
    EXPECT_EQ(second->destination, (out / "Archive (2).zip").string());
    EXPECT_EQ(second->items[1].id, "item-01234567-1");
    // Planning wrote nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(ArchivePlanning, ExtractChecksSelectionAndItems) {
    // docs/sub has no entry of its own. It exists only because docs/sub/b.txt lies below it, and
    // yet it must show up as a folder further down.
    const fs::path archive = tar("a.tar", {{.name = "docs/", .type = '5'},
                                           {.name = "docs/a.txt", .data = "aaa"},
                                           {.name = "docs/sub/b.txt", .data = "bb"},
                                           {.name = "top.txt", .data = "t"}});
    const fs::path dest = dir_ / "dest";

    auto no_destination = extract(archive, dest);
    no_destination.destination = " ";
    EXPECT_EQ(error_of(no_destination), "INVALID_INPUT A destination folder is required. [] []");
    auto no_archive = extract(archive, dest);
    no_archive.archive.reset();
    EXPECT_EQ(error_of(no_archive), "INVALID_INPUT An archive is required. [] []");
    // One unknown entry refuses the whole request at planning, before a job exists.
    EXPECT_EQ(error_of(extract(archive, dest, {"nope.txt"})),
              "NOT_FOUND The archive entry 'nope.txt' could not be found. [] []");

    // A folder, then a file inside it: the folder alone. The file first: both.
    const auto folder_first = plan(extract(archive, dest, {"docs", "docs/a.txt"}));
    ASSERT_TRUE(folder_first);
    ASSERT_EQ(folder_first->items.size(), 1u);
    EXPECT_EQ(folder_first->items[0].kind, "folder");
    // The sizes of all files below the folder: three bytes of docs/a.txt and two of
    // docs/sub/b.txt.
    EXPECT_EQ(folder_first->items[0].bytes_total, 5u);
    const auto file_first = plan(extract(archive, dest, {"docs/a.txt", "docs"}));
    ASSERT_EQ(file_first->items.size(), 2u);
    // Item numbers start at 1 for extract, where compress starts at 0.
    EXPECT_EQ(file_first->items[0].id, "item-01234567-1");
    EXPECT_EQ(file_first->items[1].id, "item-01234567-2");
    // Sources are shown as the archive's file name, "::" and the entry path, in the order of the
    // request.
    EXPECT_EQ(file_first->sources, (std::vector<std::string>{"a.tar::docs/a.txt", "a.tar::docs"}));
    // The full entry path is kept below the destination when entries are named from the root, so
    // docs/a.txt lands in dest/docs.
    EXPECT_EQ(file_first->items[0].destination, (dest / "docs" / "a.txt").string());
    EXPECT_EQ(file_first->destination, dest.string());

    // No entries inside a folder of the archive: its children, relative to it.
    const std::string inner = archive.string() + kArchiveInnerSeparator + "docs";
    auto children = extract(archive, dest);
    children.archive = inner;
    const auto planned = plan(children);
    ASSERT_TRUE(planned);
    ASSERT_EQ(planned->items.size(), 2u);
    // The folder is listed ahead of the file, although docs/a.txt comes first in the archive. The
    // source keeps the path from the root, while the destination drops "docs", the folder that was
    // opened.
    EXPECT_EQ(planned->items[0].source, "docs/sub");
    EXPECT_EQ(planned->items[0].destination, (dest / "sub").string());
    EXPECT_EQ(planned->items[1].destination, (dest / "a.txt").string());
    // The destination need not exist for planning, and planning does not create it.
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(ArchivePlanning, EncryptedSelectionsNeedAPassword) {
    const fs::path archive = dir_ / "locked.zip";
    // Flag bit 0 marks a zip entry as encrypted. Only safe/secret.txt carries it; the folder entry
    // above it does not. The upper half of the external attributes holds the Unix mode, here that
    // of a folder.
    write_file(archive, build_zip({{.name = "open.txt"},
                                   {.name = "safe/", .external_attributes = 040755u << 16},
                                   {.name = "safe/secret.txt", .data = "x", .flags = 1}}));
    const fs::path dest = dir_ / "dest";
    // The check looks at the selection, not the whole archive: a plain entry plans without a
    // password even though a locked one sits beside it.
    EXPECT_EQ(error_of(extract(archive, dest, {"open.txt"})), "planned");
    // The folder itself is not encrypted but a file inside it is, and that is enough to refuse.
    // The detail "password-required" and the archive's path let a caller tell what to ask and for
    // which archive.
    EXPECT_EQ(error_of(extract(archive, dest, {"safe"})),
              "ARCHIVE_ENCRYPTED Enter the archive password to extract encrypted items. [password-required] [" +
                  archive.string() + "]");
    // The password is remembered under the archive's path, so the unchanged request now plans.
    service_->remember_password(archive.string(), "pw");
    EXPECT_EQ(error_of(extract(archive, dest, {"safe"})), "planned");
}

}  // namespace
}  // namespace tervane::archive
