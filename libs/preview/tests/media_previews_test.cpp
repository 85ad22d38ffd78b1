// The PDF, audio, video, font and image previews: size limits checked before any read, the
// markers and headers that refuse damaged files, the MIME types chosen, and font names scored
// on naming tables built here.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/core/process_runner.hpp"
#include "tervane/preview/media_previews.hpp"
#include "tervane/testing/data_url.hpp"
#include "tervane/testing/png_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

// The classic one-pixel GIF.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Keeps the low 16 bits, high byte first: 0x0409 gives 04 09. Sizes and offsets in the font tables
// below must therefore stay under 65536.
std::string be16(std::uint32_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value & 0xff)}; }
std::string be32(std::uint32_t value) { return be16(value >> 16) + be16(value & 0xffff); }

// One naming record. Platform 3 is Windows, 1 Macintosh and 0 Unicode; language 0x0409 is United
// States English and 0x0407 German on Windows; id 1 is the family and 2 the subfamily.
struct FontName {
    std::uint32_t platform, language, id;
    std::string text;  // already in the platform's encoding
};

// Puts a zero byte before each character, which is right for ASCII input only.
std::string utf16be(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) out += std::string(1, '\0') + c;
    return out;
}

// An sfnt with a head table and a naming table holding the names in order.
std::string font(const std::vector<FontName>& names) {
    std::string storage;
    std::string records;
    for (const auto& name : names) {
        // The offset is the storage size before this name's text is added, so the record has to be
        // written before the append. With "Schrift" first (14 bytes in UTF-16), the next name gets
        // offset 14.
        records += be16(name.platform) + be16(1) + be16(name.language) + be16(name.id) +
                   be16(static_cast<std::uint32_t>(name.text.size())) +
                   be16(static_cast<std::uint32_t>(storage.size()));
        storage += name.text;
    }
    // The text storage starts after the 6-byte table header and the 12-byte records: four names
    // put it at 6 + 48 = 54.
    const std::string table = be16(0) + be16(static_cast<std::uint32_t>(names.size())) +
                              be16(6 + static_cast<std::uint32_t>(records.size())) + records + storage;
    // The 12-byte font header and two 16-byte directory entries put the naming table at 44. The
    // head table is empty, so it can share that offset.
    const std::uint32_t table_at = 12 + 2 * 16;
    return be32(0x00010000) + be16(2) + be16(0) + be16(0) + be16(0) + "head" + be32(0) + be32(table_at) + be32(0) +
           "name" + be32(0) + be32(table_at) + be32(static_cast<std::uint32_t>(table.size())) + table;
}

class MediaPreviews : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
        return (dir_.path() / name).string();
    }
    // The size is whatever the test states and is not measured from a file, which lets a test
    // claim a size over the limit without writing that much.
    PreviewDocument base(std::uint64_t size, std::optional<std::string> mime = std::nullopt) {
        PreviewDocument document = new_preview_document(PreviewStatus::ready, "x", "p", "name");
        document.size = size;
        document.mime = std::move(mime);
        return document;
    }
    // Gives a path in the test folder without creating anything there, for files that must be
    // absent or that another program is to write.
    std::string missing(const std::string& name) const { return (dir_.path() / name).string(); }

    test_support::TempDir dir_{"tervane-media-previews"};
};

TEST_F(MediaPreviews, SizeLimitsAreCheckedBeforeAnyRead) {
    const struct {
        PreviewDocument (*handler)(const std::string&, PreviewDocument);
        const char* name;
        std::uint64_t limit;
    } cases[] = {
        {preview_pdf_file, "a.pdf", kPdfPreviewLimit},     {preview_audio_file, "a.mp3", kMediaPreviewLimit},
        {preview_video_file, "a.mp4", kMediaPreviewLimit}, {preview_font_file, "a.ttf", kFontPreviewLimit},
        {preview_image_file, "a.png", kImagePreviewLimit},
    };
    for (const auto& c : cases) {
        // The file does not exist, so too_large can only come from the stated size. Had the
        // handler opened the file first, the status would be error.
        EXPECT_EQ(c.handler(missing(c.name), base(c.limit + 1)).status, PreviewStatus::too_large) << c.name;
        // A size equal to the limit is still allowed: the handler goes on to the read, and the
        // absent file turns into an error.
        EXPECT_EQ(c.handler(missing(c.name), base(c.limit)).status, PreviewStatus::error) << c.name << " is read";
    }
}

