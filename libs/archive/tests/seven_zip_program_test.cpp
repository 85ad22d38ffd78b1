// RAR through 7-Zip, shown with fake 7-Zip programs the tests write (Debian's 7-Zip reads no
// RAR): the program search, the command lines and standard input, the technical listing, the
// standard-error texts, a stuck listing, and the real 7zz's listing of a 7z read by the parser.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <thread>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/archive/seven_zip_program.hpp"
#include "tervane/testing/seven_zip_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Splits at each newline and keeps empty lines, but a final newline adds none: "a\nb\n" gives "a"
// and "b", and an empty text gives nothing. For a last line without a newline, end is npos and
// substr stops at the end of the text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// Five blocks, each with its own trap: a wildcard name with a fraction of a second; a name like a
// switch with an empty packed size, an impossible date and CRLF ends; a folder without a size; a
// link whose attributes say D; and a block with no Folder key, which yields no row. The "Path =
// a.rar" above the dashes is the archive itself.
constexpr std::string_view kListing =
    "\n7-Zip 23.01 (x64)\n\nScanning the drive for archives:\n1 file, 400 bytes\n\nListing archive: a.rar\n\n--\n"
    "Path = a.rar\nType = Rar5\nPhysical Size = 400\n\n----------\n"
    "Path = a*.txt\nFolder = -\nSize = 5\nPacked Size = 16\nModified = 2024-02-29 10:11:12.1234567\n"
    "Attributes = A\nEncrypted = +\n\n"
    "Path = -x.txt\nFolder = -\nSize = 3\nPacked Size = \nModified = 2024-02-30 10:00:00\nAttributes = A\r\n\r\n"
    "Path = docs\nFolder = +\nSize = \nAttributes = D\n\n"
    "Path = link\nFolder = -\nSize = 6\nSymbolic Link = target\nAttributes = D\n\n"
    "Path = no-folder-key\nSize = 1\n";

