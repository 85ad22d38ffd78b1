/*
 * Plans copy, move, trash, delete, restore, create, rename, duplicate and new-folder requests
 * against a small real folder tree, and checks either the refusal or the planned items. The
 * fixture builds the tree and answers the Trash listing from memory, or with an error once one is
 * set. One table holds the refusals and pins which check answers first. The tests after it compare
 * sources, destinations and items; the blocks of the last test share one temporary folder, so
 * files made in one block are still there in the next.
 */
#include "tervane/ops/operation_planner.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::write_file;
// The part before the first dash comes back in the item ids, which run item-0123abcd-0,
// item-0123abcd-1 and so on.
constexpr std::string_view kJobId = "0123abcd-0000-4000-8000-000000000000";

// A location left at nullopt is a demand and not a wildcard: the error must then carry none.
struct Want {
    std::string code, message;
    std::optional<std::string> location = std::nullopt;
};

struct Row {
    std::string label;
    OperationRequest request;
    Want want;
};

// Fields not named here keep their defaults. An empty string and nullopt stay different: an empty
// template is taken as a path and looked up, while a missing one is no template.
OperationRequest request(OperationKind kind, std::vector<std::string> sources,
                         std::optional<std::string> destination = std::nullopt,
                         std::optional<std::string> name = std::nullopt,
                         std::optional<std::string> template_name = std::nullopt) {
    OperationRequest made;
    made.kind = kind;
    made.sources = std::move(sources);
    made.destination = std::move(destination);
    made.name = std::move(name);
    made.template_name = std::move(template_name);
    return made;
}

class PlannerTest : public ::testing::Test {
protected:
    // Report.txt and report.txt must be two files, so the temporary folder has to tell letter case
    // apart; where it does not, the second write would replace the first and the rename row about
    // the twin would lose its sense.
    PlannerTest() {
        write_file(dir / "a.txt", "12345");
        write_file(dir / "Report.txt", "upper");
        write_file(dir / "report.txt", "lower");
        write_file(dir / "dst" / "keep", "");
        fs::create_directories(dir / "data" / "sub");
        fs::create_directory_symlink(dir / "data", dir / "data-link");
        fs::create_directories(dir / "data2");
        fs::create_symlink(dir / "a.txt", dir / "file-link");
        // Nothing creates gone, so this link leads nowhere.
        fs::create_symlink(dir / "gone", dir / "dangling-link");
        // The target is relative to the link's own folder and passes through data-link, so
        // reaching data/sub takes two links.
        fs::create_directory_symlink("data-link/sub", dir / "sub-link");
        // The lambda reads trash and trash_error through this at each call, so a test can change
        // either one after the fixture is built. An error that is set wins over the items.
        seams.list_trash = [this]() -> core::Result<std::vector<TrashItem>> {
            if (trash_error) return core::fail(*trash_error);
            return trash;
        };
    }

    std::string p(std::string_view name) const { return (dir.path() / name).string(); }
    core::Result<PlannedJob> plan(const OperationRequest& made) { return plan_operation(made, kJobId, seams); }

    test_support::TempDir dir;
    PlanningSeams seams;
    // A request names an item by the first text, the path of its info file. The planner takes the
    // item's name, its kind, the path to restore it to and, as the last number, its size in bytes
    // from here.
    std::vector<TrashItem> trash{
        {"/t/info/x.trashinfo", "x", "file", "/home/x", std::nullopt, std::nullopt, std::nullopt, 1, 7},
        {"/t/info/d.trashinfo", "d", "folder", "/home/d", std::nullopt, std::nullopt, std::nullopt, 2, 9}};
    std::optional<core::TervaneError> trash_error;
};

