/*
 * Checks how a row of an archive index becomes the directory entry shown for it. Hand-made rows go
 * first through one entry that is filled again and again, each result compared with a freshly
 * built entry, and then one by one through a fresh entry compared with the values the table
 * expects.
 */
#include <gtest/gtest.h>

#include "archive/archive_directory_entry.hpp"

namespace tervane::desktop {
namespace {

archive::ArchiveIndexEntry file_row(std::string name, std::uint64_t size, std::optional<std::uint64_t> packed,
                                    bool symlink = false) {
    archive::ArchiveIndexEntry row;
    // Built before name is moved from on the next line; after the move its content can't be relied
    // on.
    row.path = "d/" + name;
    row.name = std::move(name);
    row.kind = symlink ? "Symbolic link" : "File";
    row.size = size;
    row.packed_size = packed;
    row.is_symlink = symlink;
    return row;
}

TEST(ArchiveDirectoryEntry, RowsMapToEntries) {
    // The path literal is split because a hex escape takes in every hex digit that follows:
    // joined, the d would become part of \x1F.
    const core::LocationRef where{core::LocationProvider::archive,
                                  "/a.zip\x1F"
                                  "d",
                                  "a.zip/d"};
    struct Case {
        archive::ArchiveIndexEntry row;
        EntryKind kind;
        std::optional<std::string> extension, mime, kind_label;
        std::optional<std::uint32_t> ratio;
        bool hidden;
    };
    // The ratio is packed size as a percentage of size: 50 of 200 gives 25. It is absent when the
    // size is 0 or the packed size unknown, and 1ULL << 40 over 1 stops at the 32-bit maximum. The
    // symlink flag wins over the .desktop extension for the kind, yet the label still follows the
    // extension.
    const Case cases[] = {
        {file_row("empty", 0, 0), EntryKind::file, std::nullopt, std::nullopt, "File", std::nullopt, false},
        {file_row(".env", 5, 5), EntryKind::file, "env", std::nullopt, "File", 100, true},
        {file_row("Link.LNK", 1, 1), EntryKind::alias, "lnk", std::nullopt, "Shortcut", 100, false},
        {file_row("site.url", 1, std::nullopt), EntryKind::alias, "url", std::nullopt, "Internet Shortcut",
         std::nullopt, false},
        {file_row("to.desktop", 1, 1, true), EntryKind::symlink, "desktop", std::nullopt, "Link", 100, false},
        {file_row("l", 1, 1, true), EntryKind::symlink, std::nullopt, std::nullopt, "Symbolic link", 100, false},
        {file_row("Deck.PPTX", 200, 50), EntryKind::file, "pptx",
         "application/vnd.openxmlformats-officedocument.presentationml.presentation", "File", 25, false},
        {file_row("x.tgz", 1, 1ULL << 40), EntryKind::file, "tgz", "application/gzip", "File", 4294967295u, false},
        {file_row("trailing.", 1, 1), EntryKind::file, std::nullopt, std::nullopt, "File", 100, false},
    };
    // One entry filled with every row in turn, a folder between them, ends as each fresh one.
    archive::ArchiveIndexEntry folder = file_row("docs", 0, std::nullopt);
    folder.is_dir = true;
    const archive::ArchiveEntryIds ids(where.path);
    // Kept across rows on purpose: an optional field that the fill forgets to reset would still
    // hold the previous row's value and differ from the fresh entry.
    DirectoryEntry reused;
    for (const auto& c : cases)
        for (const auto* row : {&c.row, static_cast<const archive::ArchiveIndexEntry*>(&folder)}) {
            fill_archive_directory_entry(reused, where, ids, *row);
            EXPECT_EQ(reused, archive_directory_entry(where, ids, *row)) << row->name << " after another row";
        }
    for (const auto& c : cases) {
        const DirectoryEntry entry = archive_directory_entry(where, archive::ArchiveEntryIds(where.path), c.row);
        EXPECT_EQ(entry.kind, c.kind) << c.row.name;
        EXPECT_EQ(entry.extension, c.extension) << c.row.name;
        EXPECT_EQ(entry.mime, c.mime) << c.row.name;
        EXPECT_EQ(entry.kind_label, c.kind_label) << c.row.name;
        EXPECT_EQ(entry.compression_ratio, c.ratio) << c.row.name;
        EXPECT_EQ(entry.compressed_size, c.row.packed_size) << c.row.name;
        EXPECT_EQ(entry.hidden, c.hidden) << c.row.name;
        // An entry carries the location of the folder it is listed in, not its own path.
        EXPECT_EQ(entry.location, where);
        EXPECT_TRUE(entry.read_only);
        EXPECT_EQ(entry.size, std::optional<std::uint64_t>(c.row.size));
    }
}

}  // namespace
}  // namespace tervane::desktop