// Tests write a shell script that stands in for 7-Zip, run the library against it and then read
// what the script logged into dir_. Each run overwrites the logs, so logged() tells of the latest
// run and has to be read before the next one.
class SevenZipProgram : public ::testing::Test {
protected:
    // A fake 7-Zip: records its arguments, standard input and TZ, then answers as told.
    fs::path fake(std::string_view name, std::string_view body, const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path path = folder / name;
        // The temporary stream closes at the end of this statement, which matters because Linux
        // refuses to execute a file that is still open for writing. Arguments are logged one per
        // line for lines_of(). The script's cat waits for the end of its input, so body is reached
        // only once the library has closed standard input; body can use $log.
        std::ofstream(path) << "#!/bin/sh\nlog=" << dir_.path().string() << "\nprintf '%s\\n' \"$@\" > \"$log/args\"\n"
                            << "cat > \"$log/stdin\"\nprintf '%s' \"$TZ\" > \"$log/tz\"\n"
                            << body << "\n";
        // The program search passes over files that are not executable, so the script needs the
        // execute bit.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // TERVANE_7ZIP is looked at before PATH, so the fake is chosen even on a machine with a 7-Zip
    // in /usr/bin.
    core::MapEnvironment environment_with(const fs::path& program) {
        core::MapEnvironment environment;
        environment.set("TERVANE_7ZIP", program.string());
        environment.set("PATH", "/usr/bin:/bin");
        return environment;
    }
    std::string logged(std::string_view name) { return test_support::read_file(dir_ / name); }
    // The file is a bare marker without entries. Rows in these tests come from the fake's listing,
    // not from these bytes.
    fs::path rar() {
        test_support::write_file(dir_ / "a.rar", "Rar!\x1A\x07\x01");
        return dir_ / "a.rar";
    }

    test_support::TempDir dir_;
};

// The search works from the environment it is handed, so each step below changes one variable and
// asks again.
TEST_F(SevenZipProgram, FindsTheProgramInItsOrder) {
    const fs::path first = dir_ / "first";
    const fs::path second = dir_ / "second";
    // The first folder has only "7za" and the second has "7zz" and "7z", which lets one PATH show
    // that folder order outranks name order and the next that 7zz comes before 7z.
    fake("7za", "exit 0", first);
    fake("7zz", "exit 0", second);
    fake("7z", "exit 0", second);
    test_support::write_file(dir_ / "not-executable", "");
    core::MapEnvironment environment;
    environment.set("PATH", first.string() + ":" + second.string());
    EXPECT_EQ(find_7zip(environment), first / "7za");  // folders first, then names
    environment.set("PATH", second.string());
    EXPECT_EQ(find_7zip(environment), second / "7zz");
    // A variable naming a missing file, or below one that cannot be executed, is passed over and
    // the PATH search goes on instead of failing.
    environment.set("TERVANE_7ZIP", (dir_ / "missing").string());
    EXPECT_EQ(find_7zip(environment), second / "7zz");
    environment.set("TERVANE_7ZIP", (dir_ / "not-executable").string());
    EXPECT_EQ(find_7zip(environment), second / "7zz");
    // PATH holds just the second folder by now, so this answer can only have come from the
    // variable.
    environment.set("TERVANE_7ZIP", (first / "7za").string());
    EXPECT_EQ(find_7zip(environment), first / "7za");
    core::MapEnvironment none;
    // The folder does not exist, which must give no program and no error, whatever is installed on
    // the machine.
    none.set("PATH", (dir_ / "empty").string());
    EXPECT_EQ(find_7zip(none), std::nullopt);
}

TEST_F(SevenZipProgram, ListingPutsThePasswordOnStandardInputOnly) {
    test_support::write_file(dir_ / "listing", std::string(kListing));
    const auto program = fake("7zz", "cat \"$log/listing\"", dir_ / "bin");
    const auto environment = environment_with(program);
    const auto archive = rar();
    // The space in the password shows that it arrives as one unbroken line.
    auto index = build_archive_index(archive, ArchiveFormat::rar, "se cret", kMaxArchiveEntries, environment);
    ASSERT_TRUE(index) << index.error().message;
    // "-spd" turns off wildcard matching and "--" ends the switches, so an archive name with a
    // star or a leading dash is taken literally.
    EXPECT_EQ(lines_of(logged("args")),
              (std::vector<std::string>{"l", "-slt", "-sccUTF-8", "-y", "-spd", "--", archive.string()}));
    EXPECT_EQ(logged("stdin"), "se cret\n");
    // The listing prints times without a zone; running 7-Zip in UTC is what allows them to be
    // converted as UTC.
    EXPECT_EQ(logged("tz"), "UTC");
    // Searching the whole log also finds the password inside another argument, such as a -p
    // switch.
    EXPECT_EQ(logged("args").find("se cret"), std::string::npos);

    // Five blocks give four rows, because the one without a Folder key is dropped.
    ASSERT_EQ(index->rows.size(), 4u);
    const auto& starred = index->rows[0];
    EXPECT_EQ(starred.path, "a*.txt");
    EXPECT_EQ(starred.size, 5u);
    EXPECT_EQ(starred.packed_size, std::optional<std::uint64_t>(16));
    EXPECT_TRUE(starred.encrypted);
    // The fraction of a second is dropped; the whole seconds stay.
    EXPECT_EQ(starred.modified_ms, civil_to_unix_ms(2024, 2, 29, 10, 11, 12));
    EXPECT_EQ(starred.mode, std::optional<std::uint32_t>(0644));
    const auto& dashed = index->rows[1];
    EXPECT_EQ(dashed.packed_size, std::nullopt);  // an empty Packed Size is none
    // The 30th of February has to go through the same conversion as any other date; the row must
    // hold just what that conversion returns.
    EXPECT_EQ(dashed.modified_ms, civil_to_unix_ms(2024, 2, 30, 10, 0, 0));
    EXPECT_TRUE(index->rows[2].is_dir);
    // The folder's Size is empty in the listing and reads as 0.
    EXPECT_EQ(index->rows[2].size, 0u);
    EXPECT_EQ(index->rows[2].mode, std::optional<std::uint32_t>(0755));
    // Folder decides whether the row is a directory and Attributes decides the mode, so the two
    // can disagree, as they do for this link.
    EXPECT_TRUE(index->rows[3].is_symlink);
    EXPECT_FALSE(index->rows[3].is_dir);  // an Attributes D on a file gives 0755 but stays a file
    EXPECT_EQ(index->rows[3].mode, std::optional<std::uint32_t>(0755));
    EXPECT_EQ(index->rows[3].link_target, std::optional<std::string>("target"));
    EXPECT_TRUE(index->has_encrypted_entries);

    // No password (or an empty one): "-p-", and nothing on standard input to wait for.
    for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ASSERT_TRUE(build_archive_index(archive, ArchiveFormat::rar, none, kMaxArchiveEntries, environment));
        EXPECT_EQ(lines_of(logged("args")),
                  (std::vector<std::string>{"l", "-slt", "-sccUTF-8", "-y", "-p-", "-spd", "--", archive.string()}));
        EXPECT_EQ(logged("stdin"), "");
    }
    // A limit of 3 against four rows has to give an error, not a listing cut off at three.
    EXPECT_EQ(build_archive_index(archive, ArchiveFormat::rar, std::nullopt, 3, environment).error().message,
              kTooManyEntriesMessage);
}

