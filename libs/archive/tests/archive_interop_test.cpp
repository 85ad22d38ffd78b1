// Archives as other programs write them (Python's tarfile and zipfile, GNU tar, 7zz), built at
// test time, read by each reader and extracted by the job beside the reference tool (bsdtar -x,
// 7zz x): every file's bytes agree, and what the safe policy refuses (links, devices, clashing
// entries) is reported, never lost in silence.

#include <gtest/gtest.h>

#include <map>

#include "archive_job_harness.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using ops::JobStatus;
using test_support::write_file;
using testing::tree;

// Writes every fixture into the folder named by its argument.
constexpr std::string_view kFixtureScript = R"PY(
import io, os, subprocess, sys, tarfile, zipfile
out = sys.argv[1]
R, D, S, H = tarfile.REGTYPE, tarfile.DIRTYPE, tarfile.SYMTYPE, tarfile.LNKTYPE

def tar(name, entries, fmt=tarfile.PAX_FORMAT):
    with tarfile.open(os.path.join(out, name), 'w', format=fmt) as t:
        for e in entries:
            i = tarfile.TarInfo(e[0]); i.type = e[1]; i.mtime = 1700000000
            data = e[2] if len(e) > 2 else None
            if i.type in (S, H): i.linkname = data; data = None
            if i.type in (tarfile.CHRTYPE, tarfile.BLKTYPE): i.devmajor, i.devminor = 1, 3
            if i.type == D: i.mode = 0o755
            if data is not None: i.size = len(data)
            t.addfile(i, io.BytesIO(data) if data is not None else None)

tar('basic.tar', [('docs/', D), ('docs/a.txt', R, b'alpha'), ('b.txt', R, b'bravo' * 1000), ('empty.txt', R, b'')])
tar('links.tar', [('f.txt', R, b'file'), ('second', H, 'f.txt'), ('sub/', D), ('sub/third', H, 'second'),
                  ('sym', S, 'f.txt'), ('sub/up', S, '../f.txt'), ('away', H, 'missing.txt')])
tar('clash-file-then-child.tar', [('x', R, b'file x'), ('x/y.txt', R, b'y')])
tar('clash-folder-then-file.tar', [('d/', D), ('d/in.txt', R, b'in'), ('d', R, b'file d')])
tar('clash-link-then-child.tar', [('l', S, 't'), ('l/f.txt', R, b'f'), ('t/', D)])
tar('repeated.tar', [('a.txt', R, b'first'), ('b.txt', R, b'b'), ('a.txt', R, b'second!')])
tar('devices.tar', [('c', tarfile.CHRTYPE), ('b', tarfile.BLKTYPE), ('p', tarfile.FIFOTYPE), ('keep.txt', R, b'k')],
    tarfile.GNU_FORMAT)
tar('empty.tar', [])
with tarfile.open(os.path.join(out, 'label.tar'), 'w', format=tarfile.GNU_FORMAT) as t:
    label = tarfile.TarInfo('VOLUME'); label.type = b'V'; t.addfile(label)
tar('five.tar', [(n + '.txt', R, (n * 600).encode()) for n in 'abcde'], tarfile.USTAR_FORMAT)
damaged = bytearray(open(os.path.join(out, 'five.tar'), 'rb').read())
damaged[3 * 512 + 148] ^= 1  # the checksum of entry 2, after a.txt's header and two data blocks
open(os.path.join(out, 'damaged.tar'), 'wb').write(damaged)
os.remove(os.path.join(out, 'five.tar'))

# Sparse members, one ending in a hole, in GNU tar's three forms, and a GNU incremental archive.
src = os.path.join(out, 'src'); os.makedirs(os.path.join(src, 'inc'))
with open(os.path.join(src, 'holes.bin'), 'wb') as f:
    f.write(b'head'); f.seek(300000); f.write(b'middle'); f.truncate(900000)
open(os.path.join(src, 'inc', 'n.txt'), 'w').write('incremental')
for form, switches in (('gnu', ['--format=gnu']), ('pax0', ['--format=pax', '--sparse-version=0.1']),
                       ('pax1', ['--format=pax', '--sparse-version=1.0'])):
    subprocess.run(['tar', '--sparse', *switches, '-cf', os.path.join(out, 'sparse-' + form + '.tar'), 'holes.bin'],
                   cwd=src, check=True)