// Folder checks work on resolved paths, while the location repeats the path as it was given. For
// example, data-link/sub/.. resolves to data, which contains the destination data/sub, so the copy
// is refused and the error names data-link/sub/.. and not data.
TEST_F(PlannerTest, EveryCheckAnswersItsCodeMessageAndLocationInOrder) {
    using K = OperationKind;
    // The fixture does not create this path; refusals for it must hand it back as the location.
    const std::string missing = p("missing");
    const std::string dst = p("dst");
    // One byte over the 255 that a name may have.
    const std::string long_name(256, 'n');
    // Several rows break two rules at once to pin the order. A copy with neither destination nor
    // sources reports the destination; a move whose first source is missing and whose second is
    // empty reports the missing one; a rename of a missing item to a blank name reports the item.
    // Blank is wider than ASCII white space: a no-break space and an em space count too. Trash
    // items are matched by exact text, so X.trashinfo does not find x.trashinfo.
    const std::vector<Row> rows = {
        // copy and move: the destination first, then the sources one by one.
        {"no destination", request(K::copy, {}, std::nullopt), {"INVALID_INPUT", "A destination folder is required."}},
        {"blank destination",
         request(K::move, {p("a.txt")}, " \u00a0\t"),
         {"INVALID_INPUT", "A destination folder is required."}},
        {"missing destination",
         request(K::copy, {p("a.txt")}, missing),
         {"NOT_FOUND", "The item or folder could not be found.", missing}},
        {"file destination",
         request(K::copy, {}, p("a.txt")),
         {"NOT_A_DIRECTORY", "The destination is not a folder.", p("a.txt")}},
        {"link to a file",
         request(K::copy, {p("a.txt")}, p("file-link")),
         {"NOT_A_DIRECTORY", "The destination is not a folder.", p("file-link")}},
        {"dangling link",
         request(K::copy, {p("a.txt")}, p("dangling-link")),
         {"NOT_A_DIRECTORY", "The destination is not a folder.", p("dangling-link")}},
        {"into itself through a link",
         request(K::copy, {p("data")}, p("data-link")),
         {"INVALID_INPUT", "A folder cannot be copied or moved into itself.", p("data")}},
        {"into its own child through a link",
         request(K::move, {p("data")}, p("sub-link")),
         {"INVALID_INPUT", "A folder cannot be copied or moved into itself.", p("data")}},
        {"no sources", request(K::copy, {}, dst), {"INVALID_INPUT", "Select at least one item to copy or move."}},
        {"blank source", request(K::copy, {p("a.txt"), "\u2003"}, dst), {"INVALID_INPUT", "A source path is empty."}},
        {"missing source",
         request(K::move, {missing, ""}, dst),
         {"NOT_FOUND", "The item or folder could not be found.", missing}},
        {"root source",
         request(K::copy, {"/"}, dst),
         {"INVALID_INPUT", "A drive or filesystem root cannot be copied or moved.", "/"}},
        {"into itself",
         request(K::copy, {p("data")}, p("data")),
         {"INVALID_INPUT", "A folder cannot be copied or moved into itself.", p("data")}},
        {"into its own child",
         request(K::move, {p("data")}, p("data/sub")),
         {"INVALID_INPUT", "A folder cannot be copied or moved into itself.", p("data")}},
        {"through a link to its own folder",
         request(K::copy, {p("data-link/sub/..")}, p("data/sub")),
         {"INVALID_INPUT", "A folder cannot be copied or moved into itself.", p("data-link/sub/..")}},
        // trash and delete
        {"delete nothing", request(K::delete_items, {}), {"INVALID_INPUT", "Select at least one item to delete."}},
        {"trash nothing", request(K::trash, {}), {"INVALID_INPUT", "Select at least one item to delete."}},
        {"trash blank", request(K::trash, {" "}), {"INVALID_INPUT", "A source path is empty."}},
        {"delete missing",
         request(K::delete_items, {missing}),
         {"NOT_FOUND", "The item or folder could not be found.", missing}},
        {"trash root",
         request(K::trash, {"/"}),
         {"INVALID_INPUT", "A drive or filesystem root cannot be deleted.", "/"}},
        // the Trash kinds, against the listing
        {"restore nothing", request(K::restore, {}), {"INVALID_INPUT", "Select at least one Trash item."}},
        {"restore gone",
         request(K::restore, {"/t/info/x.trashinfo", "/t/info/y.trashinfo"}),
         {"NOT_FOUND", "The Trash item no longer exists."}},
        {"delete from Trash gone",
         request(K::delete_from_trash, {"/t/info/X.trashinfo"}),
         {"NOT_FOUND", "The Trash item no longer exists."}},
        // create
        {"create without destination",
         request(K::create, {}, std::nullopt, "n"),
         {"INVALID_INPUT", "A destination folder is required."}},
        {"create without name", request(K::create, {}, dst, " "), {"INVALID_INPUT", "A name is required."}},
        {"create bad name",
         request(K::create, {}, dst, "a/b"),
         {"NAME_INVALID", "The name contains an invalid character."}},
        {"create reserved name", request(K::create, {}, dst, ".."), {"NAME_INVALID", "The name is reserved."}},
        {"create long name",
         request(K::create, {}, dst, std::string(256, 'n')),
         {"NAME_TOO_LONG", "The name is too long."}},
        {"create taken",
         request(K::create, {}, dst, "keep"),
         {"ALREADY_EXISTS", "An item with that name already exists.", p("dst/keep")}},
        {"create missing template",
         request(K::create, {}, dst, "n", missing),
         {"NOT_FOUND", "The item or folder could not be found.", missing}},
        {"create folder template",
         request(K::create, {}, dst, "n", p("data")),
         {"INVALID_INPUT", "The selected template is not a file.", p("data")}},
        {"create empty template is a path",
         request(K::create, {}, dst, "n", ""),
         {"NOT_FOUND", "The item or folder could not be found.", ""}},
        // rename
        {"rename two",
         request(K::rename, {p("a.txt"), p("Report.txt")}, std::nullopt, "b"),
         {"INVALID_INPUT", "Rename accepts exactly one item."}},
        {"rename blank", request(K::rename, {"\t"}, std::nullopt, "b"), {"INVALID_INPUT", "A source path is empty."}},
        {"rename missing",
         request(K::rename, {missing}, std::nullopt, " "),
         {"NOT_FOUND", "The item or folder could not be found.", missing}},
        {"rename without name", request(K::rename, {p("a.txt")}), {"INVALID_INPUT", "A name is required."}},
        {"rename long name",
         request(K::rename, {p("a.txt")}, std::nullopt, long_name),
         {"NAME_TOO_LONG", "The name is too long."}},
        {"rename root",
         request(K::rename, {"/"}, std::nullopt, "x"),
         {"INVALID_INPUT", "A drive or filesystem root cannot be renamed."}},
        {"rename unchanged",
         request(K::rename, {p("a.txt")}, std::nullopt, "a.txt"),
         {"INVALID_INPUT", "The name is unchanged."}},
        {"rename onto a distinct case twin",
         request(K::rename, {p("Report.txt")}, std::nullopt, "report.txt"),
         {"ALREADY_EXISTS", "An item with that name already exists.", p("report.txt")}},
        // duplicate
        {"duplicate nothing", request(K::duplicate, {}), {"INVALID_INPUT", "Select at least one item to duplicate."}},
        {"duplicate blank", request(K::duplicate, {p("a.txt"), ""}), {"INVALID_INPUT", "A source path is empty."}},
        {"duplicate root",
         request(K::duplicate, {"/"}),
         {"INVALID_INPUT", "A drive or filesystem root cannot be duplicated.", "/"}},
        // new folder with items
        {"new folder without destination",
         request(K::new_folder_with_items, {p("a.txt")}),
         {"INVALID_INPUT", "A destination folder is required."}},
        {"new folder with nothing",
         request(K::new_folder_with_items, {}, dst),
         {"INVALID_INPUT", "Select at least one item for the new folder."}},
        {"new folder bad name",
         request(K::new_folder_with_items, {p("a.txt")}, dst, "a/b"),
         {"NAME_INVALID", "The name contains an invalid character."}},
        {"new folder blank source",
         request(K::new_folder_with_items, {" "}, dst),
         {"INVALID_INPUT", "A source path is empty."}},
        {"new folder into its source",
         request(K::new_folder_with_items, {p("data")}, p("data/sub")),
         {"INVALID_INPUT", "A folder cannot be moved into itself.", p("data")}},
        {"new folder root source",
         request(K::new_folder_with_items, {"/"}, dst),
         {"INVALID_INPUT", "A folder cannot be moved into itself.", "/"}},
    };
    // The iterator does not enter linked folders, so data-link and sub-link count as one entry
    // each. The same count after the loop shows that no refused request, create and new folder
    // included, left an entry behind or took one away.
    const auto before = std::distance(fs::recursive_directory_iterator(dir.path()), {});
    for (const auto& row : rows) {
        const auto planned = plan(row.request);
        // The lines below read planned.error(), which needs a failed plan, so a row that plans by
        // mistake ends the test here.
        ASSERT_FALSE(planned) << row.label;
        EXPECT_EQ(core::error_code_name(planned.error().code), row.want.code) << row.label;
        EXPECT_EQ(planned.error().message, row.want.message) << row.label;
        // Both sides are optionals, so no location and an empty one differ: the row with the empty
        // template expects an empty path.
        EXPECT_EQ(planned.error().location, row.want.location) << row.label;
    }
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.path()), {}), before) << "planning changed the disk";

    // The source used below is in the listing, so without this error the three kinds would have
    // nothing to refuse. It must come through with its own message and not turn into a report that
    // the item is gone.
    trash_error = core::new_tervane_error(core::ErrorCode::AccessDenied, "listing refused");
    for (const K kind : {K::restore, K::delete_from_trash, K::empty_trash}) {
        const auto planned = plan(request(kind, {"/t/info/x.trashinfo"}));
        ASSERT_FALSE(planned);
        EXPECT_EQ(planned.error().message, "listing refused") << "the listing's error unchanged";
    }
}