// The fake prints a chosen text to standard error and exits with 2, and the library must turn that
// text into a message and a detail. Listing and extraction have different general messages but
// share the one for a wrong password.
TEST_F(SevenZipProgram, FailuresAreToldApartByStandardError) {
    struct Case {
        std::string_view command;  // l or x
        std::string_view standard_error;
        std::string_view message;
        std::optional<std::string> detail;
    };
    // Both spellings, "Cannot" and "Can not", have to be recognised. Texts that do not speak of a
    // password become the detail with outer whitespace trimmed: "  Unexpected end of archive  "
    // loses its spaces and newline.
    const Case cases[] = {
        {"l", "ERROR: a.rar\nCannot open encrypted archive. Wrong password?\n", "The archive password is incorrect.",
         "wrong-password"},
        {"l", "Can not open encrypted archive", "The archive password is incorrect.", "wrong-password"},
        {"l", "  Unexpected end of archive  \n", "7-Zip could not read this archive.", "Unexpected end of archive"},
        {"x", "ERROR: Data Error in encrypted file. Wrong password? : a.txt", "The archive password is incorrect.",
         "wrong-password"},
        {"x", "ERROR: CRC Failed : a.txt\n", "7-Zip could not extract this entry.", "ERROR: CRC Failed : a.txt"},
    };
    const auto archive = rar();
    test_support::write_file(dir_ / "listing", std::string(kListing));
    for (const auto& c : cases) {
        test_support::write_file(dir_ / "stderr", std::string(c.standard_error));
        // The script lists properly only while "listing-ok" exists; any other call fails. An
        // extraction case can thus get its index first and then fail on "x".
        const auto program = fake(
            "7zz",
            "if [ \"$1\" = l ] && [ -f \"$log/listing-ok\" ]; then cat \"$log/listing\"; exit 0; fi\n"
            "cat \"$log/stderr\" >&2; exit 2",
            dir_ / "bin");
        const auto environment = environment_with(program);
        core::TervaneError error;
        if (c.command == "l") {
            // An extraction case leaves this file behind, so it is removed here to keep the cases
            // independent of their order. Removing a file that does not exist is no error.
            fs::remove(dir_ / "listing-ok");
            error =
                build_archive_index(archive, ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries, environment).error();
            if (c.message == "7-Zip could not read this archive.") {
                EXPECT_EQ(error.location, std::optional<std::string>(archive.string()));
            }
        } else {
            test_support::write_file(dir_ / "listing-ok", "");
            auto index = build_archive_index(archive, ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries,
                                             environment);
            ASSERT_TRUE(index) << index.error().message;
            BoundedWriter sink(1 << 20);
            // "-x.txt" is used because it is not encrypted: "a*.txt" without a password would be
            // refused before the fake ran.
            error = extract_archive_entry(*index, {.entry_path = "-x.txt", .sink = sink, .environment = environment})
                        .error();
            // Extraction errors carry no location, while a general listing failure names the
            // archive.
            EXPECT_EQ(error.location, std::nullopt);
        }
        EXPECT_EQ(error.message, c.message) << c.standard_error;
        EXPECT_EQ(error.detail, c.detail) << c.standard_error;
    }
}