subprocess.run(['tar', '--listed-incremental=' + os.path.join(src, 'snar'), '-cf', os.path.join(out, 'incremental.tar'),
                'inc'], cwd=src, check=True)

def z(name, entries):
    with zipfile.ZipFile(os.path.join(out, name), 'w') as f:
        for info, data in entries: f.writestr(info, data)
def zi(name, attr, system=3):
    i = zipfile.ZipInfo(name, (2020, 5, 6, 7, 8, 10)); i.create_system = system; i.external_attr = attr; return i
z('basic.zip', [(zi('docs/', 0o40755 << 16), b''), (zi('docs/a.txt', 0o100644 << 16), b'alpha'),
                (zi('b.txt', 0o100644 << 16), b'bravo' * 1000)])
z('dos-folders.zip', [(zi('folder', 0x10, 0), b''), (zi('folder/child.txt', 0x20, 0), b'child'),
                      (zi('folder/deep', 0x10, 0), b''), (zi('folder/deep/d.txt', 0x20, 0), b'deep')])
z('links.zip', [(zi('f.txt', 0o100644 << 16), b'file'), (zi('sym', 0o120777 << 16), b'f.txt')])
z('clash.zip', [(zi('x', 0o100644 << 16), b'file x'), (zi('x/y.txt', 0o100644 << 16), b'y')])
z('empty.zip', [])

# 7z: a link kept as a link (-snl), data piped in without a name, stored (Copy) data.
seven = os.path.join(src, 'seven'); os.makedirs(os.path.join(seven, 'dir'))
open(os.path.join(seven, 'a.txt'), 'w').write('hello')
open(os.path.join(seven, 'dir', 'b'), 'w').write('bee')
os.symlink('a.txt', os.path.join(seven, 'link'))
def seven_zip(name, switches, names=(), **kw):
    subprocess.run(['7zz', 'a', '-bso0', '-bsp0', *switches, os.path.join(out, name), *names], cwd=seven, check=True,
                   **kw)
seven_zip('links.7z', ['-snl'], ['a.txt', 'dir', 'link'])
seven_zip('stored.7z', ['-m0=Copy'], ['a.txt', 'dir'])
seven_zip('stored-plain.7z', ['-m0=Copy', '-mhc=off'], ['a.txt', 'dir'])
seven_zip('unnamed.7z', ['-si'], input=b'piped data')
open(os.path.join(seven, 'none'), 'w').close(); os.makedirs(os.path.join(seven, 'hollow'))
seven_zip('stored-times.7z', ['-m0=Copy', '-mhc=off', '-mtc=on', '-mta=on', '-ms=off'], ['a.txt', 'none', 'hollow', 'dir'])
)PY";

// One run of the extraction job. An archive with links is listed twice, with and without
// allow_symlinks, because the flag changes both the expected warnings and the tree.
struct Case {
    std::string_view archive;
    std::vector<std::string> warnings;  // the job's, in order
    bool allow_symlinks = false;
};