struct ItemWant {
    std::string source;
    std::optional<std::string> destination;
    std::string name, kind;
    std::uint64_t bytes;
};

void expect_items(const PlannedJob& planned, const std::vector<ItemWant>& want, const std::string& label) {
    // The sizes must agree before the loop, which indexes the planned items by the expected count.
    ASSERT_EQ(planned.items.size(), want.size()) << label;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const JobItem& item = planned.items[i];
        // The number is the item's position, so the ids are distinct within a job and follow the
        // order of the items.
        EXPECT_EQ(item.id, "item-0123abcd-" + std::to_string(i)) << label;
        EXPECT_EQ(item.source, want[i].source) << label << " " << i;
        EXPECT_EQ(item.destination, want[i].destination) << label << " " << i;
        EXPECT_EQ(item.name, want[i].name) << label << " " << i;
        EXPECT_EQ(item.kind, want[i].kind) << label << " " << i;
        EXPECT_EQ(item.bytes_total, want[i].bytes) << label << " " << i;
        EXPECT_EQ(item.status, JobItemStatus::pending);
    }
    // A plan needs a body as well as items; the block for the new folder looks into it.
    EXPECT_TRUE(planned.body) << label;
}

// A destination given as a link to a folder is that folder: the job, its items and the
// into-itself check all use the folder's own path.
TEST_F(PlannerTest, ALinkToAFolderAsDestinationPlansIntoTheFolderItself) {
    for (const auto kind : {OperationKind::copy, OperationKind::move}) {
        auto planned = plan(request(kind, {p("a.txt")}, p("data-link")));
        ASSERT_TRUE(planned) << planned.error().message;
        EXPECT_EQ(planned->destination, p("data"));
        ASSERT_EQ(planned->items.size(), 1u);
        EXPECT_EQ(planned->items[0].destination, p("data/a.txt"));
    }
    // Following one link would stop at data-link/sub; the expected path shows that the links are
    // followed to the end.
    auto chained = plan(request(OperationKind::copy, {p("a.txt")}, p("sub-link")));
    ASSERT_TRUE(chained) << chained.error().message;
    EXPECT_EQ(chained->destination, p("data/sub"));
}