TEST_F(SevenZipProgram, ExtractionStreamsTheEntryWithLiteralNames) {
    test_support::write_file(dir_ / "listing", std::string(kListing));
    test_support::write_file(dir_ / "entry", "hello");
    // Whatever the fake prints for a command other than "l" counts as the entry's content, so the
    // "entry" file is what the sink should receive.
    const auto program = fake("7zz", "if [ \"$1\" = l ]; then cat \"$log/listing\"; else cat \"$log/entry\"; fi",
                              dir_ / "bin");
    const auto environment = environment_with(program);
    const auto archive = rar();
    auto index = build_archive_index(archive, ArchiveFormat::rar, "pw", kMaxArchiveEntries, environment);
    ASSERT_TRUE(index);
    BoundedWriter sink(1 << 20);
    auto copied = extract_archive_entry(
        *index, {.entry_path = "a*.txt", .password = "pw", .sink = sink, .environment = environment});
    ASSERT_TRUE(copied) << copied.error().message;
    // The five bytes match the Size of 5 in the listing; the count matters, as the short copy
    // further down shows.
    EXPECT_EQ(sink.bytes(), "hello");
    // "-so" sends the entry to standard output, while "-bd" and "-bsp0" keep progress text out of
    // that stream. "-spd" makes "a*.txt" mean that one name and not a pattern. The password is
    // absent here and checked on standard input below.
    EXPECT_EQ(lines_of(logged("args")),
              (std::vector<std::string>{"x", "-so", "-y", "-bd", "-bsp0", "-spd", "--", archive.string(), "a*.txt"}));
    EXPECT_EQ(logged("stdin"), "pw\n");

    // An encrypted entry without a password is refused before 7-Zip is looked for.
    core::MapEnvironment no_7zip;
    // This environment has no 7-Zip, so the detail shows which check comes first:
    // "password-required" and not "install-7zip".
    no_7zip.set("PATH", (dir_ / "empty").string());
    BoundedWriter unused(16);
    EXPECT_EQ(
        extract_archive_entry(*index, {.entry_path = "a*.txt", .sink = unused, .environment = no_7zip}).error().detail,
        std::optional<std::string>("password-required"));
    // "-x.txt" is a name, not a switch; exit 0 with fewer bytes than its size is a failure.
    test_support::write_file(dir_ / "entry", "hi");
    // "-x.txt" is listed with 3 bytes but the fake now sends 2 and still exits with 0. Trusting
    // the exit status alone would pass a truncated entry off as whole.
    BoundedWriter shortened(16);
    const auto short_copy = extract_archive_entry(
        *index, {.entry_path = "-x.txt", .sink = shortened, .environment = environment});
    EXPECT_EQ(lines_of(logged("args")).back(), "-x.txt");
    ASSERT_FALSE(short_copy);
    EXPECT_EQ(short_copy.error().message, "7-Zip could not extract this entry.");
}

// The bare marker from rar() matters: a RAR that libarchive can read would be listed even without
// 7-Zip, and the request to install it would not appear.
TEST_F(SevenZipProgram, NoSevenZipAsksForIt) {
    const auto archive = rar();
    core::MapEnvironment none;
    none.set("PATH", (dir_ / "empty").string());
    const auto listing = build_archive_index(archive, ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries, none);
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message, "RAR archives require 7-Zip to be installed.");
    EXPECT_EQ(listing.error().detail, std::optional<std::string>("install-7zip"));
    // The index is put together by hand because no listing can be made without 7-Zip. Extraction
    // looks the path up in path_to_row, so the number there must be the row's position in rows,
    // here 0.
    ArchiveIndex index;
    index.archive_path = archive;
    index.format = ArchiveFormat::rar;
    ArchiveIndexEntry row;
    row.path = row.name = "a.txt";
    row.size = 1;
    index.rows.push_back(row);
    index.path_to_row.emplace("a.txt", 0);
    BoundedWriter sink(16);
    EXPECT_EQ(extract_archive_entry(index, {.entry_path = "a.txt", .sink = sink, .environment = none}).error().detail,
              std::optional<std::string>("install-7zip"));
}