// Warnings are compared as a whole list, so their order counts, and it need not be the archive's:
// devices.tar is written c, b, p but is warned about as b, c, p. In a clash of kinds the earlier
// entry keeps the name, even a link that is itself skipped afterwards, as 'l' shows; when a file
// is repeated, the later copy wins. An empty list also states something: the sparse, incremental
// and stored archives must extract without any remark.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"basic.tar", {}},
        {"basic.zip", {}},
        {"dos-folders.zip", {}},
        {"links.tar",
         {"Skipped symbolic link 'sub/up' (safe extraction policy).",
          "Skipped hard link 'away' because its target is not in the archive.",
          "Skipped symbolic link 'sym' (safe extraction policy)."}},
        {"links.tar", {"Skipped hard link 'away' because its target is not in the archive."}, true},
        {"links.zip", {"Skipped symbolic link 'sym' (safe extraction policy)."}},
        {"links.zip", {}, true},
        {"links.7z", {"Skipped symbolic link 'link' (safe extraction policy)."}},
        {"links.7z", {}, true},
        {"clash-file-then-child.tar",
         {"Skipped archive entry 'x/y.txt' because the archive already holds 'x' as a file."}},
        {"clash.zip", {"Skipped archive entry 'x/y.txt' because the archive already holds 'x' as a file."}},
        {"clash-folder-then-file.tar",
         {"Skipped archive entry 'd' because the archive already holds 'd' as a folder."}},
        {"clash-link-then-child.tar",
         {"Skipped archive entry 'l/f.txt' because the archive already holds 'l' as a link.",
          "Skipped symbolic link 'l' (safe extraction policy)."}},
        {"repeated.tar", {"Archive entry 'a.txt' appears more than once; the later copy replaced the earlier one."}},
        {"devices.tar", {"Skipped special file: b", "Skipped special file: c", "Skipped special file: p"}},
        {"damaged.tar", {"The archive is damaged after 'a.txt'."}},
        {"empty.tar", {}},
        {"label.tar", {}},
        {"empty.zip", {}},
        {"sparse-gnu.tar", {}},
        {"sparse-pax0.tar", {}},
        {"sparse-pax1.tar", {}},
        {"incremental.tar", {}},
        {"stored.7z", {}},
        {"stored-plain.7z", {}},
        {"unnamed.7z", {}},
        {"stored-times.7z", {}},
    };
    return all;
}

// gtest calls SetUp before each test, so every test gets its own set of fixtures in its own
// folder. The fixtures are made by real tools and not kept as files, which ties the results to
// what the installed tools write.
class ArchiveInterop : public testing::ArchiveJobs {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and gtest then leaves out the test body, so a machine
        // without these two tools reports a skip and not a failure. python3 and tar are not asked
        // for here: without them the script step below fails the test.
        if (!test_support::seven_zip_installed(dir_.path()) ||
            test_support::run_reference_tool({"bsdtar", "--version"}) != 0)
            GTEST_SKIP() << "7zz or bsdtar is not installed";
        const fs::path script = dir_ / "fixtures.py";
        write_file(script, kFixtureScript);
        // The script opens its first archives directly in this folder and does not create it, so
        // it has to exist before the script runs.
        fs::create_directories(fixtures_);
        // The script's subprocess calls use check=True, so a tool that fails raises an exception
        // and ends Python with a nonzero status. The assertion then stops the test here, before
        // any case could run against a partial set of fixtures.
        ASSERT_EQ(test_support::run_reference_tool({"python3", script.string(), fixtures_.string()}), 0);
        start();
    }

    // The reference tool's tree of the archive, with links kept only where the job may make them.
    std::map<std::string, std::string> reference_tree(const fs::path& archive, bool allow_symlinks) {
        const fs::path out = dir_ / "reference" / archive.filename();
        fs::create_directories(out);
        // 7zz unpacks the 7z files and bsdtar the TAR and ZIP files. The exit status is dropped on
        // purpose, since a tool may report an error for a damaged or incomplete archive after
        // writing what it could; the comparison of the trees decides.
        if (archive.extension() == ".7z")
            (void)test_support::run_reference_tool(
                {"7zz", "x", "-y", "-bso0", "-bsp0", "-o" + out.string(), archive.string()});
        else
            (void)test_support::run_reference_tool({"bsdtar", "-xf", archive.string(), "-C", out.string()});
        auto found = tree(out);
        // Brings the reference down to what the job's policy lets through. Entries with the value
        // "|" go whatever the flag says; those that start with "->", the links, go just when the
        // case does not allow links. Without this, links.tar would differ from the job's tree
        // although the job did as it should.
        std::erase_if(found, [&](const auto& entry) {
            return entry.second == "|" || (!allow_symlinks && entry.second.starts_with("->"));
        });
        // The tree has been read into memory by now. Removing the folder lets the second case of
        // the same archive, which uses the same path, start from an empty one.
        fs::remove_all(out);
        return found;
    }

    // Set when the object is built, after the base class with its dir_ and before SetUp. It is
    // just a path until SetUp creates the folder.
    fs::path fixtures_ = dir_ / "fixtures";
};

