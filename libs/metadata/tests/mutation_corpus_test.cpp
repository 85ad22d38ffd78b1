// Hostile bytes: every fixture cut short at each length, each byte flipped, and each 32-bit
// word set to 0 and to 2^32 - 1, through every reader of untrusted bytes. No reader may crash,
// read outside its bytes (run under the sanitizers to see it) or allocate without bound.

#include <gtest/gtest.h>

#include "tervane/metadata/audio_tags.hpp"
#include "tervane/metadata/exif.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/image_size.hpp"
#include "tervane/metadata/markup_text.hpp"
#include "tervane/metadata/mp4_metadata.hpp"
#include "tervane/metadata/office_properties.hpp"
#include "tervane/metadata/pdf_metadata.hpp"
#include "tervane/metadata/sniffing.hpp"
#include "tervane/metadata/svg_size.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

// The name matters beyond failure messages: its extension takes part in how extraction and
// sniffing treat the bytes.
struct Seed {
    std::string name;
    std::string bytes;
};

// Small, well-formed files, so that a single changed byte still lets a reader get far into the
// structure. Formats with variants appear more than once: EXIF with both values of its flag, and
// MP3 with ID3v2 versions 2 and 3 and a trailing ID3v1 block. A new format or reader branch needs
// a seed here to be exercised.
std::vector<Seed> seeds() {
    return {
        {"exif.jpg", jpeg_file(16, 8, camera_exif(true))},
        {"exif-mm.jpg", jpeg_file(8, 16, camera_exif(false))},
        {"a.png", png_file(5, 4)},
        {"a.gif", gif_file(7, 3)},
        {"a.bmp", bmp_file(3, 2)},
        {"a.tif", tiff_file(4, 4, true)},
        {"a.webp", webp_file(6, 2)},
        {"a.svg", R"(<?xml version="1.0"?><!-- c --><svg width="10px" height="20%"><path/></svg>)"},
        {"a.txt", "plain text\n"},
        {"a.wav", wav_file({wav_format(1, 2, 8000, 32000),
                            riff_chunk("LIST", "INFO" + riff_chunk("INAM", "Name") + riff_chunk("IART", "Who")),
                            riff_chunk("data", std::string(64, '\0'))})},
        {"a.flac", flac_file(44100, 2, 16, 4410, {"TITLE=T", "ARTIST=A"})},
        {"a.mp3", id3v2_tag(3, id3_frame(3, "TIT2", "\x01\xFF\xFET\0i\0"s) + id3_frame(3, "TALB", "\0Al"s)) +
                      mp3_frame_128k() + id3v1_block("t", "a", "b")},
        {"b.mp3", id3v2_tag(2, id3_frame(2, "TT2", "\0Old"s)) + mp3_frame_128k()},
        {"a.mp4", ftyp("isom") + box("moov", mvhd_v1(600, 36000) + track("avc1", 640u << 16, 480u << 16) +
                                                 box("udta", box("meta", std::string(4, '\0') + mvhd_v0(1, 2))))},
        {"a.pdf", pdf_file({"<< /Type /Pages /Count 2 >>", "<< /Type /Page >>",
                            R"(<< /Title (a \(b\) \351) /Author <FEFF004A> /Producer (\376\377\000P) >>)"},
                           "/Info 3 0 R")},
        {"a.docx", zip_file({{"[Content_Types].xml", "wordprocessingml.document.main"},
                             {"docProps/core.xml", "<dc:title>T&amp;</dc:title><dc:creator>C</dc:creator>"},
                             {"docProps/app.xml", "<Pages>3</Pages>", false}})},
        {"a.xml", "<a>x<!-- c --><![CDATA[<y>]]>&#x41;&amp;</a>"},
    };
}

// Runs every reader over the bytes, as extraction and directly.
void read_everything(const std::string& name, const std::string& bytes) {
    MemoryFiles files;
    files.files["/m/" + name] = bytes;
    const auto extracted = extract_file_metadata(files, "/m/" + name);
    // Holds for damaged input too: a width never comes without a height and the text made from
    // both. The direct calls that follow discard their results, since surviving the bytes is what
    // they test, and they get every seed whatever its format.
    if (extracted.width) {
        EXPECT_TRUE(extracted.height && extracted.dimensions);
    }
    (void)sniff_content_type(bytes, file_extension(name));
    (void)detect_text_encoding(bytes);
    (void)read_svg_size(bytes);
    (void)image_dimensions(bytes, "");
    (void)read_exif_metadata(bytes);
    // The EXIF reader gets the raw bytes above and here the segment found inside them, which is
    // how the data embedded in a JPEG reaches it.
    if (const auto segment = find_exif_segment(bytes)) (void)read_exif_metadata(*segment);
    (void)read_wav_metadata(bytes);
    (void)read_flac_metadata(bytes);
    // The ID3v1 step works on the result of the MP3 reader, so that result is kept and changed in
    // place.
    auto mp3 = read_mp3_metadata(bytes, bytes.size());
    apply_id3v1_tag(bytes, mp3);
    (void)read_mp4_metadata(bytes);
    (void)read_pdf_metadata(bytes);
    (void)markup_to_text(bytes);
    if (const auto package = ZipPackage::open_bytes(bytes)) (void)read_office_properties(*package, "docx");
}

std::vector<std::string> mutations(const std::string& bytes) {
    std::vector<std::string> out;
    // Keeps the work bounded: below 800 bytes every position is tried, while a file of 2000 bytes
    // is tried at every fifth. Each loop therefore visits fewer than 800 positions.
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 400);
    // Starts with the empty file and stops short of the full one, which the test reads separately.
    for (std::size_t keep = 0; keep < bytes.size(); keep += step) out.push_back(bytes.substr(0, keep));
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        std::string flipped = bytes;
        // Inverts all eight bits, so 0x41 becomes 0xBE. The operator yields an int, hence the
        // cast.
        flipped[at] = static_cast<char>(~flipped[at]);
        out.push_back(std::move(flipped));
    }
    // Written as at + 4 <= size because size - 4 would wrap around for data shorter than four
    // bytes.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += step) {
        // The s suffix keeps the zero bytes; a plain literal turned into a string would end at the
        // first one. Both words read the same in either byte order.
        for (const auto& word : {"\0\0\0\0"s, "\xff\xff\xff\xff"s}) {
            std::string sized = bytes;
            sized.replace(at, 4, word);
            out.push_back(std::move(sized));
        }
    }
    return out;
}

TEST(MutationCorpus, EveryReaderSurvivesHostileBytes) {
    for (const auto& seed : seeds()) {
        // The intact seed goes first, so a failure there is not mistaken for an effect of a
        // mutation.
        read_everything(seed.name, seed.bytes);
        for (const auto& mutated : mutations(seed.bytes)) read_everything(seed.name, mutated);
    }
}

TEST(MutationCorpus, ExifDirectoriesWithHostileCounts) {
    const std::string tiff = camera_exif(true);
    for (std::size_t at = 0; at + 4 <= tiff.size(); ++at) {
        // Here every offset is tried. The third word is 2^31 when read little-endian, so a count
        // of that many two-byte values no longer fits in 32 bits.
        for (const auto& word : {"\0\0\0\0"s, "\xff\xff\xff\xff"s, "\x00\x00\x00\x80"s}) {
            std::string mutated = tiff;
            mutated.replace(at, 4, word);
            (void)read_exif_metadata(mutated);
            (void)read_exif_metadata(mutated.substr(0, at + 2));
        }
    }
}

}  // namespace