// A RAR 4 archive of stored entries (method 0x30) laid out as WinRAR writes it: the marker, the
// main header, one header per entry (folders flagged by their window bits), the end block.
std::string rar4(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    // Appends the lowest bytes of value, least significant first: 0x8000 in two bytes becomes 00
    // 80.
    const auto le = [](std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Each header's CRC: the low half of the CRC-32 of everything after the CRC field.
    const auto block = [&](std::string body) {
        // The checksum goes in front of the body it covers, so every size written into a body has
        // to count these two bytes as well.
        std::string out;
        le(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) & 0xFFFF, 2);
        return out + body;
    };
    // The length is given because the marker ends in a zero byte, at which a plain C string would
    // stop after six.
    std::string archive = std::string("Rar!\x1A\x07\x00", 7);
    std::string main = "\x73";
    le(main, 0, 2);
    // 13 is the whole header: 2 for the checksum, 1 type, 2 flags, 2 size and 6 reserved bytes.
    le(main, 13, 2);
    le(main, 0, 6);
    archive += block(main);
    for (const auto& [name, data] : entries) {
        std::string header = "\x74";
        // An entry without a value is a folder: 0x80E0 is 0x8000 with the three window bits 0xE0
        // set.
        le(header, data ? 0x8000 : 0x80E0, 2);
        // The fixed fields, checksum included, take 32 bytes and the name follows them, so "b.txt"
        // gives 37. A field added below has to be added to this number.
        le(header, 32 + name.size(), 2);
        const std::string bytes = data.value_or("");
        // Packed and unpacked size are the same because the data is stored uncompressed.
        le(header, bytes.size(), 4);
        le(header, bytes.size(), 4);
        header += '\x03';  // made on Unix
        // This checksum covers the entry's data, apart from the header's own one that block()
        // adds.
        le(header, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())), 4);
        le(header, 0x5A2C6000, 4);  // a DOS time
        header += '\x14';           // version 2.0
        header += '\x30';           // stored
        le(header, name.size(), 2);
        // The attributes are a Unix mode in octal: a regular file with 0644 or a directory with
        // 0755.
        le(header, data ? 0100644 : 040755, 4);
        header += name;
        archive += block(header);
        // The data goes in after block(), since the header's checksum and size leave it out.
        archive += bytes;
    }
    std::string end = "\x7B";
    le(end, 0x4000, 2);
    // 7 is the size of an end block with no extra fields: checksum, type, flags and size.
    le(end, 7, 2);
    return archive + block(end);
}

// This machine's 7-Zip has no RAR codec, and none may be installed at all: libarchive reads RAR
// then, for the listing and for each entry.
TEST_F(SevenZipProgram, ARarThat7ZipCannotReadIsReadThroughLibarchive) {
    const fs::path archive = dir_ / "made.rar";
    test_support::write_file(archive, rar4({{"docs", std::nullopt}, {"docs/a.txt", "alpha"}, {"b.txt", "bravo"}}));
    const fs::path no_codec = fake("7zz", "echo 'ERROR: Can not open the file as archive' >&2; exit 2", dir_ / "bin");
    core::MapEnvironment none;
    none.set("PATH", (dir_ / "empty").string());
    core::MapEnvironment without_codec = environment_with(no_codec);
    // Both ways of lacking RAR support, no program at all and one that fails on the file, have to
    // end in the same listing and the same bytes.
    for (const core::MapEnvironment* environment : {&none, &without_codec}) {
        const auto listing = build_archive_index(archive, ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries,
                                                 *environment);
        ASSERT_TRUE(listing) << listing.error().message << " " << listing.error().detail.value_or("");
        // Stopping on a wrong count also guards the lookups below, whose pointers are dereferenced
        // without a check.
        ASSERT_EQ(listing->rows.size(), 3u);
        EXPECT_TRUE(find_archive_entry(*listing, "docs")->is_dir);
        EXPECT_EQ(find_archive_entry(*listing, "b.txt")->size, 5u);
        for (const auto& [entry, data] : {std::pair{"docs/a.txt", "alpha"}, std::pair{"b.txt", "bravo"}}) {
            BoundedWriter sink(64);
            // Each extraction gets the same environment as the listing, so the fallback has to
            // work here on its own as well.
            ASSERT_TRUE(
                extract_archive_entry(*listing, {.entry_path = entry, .sink = sink, .environment = *environment}));
            EXPECT_EQ(sink.bytes(), data);
        }
    }
    // Nothing reads a damaged one: 7-Zip's verdict stands.
    test_support::write_file(dir_ / "bad.rar", std::string("Rar!\x1A\x07\x00", 7) + std::string(40, 'x'));
    // The marker is valid but the 40 bytes after it are not a header, so libarchive fails too. The
    // error then depends on the environment: corrupt when 7-Zip was there to judge, a request to
    // install it when it was not.
    const auto bad = build_archive_index(dir_ / "bad.rar", ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries,
                                         without_codec);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, core::ErrorCode::ArchiveCorrupt);
    const auto missing = build_archive_index(dir_ / "bad.rar", ArchiveFormat::rar, std::nullopt, kMaxArchiveEntries,
                                             none);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().detail, std::optional<std::string>("install-7zip"));
}