TEST_F(MediaPreviews, PdfMarkerAndEncryption) {
    // White space before the marker is accepted and a byte order mark is not, and "%PDF" without
    // its dash is too little. The last case has /Encrypt only inside page text and still counts as
    // encrypted, which holds the check to a plain search of the bytes.
    const struct {
        std::string bytes;
        PreviewStatus status;
        bool encrypted;
    } cases[] = {
        {"\n\r\t %PDF-1.7\n", PreviewStatus::ready, false},
        {"\xEF\xBB\xBF%PDF-1.7\n", PreviewStatus::corrupt, false},
        {"%PDF", PreviewStatus::corrupt, false},
        {"%PDF-1.4\nBT (/Encrypt) Tj ET", PreviewStatus::ready, true},
    };
    for (const auto& c : cases) {
        auto document = base(c.bytes.size());
        // The page count comes in with the base document; the file bytes here have no pages to
        // count, so the 3 seen below can only be the one handed over.
        document.metadata.page_count = 3;
        const auto shown = preview_pdf_file(file("x.pdf", c.bytes), document);
        EXPECT_EQ(shown.status, c.status) << c.bytes;
        // The content is dereferenced below without a check, so the cases that are not ready stop
        // here.
        if (c.status != PreviewStatus::ready) continue;
        const auto& pdf = std::get<PdfContent>(*shown.content);
        EXPECT_EQ(pdf.encrypted, c.encrypted);
        EXPECT_EQ(pdf.byte_length, c.bytes.size());
        EXPECT_EQ(pdf.page_count, 3u);
        EXPECT_EQ(test_support::base64_decode(pdf.data_base64), c.bytes);
    }
}

TEST_F(MediaPreviews, MediaTypes) {
    // A known extension decides first, in either letter case, and beats the base type: a.flac
    // turns audio/x-flac into audio/flac. For .opus the base type is used, and audio/mpeg when
    // there is none.
    const struct {
        const char* name;
        std::optional<std::string> base_mime;
        std::string mime;
    } audio[] = {{"a.opus", std::nullopt, "audio/mpeg"},
                 {"a.opus", "audio/opus", "audio/opus"},
                 {"a.OGA", std::nullopt, "audio/ogg"},
                 {"a.flac", "audio/x-flac", "audio/flac"}};
    for (const auto& c : audio) {
        const auto shown = preview_audio_file(file(c.name, "ID3"), base(3, c.base_mime));
        EXPECT_EQ(shown.mime, c.mime) << c.name;
        EXPECT_TRUE(std::get<AudioContent>(*shown.content).data_url.starts_with("data:" + c.mime + ";base64,"));
    }
    // The file is absent, so unsupported rather than error shows that the extension is refused
    // before any read.
    EXPECT_EQ(preview_video_file(missing("a.mkv"), base(1024)).status, PreviewStatus::unsupported);
    auto video = base(4);
    // The codec is not found in the four bytes of the file; it is carried from the metadata into
    // the content.
    video.metadata.codec = "h264";
    const auto mov = preview_video_file(file("clip.MOV", "moov"), video);
    EXPECT_EQ(mov.mime, "video/quicktime");
    EXPECT_EQ(std::get<VideoContent>(*mov.content).codec, "h264");
}

TEST_F(MediaPreviews, FontNamesPreferWindowsUnitedStates) {
    // The German name stands first and a second United States name follows, so "Script" wins by
    // language over table order, and by order over "Later".
    const auto names = read_font_names(font({{3, 0x0407, 1, utf16be("Schrift")},
                                             {3, 0x0409, 1, utf16be("Script")},
                                             {3, 0x0409, 1, utf16be("Later")},
                                             {1, 0, 2, "Bold"}}));
    EXPECT_EQ(names.family, "Script");
    EXPECT_EQ(names.subfamily, "Bold") << "a Macintosh-only name is used";
    // A Windows name in another language still beats a name of the Unicode platform, although that
    // one comes first in the table.
    EXPECT_EQ(read_font_names(font({{0, 0, 1, utf16be("Uni")}, {3, 0x0407, 1, utf16be("Win")}})).family, "Win");
    // Five bytes cannot hold the 12-byte font header, so no name is found and nothing is read past
    // the end.
    EXPECT_FALSE(read_font_names("short").family);

    // Forty zero bytes give no names, so the family falls back to the file name without its
    // extension and the subfamily to "Regular". A .ttc is announced as ttf.
    const auto fallback = preview_font_file(file("Brand.ttc", std::string(40, '\0')), base(40));
    const auto& content = std::get<FontContent>(*fallback.content);
    EXPECT_EQ(content.family, "Brand");
    EXPECT_EQ(content.subfamily, "Regular");
    EXPECT_EQ(content.format, "ttf");
    EXPECT_EQ(fallback.metadata.title, "Brand");
    // An empty file is corrupt and does not get the file name fallback that unreadable names get.
    EXPECT_EQ(preview_font_file(file("empty.woff2", ""), base(0)).status, PreviewStatus::corrupt);
    // The names come from the bytes and the data URL type from the extension: the font built here
    // is a plain sfnt under a .woff2 name.
    const auto named = preview_font_file(file("x.woff2", font({{3, 0x0409, 1, utf16be("Inter")}})), base(100));
    EXPECT_EQ(std::get<FontContent>(*named.content).family, "Inter");
    EXPECT_TRUE(std::get<FontContent>(*named.content).data_url.starts_with("data:font/woff2;base64,"));
}

