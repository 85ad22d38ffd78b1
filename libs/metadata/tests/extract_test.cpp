/*
 * Tests the path from a file name and its bytes to the finished metadata: the extension gives a
 * first type, the content may correct it, a format reader's result is merged in, and the detail
 * list is built for display. MemoryFiles supplies the bytes for most tests, while
 * host_metadata_files is used where real file system behaviour matters. The remaining tests cover
 * the helpers for details and durations, and the JSON form of the result.
 */
#include "tervane/metadata/extract.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/metadata/reader_helpers.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

// Keeps the order, so a comparison checks the sequence of the details as well as their presence.
std::vector<std::string> labels(const ExtractedMetadata& m) {
    std::vector<std::string> out;
    out.reserve(m.details.size());
    for (const auto& d : m.details) out.push_back(d.label);
    return out;
}

ExtractedMetadata extract(const std::string& name, const std::string& bytes) {
    MemoryFiles files;
    files.files["/f/" + name] = bytes;
    return extract_file_metadata(files, "/f/" + name);
}

TEST(Extract, Durations) {
    // Milliseconds are cut, not rounded, so 59999 is still 0:59. Hours appear from 3600000 on, and
    // the minutes then get two digits: 3725000 is 1 h 2 min 5 s, shown as 1:02:05.
    const std::pair<std::uint64_t, std::string_view> cases[] = {
        {0, "0:00"}, {59999, "0:59"}, {187000, "3:07"}, {3599999, "59:59"}, {3600000, "1:00:00"}, {3725000, "1:02:05"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(format_duration_ms(ms), text) << ms;
}

TEST(Extract, UnreadableFileKeepsTheExtensionTypeAndOneDetail) {
    // With no entries in the map, the read fails for both paths. The MIME type is still set from
    // the extension, but the details hold just Kind.
    MemoryFiles files;
    const auto song = extract_file_metadata(files, "/f/song.mp3");
    EXPECT_EQ(song.mime, "audio/mpeg");
    EXPECT_EQ(song.kind_label, "MP3 Audio");
    EXPECT_EQ(song.details, (std::vector<MetadataField>{{"Kind", "MP3 Audio"}}));
    EXPECT_EQ(extract_file_metadata(files, "/f/unknown.xyz"), ExtractedMetadata{});
}

TEST(Extract, FifoNamedSongIsUnreadableAndNeverWaitedOn) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tervane-meta-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = (dir / "song.mp3").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so an
    // implementation that waits would hang the test rather than fail it.
    const auto song = extract_file_metadata(*host_metadata_files(), fifo);
    EXPECT_EQ(song.details, (std::vector<MetadataField>{{"Kind", "MP3 Audio"}}));
    EXPECT_FALSE(host_metadata_files()->read_file_head(fifo, 512));
    std::filesystem::remove_all(dir);
}

TEST(Extract, HostReadsABoundedHeadAndReportsNotFound) {
    const auto dir = std::filesystem::temp_directory_path() / ("tervane-meta-head-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "small.bin").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(file) << std::string(100, 'x');
    // The limit is an upper bound: 512 returns the 100 bytes there are, and 10 returns the first
    // ten. The reported file size doesn't depend on it.
    EXPECT_EQ(host_metadata_files()->read_file_head(file, 512)->size(), 100u);
    EXPECT_EQ(host_metadata_files()->read_file_head(file, 10)->size(), 10u);
    EXPECT_EQ(host_metadata_files()->file_size_of(file), 100u);
    const auto missing = host_metadata_files()->read_file_head((dir / "none").string(), 512);
    ASSERT_FALSE(missing);
    // A missing file has its own error code, so callers can tell it from other failures.
    EXPECT_EQ(missing.error().code, tervane::core::ErrorCode::NotFound);
    EXPECT_FALSE(host_metadata_files()->read_file_head(dir.string(), 512));  // a folder is unreadable here
    std::filesystem::remove_all(dir);
}

TEST(Extract, ContentCorrectsOrConfirmsTheExtension) {
    struct Case {
        std::string name, bytes;
        std::optional<std::string_view> mime, kind;
    };
    const std::string zip = "PK\x03\x04"s + std::string(40, '\0');
    // Recognised content overrides a wrong extension, but a ZIP signature leaves .docx alone
    // because such documents are ZIP files. The QuickTime brand gives nothing for an unknown
    // extension, yet changes the MIME type of a .mp4 while its label stays. After leading newlines
    // only the upper-case doctype is recognised. The ftyp literals are split because the "f" would
    // otherwise join the \x18 escape.
    const Case cases[] = {
        {"photo.png", jpeg_file(8, 8), "image/jpeg", "JPEG Image"},
        {"picture.txt", png_file(3, 2), "image/png", "PNG Image"},
        {"x.png", "just text", "image/png", "PNG Image"},
        {"report.docx", zip, "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         "Word Document"},
        {"data.bin", zip, "application/zip", "ZIP Archive"},
        {"clip.bin",
         "\0\0\0\x18"
         "ftypqt  \0\0\0\0"s,
         std::nullopt, std::nullopt},
        {"clip.bin",
         "\0\0\0\x18"
         "ftypisom\0\0\0\0"s,
         "video/mp4", "MP4 Video"},
        {"clip.mp4",
         "\0\0\0\x18"
         "ftypqt  \0\0\0\0"s,
         "video/quicktime", "MP4 Video"},
        {"index", "\n\n<!DOCTYPE html><html></html>", "text/html", "HTML Document"},
        {"index", "\n\n<!doctype html><html></html>", std::nullopt, std::nullopt},
        {"notes", "<html><body></body></html>", "text/html", "HTML Document"},
    };
    for (const auto& c : cases) {
        const auto m = extract(c.name, c.bytes);
        EXPECT_EQ(m.mime, c.mime) << c.name;
        EXPECT_EQ(m.kind_label, c.kind) << c.name;
    }
    EXPECT_EQ(extract("picture.txt", png_file(3, 2)).dimensions, "3 \u00d7 2");
    // The type from the extension survives, but without a readable image header there are no
    // dimensions.
    EXPECT_FALSE(extract("x.png", "just text").width);
    EXPECT_FALSE(extract("x.jpg", "no image here").width);
    EXPECT_EQ(extract("index", "\n\n<!DOCTYPE html>").encoding, "UTF-8");
}

TEST(Extract, EncodingOnlyForTextTypes) {
    // A lone 0xE9 isn't valid UTF-8, hence the fallback. An empty file counts as UTF-8, and JSON
    // and YAML get no encoding at all.
    EXPECT_EQ(extract("a.txt", "\xe9").encoding, "Windows-1252");
    EXPECT_EQ(extract("a.txt", "").encoding, "UTF-8");
    EXPECT_FALSE(extract("a.json", "{}").encoding);
    EXPECT_FALSE(extract("a.yaml", "a: 1").encoding);
}

TEST(Extract, JpegWithExifInDetailOrder) {
    // The upper-case extension also checks that the type lookup ignores case.
    const auto m = extract("IMG.JPG", jpeg_file(40, 30, camera_exif(true)));
    EXPECT_EQ(m.width, 40u);
    EXPECT_EQ(m.height, 30u);
    EXPECT_EQ(m.camera, "acme X100");
    EXPECT_EQ(m.date_taken, "2024:05:06 07:08:09");
    EXPECT_EQ(m.orientation, 6u);
    EXPECT_EQ(m.gps, "48.858367, 2.294481");
    EXPECT_EQ(labels(m), (std::vector<std::string>{"Kind", "MIME type", "Dimensions", "Date taken", "Camera",
                                                   "Orientation", "GPS"}));
    // Index 2 depends on the label order checked just above.
    EXPECT_EQ(m.details[2].value, "40 \u00d7 30");
}

TEST(Extract, MergeKeepsSetFieldsAndPutsReaderDetailsFirst) {
    ExtractedMetadata out;
    out.mime = "audio/mpeg";
    out.details = {{"Kind", "MP3 Audio"}};
    ExtractedMetadata reader;
    reader.mime = "audio/x-other";
    reader.title = "Song";
    reader.duration_ms = 1000;
    reader.details = {{"Kind", "reader kind"}, {"Channels", "2"}, {"Bit depth", " "}};
    // Values already in out win, both for the MIME type and for the Kind label, while unset fields
    // are filled from the reader. The Bit depth detail is dropped because its value is blank.
    merge_reader_result(out, reader);
    EXPECT_EQ(out.mime, "audio/mpeg");
    EXPECT_EQ(out.title, "Song");
    EXPECT_EQ(out.duration_ms, 1000u);
    EXPECT_EQ(out.details, (std::vector<MetadataField>{{"Kind", "MP3 Audio"}, {"Channels", "2"}}));
}

TEST(ReaderHelpers, DetailsAndDimensions) {
    std::vector<MetadataField> details;
    push_metadata_detail(details, "Title", "   ");
    // U+3000 is the ideographic space, so blankness isn't limited to ASCII. Accepted values are
    // stored untrimmed, as " A " shows.
    push_metadata_detail(details, "Title", "\u3000");
    push_metadata_detail(details, "Title", " A ");
    push_metadata_detail(details, "Title", "B");
    // Labels are compared with case: "B" above is refused as a second "Title", but "title" is a
    // new label.
    push_metadata_detail(details, "title", "C");
    EXPECT_EQ(details, (std::vector<MetadataField>{{"Title", " A "}, {"title", "C"}}));
    EXPECT_EQ(dimensions_text(640, 480), "640 \u00d7 480");
    EXPECT_TRUE(is_blank(""));
    // An invalid UTF-8 byte counts as content, not as space.
    EXPECT_FALSE(is_blank("\xff"));
}

TEST(ExtractedMetadataJson, RoundTripAndStrictReading) {
    ExtractedMetadata m;
    m.mime = "image/png";
    // This and the next value are the largest for 32 and 64 bits. A parser that went through
    // double would turn the second into 2^64, so integers have to be read exactly.
    m.width = 4294967295u;
    m.duration_ms = 18446744073709551615ull;
    m.details = {{"Kind", "PNG Image"}};
    const auto text = serialize_extracted_metadata(m);
    // Unset fields are left out and the key order is fixed, so the text can be compared byte for
    // byte.
    EXPECT_EQ(text, R"({"mime":"image/png","durationMs":18446744073709551615,"width":4294967295,)"
                    R"("details":[{"label":"Kind","value":"PNG Image"}]})");
    EXPECT_EQ(deserialize_extracted_metadata(text).value(), m);
    EXPECT_EQ(serialize_extracted_metadata({}), "{}");
    // Unknown keys and whitespace around the object are accepted.
    EXPECT_EQ(deserialize_extracted_metadata("  {\"other\":[1]}\n").value(), ExtractedMetadata{});
    // Refused are a repeated key, a number given as a string, 4294967296 (one more than 32 bits
    // hold), a negative width, text after the object, a detail without a value, cut-off input and
    // a top-level value that isn't an object.
    for (std::string_view bad : {R"({"mime":"a","mime":"b"})", R"({"width":"1"})", R"({"width":4294967296})",
                                 R"({"width":-1})", R"({} x)", R"({"details":[{"label":"a"}]})", "[", "null"})
        EXPECT_FALSE(deserialize_extracted_metadata(bad)) << bad;
}

}  // namespace