bool process_ended(pid_t pid) {
    // Linux keeps a process's state in this file, and a missing file means the process is gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The line reads like "123 (sleep) S 1", and the name in parentheses may itself contain spaces
    // or a closing parenthesis, so the last one is searched for. The state letter stands two
    // characters on; Z is a process that has ended but has not been collected by its parent. If
    // the text comes back empty the answer is false, and the caller asks again.
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST_F(SevenZipProgram, AStuckListingIsKilledAtItsLimit) {
    // The script starts a second sleep in the background and records its pid. Killing just the
    // shell would leave that helper running, so its end shows that the whole group of processes
    // was stopped.
    const auto program = fake("7zz", "sleep 60 & echo $! > \"$log/helper\"; sleep 60", dir_ / "bin");
    const auto before = std::chrono::steady_clock::now();
    // This function is called directly because it takes the time limit, here 300 ms.
    const auto listing = index_rar_archive(rar(), std::nullopt, kMaxArchiveEntries, environment_with(program), 300ms);
    // Ten seconds lie far above the 300 ms limit and far below the 60 seconds of sleep, so a slow
    // machine passes and a missed limit does not.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message, "7-Zip could not read this archive.");
    const pid_t helper = std::stoi(logged("helper"));
    bool ended = false;
    // A killed process may take a moment to disappear, so its state is polled up to 200 times at
    // 10 ms, about two seconds in all.
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = process_ended(helper);
        if (!ended) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(ended);
}

TEST_F(SevenZipProgram, TheParserReadsTheRealListingOfA7z) {
    if (!test_support::seven_zip_installed(dir_.path())) GTEST_SKIP() << "7zz is not installed";
    test_support::write_file(dir_ / "src" / "a.txt", "hello");
    test_support::write_file(dir_ / "src" / "docs" / "b.txt", std::string(5000, 'b'));
    ASSERT_TRUE(test_support::seven_zip_add(dir_ / "a.7z", dir_ / "src", {}, {"."}));
    // These are the switches the RAR listing uses when there is no password, so the parser sees
    // output in the form it gets in real use.
    const auto outcome = test_support::seven_zip({"l", "-slt", "-sccUTF-8", "-y", "-p-", "-spd", "--", "a.7z"},
                                                 dir_.path());
    ASSERT_TRUE(outcome && outcome->succeeded());
    IndexRows parsed;
    // Each record is taken by value because the missing Folder key is filled in before conversion.
    for (auto record : parse_7zip_technical_listing(outcome->standard_output)) {
        // 7-Zip's 7z handler prints no "Folder" (its RAR handler does): taken from the attributes.
        ASSERT_FALSE(record.contains("Folder"));
        record["Folder"] = record["Attributes"].starts_with('D') ? "+" : "-";
        // A record that gives no entry is left out here; if a real entry were lost this way, the
        // row count below would differ.
        if (auto raw = raw_entry_of_7zip_record(record)) push_index_entry(parsed, std::move(*raw));
    }
    auto ours = build_archive_index(dir_ / "a.7z", ArchiveFormat::seven_z, std::nullopt, kMaxArchiveEntries);
    ASSERT_TRUE(ours);
    ASSERT_EQ(parsed.rows.size(), ours->rows.size());
    // Rows are matched by path, so the two readers may order them differently. With equal counts
    // and every path found, neither side has a row too many.
    for (const auto& row : parsed.rows) {
        const auto* same = find_archive_entry(*ours, row.path);
        ASSERT_NE(same, nullptr) << row.path;
        EXPECT_EQ(row.size, same->size) << row.path;
        EXPECT_EQ(row.is_dir, same->is_dir) << row.path;
        // 7-Zip prints whole seconds (and a fraction the parser drops).
        ASSERT_TRUE(row.modified_ms && same->modified_ms) << row.path;
        // Both times are known to be present here, so the defaults are not used. Dividing drops
        // our milliseconds to match the listing.
        EXPECT_EQ(row.modified_ms.value_or(0) / 1000, same->modified_ms.value_or(-1) / 1000) << row.path;
    }
}

}  // namespace
}  // namespace tervane::archive