TEST_F(MediaPreviews, ImagesAreProbedCheckedAndSentAsTheyAre) {
    const std::string png = test_support::solid_png(4, 3, 0x112233ff);
    // PNG bytes under a .jpg name: the MIME type follows the name, the dimensions follow the real
    // contents, and the bytes are sent without being encoded again.
    const auto jpg_named = preview_image_file(file("photo.jpg", png), base(png.size()));
    ASSERT_EQ(jpg_named.status, PreviewStatus::ready) << jpg_named.message.value_or("");
    const auto& image = std::get<ImageContent>(*jpg_named.content);
    EXPECT_EQ(image.mime, "image/jpeg");
    // The payload begins after the first comma of the data URL; decoding it has to give back the
    // file byte for byte.
    EXPECT_EQ(test_support::base64_decode(image.data_url.substr(image.data_url.find(',') + 1)), png);
    EXPECT_EQ(jpg_named.metadata.dimensions, "4 \u00d7 3");

    // The GIF holds a single frame and is still reported as animated.
    EXPECT_TRUE(std::get<ImageContent>(*preview_image_file(file("dot.gif", kGif), base(kGif.size())).content).animated);
    // The same bytes are accepted under the .jpg name above, so this refusal rests on the .heic
    // extension.
    EXPECT_EQ(preview_image_file(file("small.heic", png), base(png.size())).status, PreviewStatus::unsupported);
    // Only the header is read above 25 million pixels.
    const std::string big = test_support::declared_size_png(10000, 10000);
    EXPECT_EQ(preview_image_file(file("big.png", big), base(big.size())).status, PreviewStatus::ready);
    // This is 121 million pixels where the accepted image above has 100 million, so the two cases
    // hold the pixel limit between those counts.
    const std::string huge = test_support::declared_size_png(11000, 11000);
    EXPECT_EQ(preview_image_file(file("huge.png", huge), base(huge.size())).status, PreviewStatus::too_large);
    // With 10,000 pixels this one is far below the header-only range, so a header alone no longer
    // passes and the file is corrupt.
    const std::string cut = test_support::declared_size_png(100, 100);
    EXPECT_EQ(preview_image_file(file("cut.png", cut), base(cut.size())).status, PreviewStatus::corrupt);
    // Only the ftyp mark at offset 4 is needed for AVIF: these twelve bytes hold no image at all
    // and are still ready, while eight bytes without the mark are corrupt.
    EXPECT_EQ(preview_image_file(file("a.avif", "xxxxftypavif"), base(12)).status, PreviewStatus::ready);
    EXPECT_EQ(preview_image_file(file("b.avif", "xxxxnope"), base(8)).status, PreviewStatus::corrupt);
}

TEST_F(MediaPreviews, TiffIsShownAsPng) {
    const std::string source = file("a.png", test_support::solid_png(64, 48, 0xff0000ff));
    const std::string tiff = missing("a.tif");
    core::ProcessSpec vips;
    // vips picks the output format from the .tif extension. The test needs the program at this
    // path and stops at the assertion below if it cannot run.
    vips.arguments = {"/usr/bin/vips", "copy", source, tiff};
    const auto made = core::run_process(vips);
    ASSERT_TRUE(made && made->succeeded());
    const auto shown = preview_image_file(tiff, base(fs::file_size(tiff)));
    ASSERT_EQ(shown.status, PreviewStatus::ready) << shown.detail.value_or("");
    const auto& image = std::get<ImageContent>(*shown.content);
    // The type is that of the converted picture, not of the file; the dimensions are still those
    // of the source image.
    EXPECT_EQ(image.mime, "image/png");
    EXPECT_TRUE(test_support::png_of_data_url(image.data_url).starts_with("\x89PNG"));
    EXPECT_EQ(shown.metadata.dimensions, "64 \u00d7 48");
}

}  // namespace
}  // namespace tervane::preview