TEST_F(PlannerTest, PlansTheItemsSourcesAndDestinationOfEachKind) {
    using K = OperationKind;
    const std::string dst = p("dst");
    {
        // Copy sources stay as given, relative ones too; folders and links are not looked into.
        const fs::path saved = fs::current_path();
        // The source a.txt is relative, so it names the fixture's file only while the working
        // directory is the temporary folder.
        fs::current_path(dir.path());
        const auto planned = plan(request(K::copy, {"a.txt", p("data"), p("data-link")}, " " + dst + " "));
        // The working directory belongs to the whole process. It is put back before the first
        // assertion, because a failed ASSERT leaves the test at once and would skip this line.
        fs::current_path(saved);
        ASSERT_TRUE(planned) << planned.error().message;
        EXPECT_EQ(planned->sources, (std::vector<std::string>{"a.txt", p("data"), p("data-link")}));
        // The destination was passed with a space at either end; the plan holds it trimmed.
        EXPECT_EQ(planned->destination, dst);
        // The size is 0 even for a.txt with its 5 bytes, so a copy is planned without sizes. The
        // link to a folder is planned as a file, since the link itself is the item and not the
        // folder behind it.
        expect_items(*planned,
                     {{"a.txt", dst + "/a.txt", "a.txt", "file", 0},
                      {p("data"), dst + "/data", "data", "folder", 0},
                      {p("data-link"), dst + "/data-link", "data-link", "file", 0}},
                     "copy");
    }
    {
        // A folder copied into its own parent is planned; the name is dealt with when it runs.
        const auto planned = plan(request(K::move, {p("data/sub")}, p("data")));
        ASSERT_TRUE(planned);
        // The planned destination is the source's own path, which planning lets through.
        EXPECT_EQ(planned->items.at(0).destination, p("data/sub"));
        // "data2" is not within "data".
        EXPECT_TRUE(plan(request(K::copy, {p("data")}, p("data2"))));
    }
    {
        // Trash and delete sources are made absolute.
        const fs::path saved = fs::current_path();
        fs::current_path(dir.path());
        const auto planned = plan(request(K::trash, {"a.txt"}));
        fs::current_path(saved);
        ASSERT_TRUE(planned);
        // The full path no longer depends on the working directory, which has already been changed
        // back here.
        EXPECT_EQ(planned->sources, std::vector<std::string>{p("a.txt")});
        EXPECT_FALSE(planned->destination);
        expect_items(*planned, {{p("a.txt"), std::nullopt, "a.txt", "file", 0}}, "trash");
    }
    {
        const auto restored = plan(request(K::restore, {"/t/info/d.trashinfo", "/t/info/x.trashinfo"}));
        ASSERT_TRUE(restored);
        // The items follow the order of the request, d before x, although the listing has x first.
        // Destination, name, kind and size come from the listing.
        expect_items(
            *restored,
            {{"/t/info/d.trashinfo", "/home/d", "d", "folder", 9}, {"/t/info/x.trashinfo", "/home/x", "x", "file", 7}},
            "restore");
        const auto emptied = plan(request(K::empty_trash, {"ignored"}));
        ASSERT_TRUE(emptied);
        EXPECT_TRUE(emptied->sources.empty());
        // Emptying ignores the sources in the request and takes the whole listing in its own
        // order. The items have no destination, although the listing knows where they came from.
        expect_items(*emptied,
                     {{"/t/info/x.trashinfo", std::nullopt, "x", "file", 7},
                      {"/t/info/d.trashinfo", std::nullopt, "d", "folder", 9}},
                     "empty");
        trash.clear();
        // An empty Trash is no error: the plan succeeds and has no items.
        EXPECT_TRUE(plan(request(K::empty_trash, {}))->items.empty());
    }
    {
        const auto planned = plan(request(K::create, {}, dst, "New", "folder"));
        ASSERT_TRUE(planned);
        // Create has no existing source, so the path to be made stands as both source and
        // destination.
        EXPECT_EQ(planned->sources, std::vector<std::string>{dst + "/New"});
        expect_items(*planned, {{dst + "/New", dst + "/New", "New", "folder", 0}}, "create");
        // The template text folder asks for a folder, as above; the path of a file used as
        // template gives an item of kind file.
        EXPECT_EQ(plan(request(K::create, {}, dst, "t", p("a.txt")))->items.at(0).kind, "file");
    }
    {
        // A change of letter case alone is a rename; the target is free in a folder that keeps case.
        const auto planned = plan(request(K::rename, {p("a.txt")}, std::nullopt, "A.txt"));
        ASSERT_TRUE(planned);
        EXPECT_EQ(planned->destination, dir.path().string());
        // Unlike copy and trash, rename fills in the size, here the 5 bytes of a.txt. The job's
        // destination is the folder that holds the item.
        expect_items(*planned, {{p("a.txt"), p("A.txt"), "A.txt", "file", 5}}, "rename");
        // A second name of the item itself is no other item.
        fs::create_hard_link(dir / "a.txt", dir / "A.TXT");
        // A.TXT exists by now, but as a hard link to the same file as a.txt, so the name does not
        // count as taken. In the refusals, Report.txt and report.txt are two files, and there the
        // rename is turned down.
        EXPECT_TRUE(plan(request(K::rename, {p("a.txt")}, std::nullopt, "A.TXT")));
    }
    {
        // This takes the first copy name of notes.txt, so the duplicate planned further down has
        // to move on to a number.
        write_file(dir / "notes - Copy.txt", "");
        fs::create_directories(dir / "Photos.2024");
        write_file(dir / ".gitignore", "");
        const auto planned = plan(
            request(K::duplicate, {p("a.txt"), p("notes.txt"), p("Photos.2024"), p(".gitignore")}));
        // One missing source refuses the whole request, although the other three exist.
        ASSERT_FALSE(planned) << "notes.txt does not exist";
        write_file(dir / "notes.txt", "abc");
        const auto duplicated = plan(request(K::duplicate, {p("notes.txt"), p("Photos.2024"), p(".gitignore")}));
        ASSERT_TRUE(duplicated);
        EXPECT_EQ(duplicated->destination, dir.path().string());
        // For a file the mark goes between stem and extension; for a folder and a dot file it
        // follows the whole name. Since notes - Copy.txt is taken, the next try is notes - Copy
        // (2).txt. The size 3 is that of the text abc, and the folder counts as 0.
        expect_items(*duplicated,
                     {{p("notes.txt"), p("notes - Copy (2).txt"), "notes - Copy (2).txt", "file", 3},
                      {p("Photos.2024"), p("Photos.2024 - Copy"), "Photos.2024 - Copy", "folder", 0},
                      {p(".gitignore"), p(".gitignore - Copy"), ".gitignore - Copy", "file", 0}},
                     "duplicate");
    }
    {
        // The blank name in the request below counts as no name, so the default is used. This
        // folder already holds it, which makes the plan go on to the number 2.
        fs::create_directories(dir / "dst" / "New Folder With Items");
        const auto planned = plan(request(K::new_folder_with_items, {p("a.txt"), p("data")}, dst, "   "));
        ASSERT_TRUE(planned);
        const std::string folder = dst + "/New Folder With Items (2)";
        EXPECT_EQ(planned->sources, (std::vector<std::string>{p("a.txt"), p("data")}));
        // The job's destination is the folder that will hold the new one, not the new folder
        // itself.
        EXPECT_EQ(planned->destination, dst);
        // The new folder is an item of its own and stands first, ahead of the items whose
        // destinations lie inside it. Two sources therefore give three items.
        expect_items(*planned,
                     {{folder, folder, "New Folder With Items (2)", "folder", 0},
                      {p("a.txt"), folder + "/a.txt", "a.txt", "file", 0},
                      {p("data"), folder + "/data", "data", "folder", 0}},
                     "new folder");
        // The cast gives null if the body is of another type, so it is checked before its fields
        // are read. The list must carry the name chosen while planning, number included, to agree
        // with the planned items.
        const auto list = std::dynamic_pointer_cast<TaskList>(planned->body);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->name, "New Folder With Items (2)");
        EXPECT_EQ(list->destination, dst);
    }
}

}  // namespace
}  // namespace tervane::ops