// The job and the reference tool unpack the same archive into separate folders, and the two trees
// must be equal. The checks are EXPECTs, so one archive that differs does not hide the results of
// those after it; the trace names the case in each failure.
TEST_F(ArchiveInterop, TheJobExtractsWhatTheReferenceToolExtracts) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.archive) + (c.allow_symlinks ? " (links allowed)" : ""));
        const fs::path archive = fixtures_ / c.archive;
        // The suffix gives the run with links its own destination. Otherwise it would unpack over
        // the files left by the earlier run of the same archive.
        const fs::path dest = dir_ / "ours" / (std::string(c.archive) + (c.allow_symlinks ? "-links" : ""));
        auto request = extract(archive, dest);
        request.allow_symlinks = c.allow_symlinks;
        const auto job = run(request);
        // Skipped entries do not make a job fail: it completes, and the warnings carry what was
        // left out. A failure prints the whole job as JSON.
        EXPECT_EQ(job.status, JobStatus::completed) << ops::serialize_operation_job(job);
        EXPECT_EQ(job.warnings, c.warnings);
        EXPECT_EQ(tree(dest), reference_tree(archive, c.allow_symlinks));
    }
}

// Each reader's rows for the archives that used to lose data: sizes as stored, kinds as written.
struct RowCase {
    std::string_view archive;
    std::string_view path;
    std::uint64_t size;
    std::string_view kind;  // "file", "folder", "link", "special file"
};

// The sizes follow from the script. holes.bin has 10 bytes of real data, but its row must state
// the full 900000 with the holes. The link in links.7z is 5 bytes because its data is the target
// "a.txt", while a TAR hard link has no data and states 0. "piped data" makes 10 and "bee" makes
// 3. The DOS folders are stored without a final slash, so their attribute 0x10 is all that tells
// them from empty files.
constexpr RowCase kRows[] = {
    {"dos-folders.zip", "folder", 0, "folder"},
    {"dos-folders.zip", "folder/deep", 0, "folder"},
    {"sparse-gnu.tar", "holes.bin", 900000, "file"},
    {"sparse-pax0.tar", "holes.bin", 900000, "file"},
    {"sparse-pax1.tar", "holes.bin", 900000, "file"},
    {"links.tar", "second", 0, "link"},
    {"devices.tar", "c", 0, "special file"},
    {"devices.tar", "p", 0, "special file"},
    {"links.7z", "link", 5, "link"},
    {"unnamed.7z", "unnamed", 10, "file"},
    {"stored-plain.7z", "dir/b", 3, "file"},
};

// The link flags are looked at first, so a row that is marked both as a link and as something else
// counts as a link.
std::string_view kind_of(const ArchiveIndexEntry& row) {
    if (row.is_symlink || row.is_hardlink) return "link";
    if (row.is_dir) return "folder";
    if (row.is_special) return "special file";
    return "file";
}

TEST_F(ArchiveInterop, ReadersListEntriesAsTheirWritersMeantThem) {
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(std::string(c.archive) + " " + std::string(c.path));
        const fs::path archive = fixtures_ / c.archive;
        // The format is detected from the file here, not stated as in the index tests, so a wrong
        // detection would fail these rows as well.
        const auto index = build_archive_index(archive, detect_archive_format(archive), std::nullopt,
                                               kMaxArchiveEntries);
        ASSERT_TRUE(index) << index.error().message << " " << index.error().detail.value_or("");
        // The pointer leads into the index, which therefore has to outlive it; a null means that
        // no row has this path. The assertion below ends the test in that case, before the row is
        // read.
        const ArchiveIndexEntry* row = find_archive_entry(*index, c.path);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->size, c.size);
        EXPECT_EQ(kind_of(*row), c.kind);
    }
    // An archive without entries opens as an empty index and is not an error. label.tar does
    // contain a header, a GNU volume label of type V, but that names the archive and must not
    // appear as a row.
    for (const auto* empty : {"empty.tar", "label.tar", "empty.zip"}) {
        const auto index = build_archive_index(fixtures_ / empty, detect_archive_format(fixtures_ / empty),
                                               std::nullopt, kMaxArchiveEntries);
        ASSERT_TRUE(index) << empty << ": " << index.error().message;
        EXPECT_TRUE(index->rows.empty()) << empty;
    }
}

}  // namespace
}  // namespace tervane::archive
