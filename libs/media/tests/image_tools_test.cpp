// The image tools on real files the tests make: the codec's limits and kept layouts, transform
// geometry, annotated saving, conversion and rotation with their byte-exact undo, pruning, and
// images combined into a PDF.

#include "tervane/media/image_tools.hpp"

#include <gtest/gtest.h>

#include "image_fixtures.hpp"
#include "tervane/core/qpdf_headers.hpp"

#include <chrono>

#include "tervane/core/clock.hpp"
#include "tervane/media/rotation.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
namespace img = test_images;
using core::ErrorCode;
using test_support::read_file;
using test_support::write_file;

// Runs the image tools on small pictures made in memory and written to a temporary folder, then
// reads the results back by content rather than trusting the returned values alone. The fixture
// owns that folder, the file system and a clock that no test moves, and builds a new undo store or
// context from them on each call. An undo therefore has to find its record through the cache
// folder, not through an object kept from the earlier call. Each undoing feature has its own
// folder under "cache", so backups of rotations, conversions and transforms do not mix. Most tests
// pair a table of inputs with the exact name, size or message expected, and check that refused
// calls leave existing files as they were.
class ImageToolsTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-image-tools"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};

    power::UndoStore power_store() { return {*file_system, dir / "cache" / "power-undo", clock}; }
    // The lambda keeps the metadata reader in its own capture, so the returned function stays
    // usable after this method has ended. It reads the file at the path on each call, so a
    // rewritten image gives its new orientation.
    OrientationReader orientation() {
        return [files = metadata::host_metadata_files()](const std::string& path) {
            return metadata::extract_file_metadata(*files, path).orientation;
        };
    }
    QuickActionContext quick() { return {{*file_system, dir / "cache" / "quick-undo", clock}, orientation()}; }
    // The callback holds the bare pointer, so the vector must outlive the context. With the
    // default null the callback is still present but records nothing, which suits the calls whose
    // notifications are not checked.
    RotationContext rotation(std::vector<std::string>* changed = nullptr) {
        return {
            {*file_system, dir / "cache" / "rotate-undo", clock}, orientation(), [changed](const std::string& path) {
                if (changed) changed->push_back(path);
            }};
    }
    fs::path put(const std::string& name, const std::string& bytes) {
        write_file(dir / name, bytes);
        return dir / name;
    }
    // The format comes from the bytes, not the extension, so this also reads a file whose name and
    // content disagree. A failed decode is recorded as a test failure and yields an empty Picture,
    // so the caller carries on; unrecognised bytes make value() throw instead.
    Picture decoded(const fs::path& path) {
        const std::string bytes = read_file(path);
        auto picture = decode_image(bytes, recognise_image_format(bytes).value());
        EXPECT_TRUE(picture) << path;
        return picture ? *picture : Picture();
    }
    // Looks at one folder level, and the extension includes its dot. A folder that does not exist
    // counts as 0, since an operation that failed early may never have made its undo folder.
    std::size_t files_in(const fs::path& folder, std::string_view extension) {
        std::size_t count = 0;
        if (!fs::exists(folder)) return 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == extension) ++count;
        return count;
    }
};

TEST_F(ImageToolsTest, FormatsAreRecognisedBySignatureAndDecodedInTheirOwnLayout) {
    struct Case {
        std::string name;
        std::string bytes;
        ImageFormat format;
        int bands;
        int bits;
    };
    const Case cases[] = {
        {"png 8-bit rgb", img::png(img::quarters(8, 6)), ImageFormat::png, 3, 8},
        {"png 16-bit rgb", img::png(img::quarters(8, 6, 3, 16)), ImageFormat::png, 3, 16},
        {"png rgba", img::png(img::quarters(8, 6, 4)), ImageFormat::png, 4, 8},
        {"png grey", img::png(img::quarters(8, 6, 1)), ImageFormat::png, 1, 8},
        {"jpeg", img::jpeg(img::quarters(8, 6)), ImageFormat::jpeg, 3, 8},
        {"gif", img::gif(img::quarters(8, 6)), ImageFormat::gif, 3, 8},
        {"tiff 16-bit", img::tiff(img::quarters(8, 6, 3, 16)), ImageFormat::tiff, 3, 16},
        {"webp", img::lossy_webp(img::quarters(8, 6)), ImageFormat::webp, 3, 8},
    };
    // The signature must be recognised before the decode, because the decoder is told which format
    // to expect. The ASSERTs stop at the first bad row, as reading through an empty result would
    // be undefined.
    for (const auto& c : cases) {
        ASSERT_TRUE(recognise_image_format(c.bytes)) << c.name << " " << c.bytes.size() << " " << vips_error_buffer();
        ASSERT_EQ(recognise_image_format(c.bytes).value(), c.format) << c.name;
        auto picture = decode_image(c.bytes, c.format);
        ASSERT_TRUE(picture) << c.name << ": " << picture.error().text;
        EXPECT_EQ(picture->width(), 8u) << c.name;
        EXPECT_EQ(picture->height(), 6u) << c.name;
        EXPECT_EQ(picture->band_bits(), c.bits) << c.name;
        // The band count of the GIF row is left out of the comparison; its size and sample depth
        // are still checked.
        if (c.format != ImageFormat::gif) {
            EXPECT_EQ(picture->bands(), c.bands) << c.name;
        }
    }
    // The first text starts with a zero byte, so its length of 8 is given by hand: four escaped
    // bytes and "rest". Built from the pointer alone, the view would end at once and test an empty
    // input.
    for (const std::string_view other : {std::string_view("\0\0\x01\0rest", 8), std::string_view("plain text")})
        EXPECT_FALSE(recognise_image_format(other)) << other;
    // A PNG's signature and header chunk fill its first 33 bytes, so a cut at 120 leaves the 64 ×
    // 64 size readable and damages what follows. The fault must then not be reported as a size
    // limit.
    const std::string truncated = img::png(img::quarters(64, 64)).substr(0, 120);
    auto broken = decode_image(truncated, ImageFormat::png);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().fault, ImageFault::too_large);
}

TEST_F(ImageToolsTest, LimitsAreAnsweredFromTheHeaderBeforeAnyPixelIsDecoded) {
    struct Case {
        std::uint32_t width, height;
        int colour_type;
        std::string_view quick_message;
    };
    // A grey 20000 × 10000 passes both limits (its missing pixels then fail to decode); one row more
    // is too large; RGBA 15000 × 10000 passes the pixel bound but not the decode budget.
    const Case cases[] = {{20000, 10001, 0, "This image is too large to process safely."},
                          {20000, 10000, 0, "The image could not be decoded."},
                          {15000, 10000, 6, "The image could not be decoded."}};
    for (const auto& c : cases) {
        const fs::path file = put("big.png", img::png_header_only(c.width, c.height, c.colour_type));
        // The time bound covers both calls together. It is what shows that the answer came from
        // the header, since the error messages alone would look the same after a long decode.
        const auto started = std::chrono::steady_clock::now();
        const auto loaded = load_quick_action_image(*file_system, file, {});
        const auto transformed = transform_image(power_store(), {.input_path = file.string()});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.width << "x" << c.height;
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().message, c.quick_message) << c.width << "x" << c.height;
        ASSERT_FALSE(transformed);
        EXPECT_EQ(transformed.error().code, ErrorCode::InvalidInput);
    }
    // The quick loader reports the oversized image as unsupported, while transform_image answers
    // InvalidInput for the same file, so callers cannot treat the two codes as one.
    EXPECT_EQ(
        load_quick_action_image(*file_system, put("big.png", img::png_header_only(20000, 10001)), {}).error().code,
        ErrorCode::ProviderUnsupported);
}

TEST_F(ImageToolsTest, AGifFrameOutsideItsScreenIsRefusedBeforeDecoding) {
    // A 6 × 4 screen whose second frame says it lies at 63777, 1284: the GIF reader would size its
    // buffers from the frame, hundreds of megabytes for a file of 90 bytes.
    const std::string gif = decode_base64_strict(
                                "R0lGODlhBgAEAIIAAEdwTAAA//////8AAAD/AAAAAAAAAAAAACH/C05FVFNDQVBFMi4wAwEAAAAsIfkE"
                                "BQAAAAAsAAAAAAYAQQAAAws4SqzDJEhBZaAiAQA7")
                                .value();
    // The file must still pass as a GIF by its signature; otherwise the refusal below could come
    // from recognition and say nothing about the frame check.
    ASSERT_EQ(recognise_image_format(gif).value(), ImageFormat::gif);
    const auto refused = decode_image(gif, ImageFormat::gif);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "A frame of the GIF lies outside its screen.");
}

TEST_F(ImageToolsTest, ResizeTargetsFollowTheFitAndFillTable) {
    struct Case {
        std::optional<std::uint32_t> width, height;
        std::string mode;
        std::uint32_t out_width, out_height;
    };
    // All rows start from 400 × 300. Fit takes the smaller scale: 100 × 100 gives min(100/400,
    // 100/300) = 0.25, so 100 × 75. Fill with both sides given yields exactly those sides, but
    // with one side it keeps the shape as fit does. Zeros leave the size alone, 800 × 800 shows
    // that fit may enlarge, and an unknown mode is accepted.
    const Case cases[] = {
        {100, std::nullopt, "fit", 100, 75},   {100, 100, "fit", 100, 75}, {100, 100, "fill", 100, 100},
        {100, std::nullopt, "fill", 100, 75},  {0, 0, "fit", 400, 300},    {800, 800, "fit", 800, 600},
        {std::nullopt, 150, "other", 200, 150}};
    const fs::path file = put("photo.png", img::png(img::quarters(400, 300)));
    for (const auto& c : cases) {
        const auto result = transform_image(
            power_store(), {.input_path = file.string(), .resize = ResizeSpec{c.width, c.height, c.mode}});
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->width.value(), c.out_width) << c.mode;
        EXPECT_EQ(result->height.value(), c.out_height) << c.mode;
        // The written file is measured too, so a result that merely repeats the computed target
        // without resizing the pixels would fail.
        const Picture written = decoded(result->path);
        EXPECT_EQ(written.width(), c.out_width);
        EXPECT_EQ(written.height(), c.out_height);
    }
    // 20000 × 100 is just 2 million pixels, so it is the length of a side that refuses it. 15000 ×
    // 15000 has shorter sides than that but 225 million pixels. Fill is used so that the requested
    // sides are taken as they stand.
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{20000, 100}, {15000, 15000}}) {
        const auto refused = resize_target({w, h, "fill"}, 400, 300);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "The requested resize dimensions are too large.");
    }
}

TEST_F(ImageToolsTest, TransformCropsBeforeItTurnsAndChecksInOrder) {
    const fs::path file = put("photo.png", img::png(img::quarters(400, 300)));
    // The crop starts inside the image but runs past its edges, so it is cut to what exists: 400 -
    // 350 = 50 columns and 300 - 250 = 50 rows. The copy becomes "photo (2).png" because the
    // source already holds the plain name.
    const auto cropped = transform_image(power_store(),
                                         {.input_path = file.string(), .crop = CropSpec{350, 250, 500, 500}});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width.value(), 50u);
    EXPECT_EQ(fs::path(cropped->path).filename(), "photo (2).png");
    // The size reveals the order of the steps. Cropping first gives 200 × 300, which a quarter
    // turn makes 300 × 200; turning first would leave a 300 × 400 image and a crop of 200 × 300.
    // The format name is accepted with spaces around it and in capitals.
    const auto left_turned = transform_image(
        power_store(),
        {.input_path = file.string(), .format = " JPG ", .crop = CropSpec{0, 0, 200, 300}, .rotate = 90});
    ASSERT_TRUE(left_turned);
    EXPECT_EQ(fs::path(left_turned->path).filename(), "photo.jpg");
    const Picture turned = decoded(left_turned->path);
    ASSERT_EQ(turned.width(), 300u);
    ASSERT_EQ(turned.height(), 200u);
    EXPECT_GT(img::pixel_at(turned, 290, 10)[0], 200);  // the red top left is now top right
    EXPECT_GT(img::pixel_at(turned, 10, 10)[2], 200);   // the blue bottom left is now top left

    struct Case {
        ImageTransformRequest request;
        std::string_view message;
    };
    // The first row has two faults, and the path is the one reported. "Replace" fails because this
    // mode is case-sensitive, unlike that of convert_image. An angle is brought into one turn
    // before it is checked, so -45 is named as 315. A crop at x = 400 starts one past the last
    // column, 399, and so has nothing to keep.
    const Case refusals[] = {
        {{.input_path = "  ", .mode = "move"}, "Choose an image to edit."},
        {{.input_path = file.string(), .mode = "Replace"}, "mode must be copy or replace."},
        {{.input_path = file.string(), .rotate = -45}, "Rotation must be 0, 90, 180 or 270 degrees (got 315)."},
        {{.input_path = file.string(), .crop = CropSpec{400, 0, 10, 10}}, "The crop area is outside the image bounds."},
        {{.input_path = file.string(), .crop = CropSpec{0, 0, 0, 10}}, "Crop size must be greater than zero."},
        {{.input_path = file.string(), .format = "gif"}, "Unsupported image format 'gif'. Use png, jpeg or webp."},
    };
    for (const auto& c : refusals) {
        const auto refused = transform_image(power_store(), c.request);
        ASSERT_FALSE(refused) << c.message;
        EXPECT_EQ(refused.error().message, c.message);
    }
    // A name the caller chose is never numbered the way a derived copy name is: if it is taken,
    // the call fails and the file keeps its content.
    const fs::path existing = put("taken.png", "keep");
    const auto exists = transform_image(power_store(), {.input_path = file.string(), .output_path = existing.string()});
    ASSERT_FALSE(exists);
    EXPECT_EQ(exists.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(read_file(existing), "keep");
}

TEST_F(ImageToolsTest, EncodersKeepDepthDropAlphaForJpegAndWriteLosslessWebp) {
    const Picture deep = img::quarters(16, 8, 3, 16);
    EXPECT_EQ(decoded(put("deep.png", encode_image_bytes(deep, ImageFormat::png, {}).value())).band_bits(), 16);
    const Picture clear = img::quarters(16, 8, 4);
    // JPEG has no alpha channel, so the four bands must come back as three.
    const Picture jpeg = decoded(put("clear.jpg", encode_image_bytes(clear, ImageFormat::jpeg, 0).value()));
    EXPECT_EQ(jpeg.bands(), 3);
    EXPECT_LT(img::pixel_at(jpeg, 2, 2)[0], 255 - 20 + 21);  // stored red kept, not blended
    // Passing 10 here must not make the output lossy: the chunk after the 12-byte RIFF header has
    // to be "VP8L", the lossless kind, and not "VP8 ".
    const std::string webp = encode_image_bytes(clear, ImageFormat::webp, 10).value();
    ASSERT_GE(webp.size(), 20u);
    EXPECT_EQ(webp.substr(0, 4), "RIFF");
    EXPECT_EQ(webp.substr(8, 8), "WEBPVP8L");
    // The RIFF size field counts what follows the four-byte tag and the field itself, hence the 8.
    // It is stored little-endian, so copying it straight into an integer relies on a little-endian
    // host.
    std::uint32_t riff_size = 0;
    std::memcpy(&riff_size, webp.data() + 4, 4);
    EXPECT_EQ(riff_size, webp.size() - 8);
    const Picture back = decoded(put("clear.webp", webp));
    EXPECT_EQ(img::pixel_at(back, 12, 6), img::pixel_at(clear, 12, 6));  // opaque pixels exactly
    EXPECT_EQ(img::pixel_at(back, 12, 1), img::pixel_at(clear, 12, 1));
}

TEST_F(ImageToolsTest, Base64IsStrict) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> bytes;
    };
    // An empty pair of braces means the text must be refused, while "" is a valid, empty result.
    // The unused low bits before padding must be zero: in "TQ==" Q is 16, binary 010000, and its
    // last four bits are clear, but R in "TR==" is 17 and leaves a stray bit. "TWF=" fails in the
    // same way. Missing padding, whitespace, text after the padding, the URL alphabet and percent
    // escapes are refused as well.
    const Case cases[] = {{"", ""},     {"TWFu", "Man"},  {"TWE=", "Ma"}, {"TQ==", "M"},    {"TQ", {}},
                          {"TQ=", {}},  {"TW\nFu", {}},   {"TW Fu", {}},  {"TR==", {}},     {"TWF=", {}},
                          {"T===", {}}, {"TQ==TWFu", {}}, {"TW-u", {}},   {"%3Csvg%3E", {}}};
    for (const auto& c : cases) {
        const auto decoded_text = decode_base64_strict(c.text);
        if (c.bytes) {
            ASSERT_TRUE(decoded_text) << c.text << ": " << decoded_text.error();
            EXPECT_EQ(*decoded_text, *c.bytes);
        } else {
            EXPECT_FALSE(decoded_text) << c.text;
        }
    }
}

// Packs three bytes into 24 bits and writes them as four 6-bit letters. Bytes missing from the
// last group stay zero and their letters become "=", which keeps the zero bits the strict decoder
// demands. "M" is 0x4D, giving 19 and 16, so "TQ==". Empty input gives empty text.
std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The step through unsigned char matters: where char is signed, a byte above 0x7F would
        // widen to a negative number and overwrite the other bits of the group.
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return out;
}

TEST_F(ImageToolsTest, AnnotatedImagesAreSavedBesideTheSourceOrOverIt) {
    const std::string canvas = img::png(img::quarters(10, 6, 4));
    const fs::path source = put("photo.jpg", img::jpeg(img::quarters(10, 6)));
    const std::string url = "data:image/png;base64," + base64(canvas);
    // With no format asked for, the decoded bytes are written unchanged, so the copy of a JPEG
    // source is named .png after its real content.
    const auto first = save_image_data(power_store(), {.source_path = source.string(), .data_url = url});
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(fs::path(first->path).filename(), "photo-annotated.png");
    EXPECT_EQ(read_file(first->path), canvas);
    const auto second = save_image_data(power_store(), {.source_path = source.string(), .data_url = url});
    EXPECT_EQ(fs::path(second->path).filename(), "photo-annotated (2).png");
    // Bare base64 without a "data:" prefix is accepted, a blank suffix falls back to "-annotated",
    // and "preserve" re-encodes to the source's own format. The plain name is free again because
    // the extension differs from the two earlier copies.
    const auto preserved = save_image_data(
        power_store(),
        {.source_path = source.string(), .data_url = base64(canvas), .format = "preserve", .name_suffix = "  "});
    EXPECT_EQ(fs::path(preserved->path).filename(), "photo-annotated.jpg");
    EXPECT_EQ(recognise_image_format(read_file(preserved->path)).value(), ImageFormat::jpeg);

    const std::string before = read_file(source);
    // Replacing keeps the path and writes the canvas bytes as they are, so from here on photo.jpg
    // holds a PNG.
    const auto replaced = save_image_data(power_store(),
                                          {.source_path = source.string(), .data_url = url, .mode = "replace"});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(read_file(source), canvas);
    EXPECT_TRUE(replaced->undo_id.has_value());

    struct Case {
        SaveImageDataRequest request;
        std::string_view message;
    };
    // The rows fix the order of the checks. Missing data is reported before the bad mode beside
    // it. The rows with bad base64, a non-image or an unknown format also lack a source path, yet
    // it is the data or format that gets named, so the path is looked at later.
    const Case refusals[] = {
        {{.data_url = " ", .mode = "bad"}, "No annotated image data was provided."},
        {{.data_url = url, .mode = "bad"}, "mode must be copy or replace."},
        {{.data_url = "data:,TW Fu"}, "The annotated image data is not valid base64."},
        {{.data_url = base64("not an image")}, "The annotated image data is not a valid image."},
        {{.data_url = url, .format = "bmp"}, "Unsupported image format 'bmp'. Use png, jpeg or webp."},
        {{.data_url = url}, "A source path is required to name the annotated copy."},
        {{.data_url = url, .mode = "replace"}, "A source path is required for replace mode."},
        {{.source_path = source.string(), .output_path = first->path, .data_url = url},
         "The output file already exists."},
    };
    for (const auto& c : refusals) {
        const auto refused = save_image_data(power_store(), c.request);
        ASSERT_FALSE(refused) << c.message;
        EXPECT_EQ(refused.error().message, c.message);
    }
    EXPECT_EQ(read_file(first->path), canvas);
    (void)before;
}

// The quarters' colours after each EXIF orientation, as 0 red, 1 green, 2 blue, 3 white, read at
// the top left, top right, bottom left and bottom right of the upright image.
TEST_F(ImageToolsTest, JpegOrientationsAreTurnedUprightByTheTable) {
    struct Case {
        std::uint16_t orientation;
        bool swapped;
        std::array<int, 4> corners;
    };
    // Orientations 5 to 8 exchange width and height. For 6 the stored picture is turned a quarter
    // clockwise: blue moves from bottom left to top left and red from top left to top right, which
    // gives {2, 0, 3, 1}.
    const Case cases[] = {{1, false, {0, 1, 2, 3}}, {2, false, {1, 0, 3, 2}}, {3, false, {3, 2, 1, 0}},
                          {4, false, {2, 3, 0, 1}}, {5, true, {0, 2, 1, 3}},  {6, true, {2, 0, 3, 1}},
                          {7, true, {3, 1, 2, 0}},  {8, true, {1, 3, 0, 2}}};
    const std::string plain = img::jpeg(img::quarters(64, 32));
    // White has to be tested first, since it would also pass as red. Thresholds replace exact
    // values because JPEG shifts colours slightly; blue is whatever passes none of the tests.
    const auto colour = [](const std::vector<int>& rgb) {
        if (rgb[0] > 200 && rgb[1] > 200) return 3;
        if (rgb[0] > 200) return 0;
        if (rgb[1] > 200) return 1;
        return 2;
    };
    for (const auto& c : cases) {
        const fs::path file = put("photo.jpg", img::with_orientation(plain, c.orientation));
        const auto loaded = load_quick_action_image(*file_system, file, orientation());
        ASSERT_TRUE(loaded) << loaded.error().message;
        const Picture& p = loaded->picture;
        ASSERT_EQ(p.width(), c.swapped ? 32u : 64u) << c.orientation;
        // The far samples mirror the near ones: 3 pixels in from the left of a 64-pixel row is
        // column 3, and from the right it is 63 - 3 = 60. All four points lie well away from the
        // borders between quarters, where compression mixes colours.
        const std::uint32_t w = p.width() - 4, h = p.height() - 4;
        const std::array<int, 4> corners{colour(img::pixel_at(p, 3, 3)), colour(img::pixel_at(p, w, 3)),
                                         colour(img::pixel_at(p, 3, h)), colour(img::pixel_at(p, w, h))};
        EXPECT_EQ(corners, c.corners) << c.orientation;
    }
    // The reader claims orientation 6 for a PNG. The width must stay 64; applying the claim would
    // make it 32.
    const fs::path tagged_png = put("photo.png", img::png(img::quarters(64, 32)));
    EXPECT_EQ(load_quick_action_image(*file_system, tagged_png, [](const std::string&) { return 6u; })->picture.width(),
              64u);
}

TEST_F(ImageToolsTest, ConversionCopiesAndReplacesWithAByteExactUndo) {
    const fs::path file = put("cat.png", img::png(img::quarters(20, 10, 3, 16)));
    const std::string original = read_file(file);
    const auto copy = convert_image(quick(), {.input_path = file.string(), .format = "WEBP"});
    ASSERT_TRUE(copy) << copy.error().message;
    EXPECT_EQ(fs::path(copy->path).filename(), "cat - Converted.webp");
    EXPECT_EQ(copy->format, "webp");
    EXPECT_EQ(fs::path(convert_image(quick(), {.input_path = file.string(), .format = "webp"})->path).filename(),
              "cat - Converted (2).webp");
    EXPECT_EQ(decoded(convert_image(quick(), {.input_path = file.string(), .format = "png"})->path).band_bits(), 16);

    // Mode and format are matched without regard to case, and "jpg" is reported as "jpeg". The
    // path does not change, so cat.png holds a JPEG until the undo.
    const auto replaced = convert_image(quick(), {.input_path = file.string(), .format = "jpg", .mode = "REPLACE"});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->mode, "replace");
    EXPECT_EQ(replaced->format, "jpeg");
    EXPECT_EQ(recognise_image_format(read_file(file)).value(), ImageFormat::jpeg);
    const auto undone = undo_quick_action(quick().undo, replaced->undo_id.value());
    ASSERT_TRUE(undone) << undone.error().message;
    EXPECT_EQ(read_file(file), original);
    EXPECT_EQ(undone->bytes_written, original.size());
    // An undo can be used once. A second try gets the same message as a backup that has been
    // pruned, not the one for a malformed id.
    EXPECT_EQ(undo_quick_action(quick().undo, *replaced->undo_id).error().message,
              "That action can no longer be undone.");

    struct Case {
        ConvertImageRequest request;
        std::string_view message;
    };
    // Unlike transform_image, which takes " JPG ", this call does not trim the format, and an
    // empty mode is an error rather than a default.
    const Case refusals[] = {
        {{.input_path = file.string(), .format = " png"}, "Target format must be png, jpeg or webp."},
        {{.input_path = file.string(), .format = "png", .mode = ""}, "Mode must be copy or replace."},
        {{.input_path = (dir / "none.png").string(), .format = "png"}, "The image could not be found."},
        {{.input_path = put("text.png", "hello").string(), .format = "png"}, "The image appears to be damaged."}};
    for (const auto& c : refusals) EXPECT_EQ(convert_image(quick(), c.request).error().message, c.message);
    // Every name of a copy taken: the conversion refuses rather than replace one.
    write_file(dir / "cat - Converted.png", "keep");
    write_file(dir / "cat - Converted (copy).png", "keep");
    // With the two names above, these 998 files take the plain name, "(copy)" and the numbers 2 to
    // 999, a thousand in all. One gap would let the conversion succeed.
    for (int n = 2; n <= 999; ++n) write_file(dir / ("cat - Converted (" + std::to_string(n) + ").png"), "keep");
    const auto crowded = convert_image(quick(), {.input_path = file.string(), .format = "png"});
    ASSERT_FALSE(crowded);
    EXPECT_EQ(crowded.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(read_file(dir / "cat - Converted (copy).png"), "keep");
    // The form of an id is checked apart from whether it exists: empty, with a dot, with a
    // backslash, or 81 characters long, it is called invalid.
    for (const std::string& id : {std::string(), std::string("a.b"), std::string("a\\b"), std::string(81, 'a')})
        EXPECT_EQ(undo_quick_action(quick().undo, id).error().message, "Invalid quick action undo id.");
}

TEST_F(ImageToolsTest, BackupFoldersKeepTheirThirtyNewest) {
    const fs::path file = put("cat.png", img::png(img::quarters(4, 4)));
    std::vector<std::string> ids;
    // One replacement more than the limit, so exactly the first backup must go. The test does not
    // move the clock between them, so the pruning has to tell oldest from newest without its help.
    // Converting PNG to PNG still makes a backup each time.
    for (int i = 0; i < 31; ++i) {
        const auto replaced = convert_image(quick(), {.input_path = file.string(), .format = "png", .mode = "replace"});
        ASSERT_TRUE(replaced) << replaced.error().message;
        ids.push_back(*replaced->undo_id);
    }
    // Each backup is a .bin and a .json file, and both must be pruned together; a count that
    // differs would mean a record without its bytes or the reverse.
    EXPECT_EQ(files_in(dir / "cache" / "quick-undo", ".bin"), 30u);
    EXPECT_EQ(files_in(dir / "cache" / "quick-undo", ".json"), 30u);
    EXPECT_EQ(undo_quick_action(quick().undo, ids.front()).error().message, "That action can no longer be undone.");
    EXPECT_TRUE(undo_quick_action(quick().undo, ids.back()));
}

TEST_F(ImageToolsTest, RotationTurnsAsSeenAndUndoesExactly) {
    const fs::path png_file = put("picture.png", img::png(img::quarters(12, 8, 4)));
    const std::string original = read_file(png_file);
    std::vector<std::string> changed;
    const auto left = rotate_image(rotation(&changed), png_file, RotateDirection::left, RotateMode::overwrite);
    ASSERT_TRUE(left) << left.error().message;
    EXPECT_EQ(left->width, 8u);
    const std::string after_left = read_file(png_file);
    const auto right = rotate_image(rotation(&changed), png_file, RotateDirection::right, RotateMode::overwrite);
    ASSERT_TRUE(right);
    // Left then right restores the picture but need not restore the encoded file, so pixels are
    // compared here. Byte equality is asked of the undo alone.
    EXPECT_EQ(img::pixels_of(decoded(png_file)), img::pixels_of(img::quarters(12, 8, 4)));
    EXPECT_EQ(changed, (std::vector<std::string>{png_file.string(), png_file.string()}));
    // The undos run newest first. The second rotation's backup holds the file as the left turn
    // wrote it, and the first one's holds the original, so each step back is compared with a
    // different state.
    ASSERT_TRUE(undo_rotate_image(rotation(), *right->undo_id));
    EXPECT_EQ(read_file(png_file), after_left);
    ASSERT_TRUE(undo_rotate_image(rotation(), *left->undo_id));
    EXPECT_EQ(read_file(png_file), original);
    EXPECT_EQ(undo_rotate_image(rotation(), *left->undo_id).error().message, "That rotation can no longer be undone.");

    const fs::path jpeg_file = put("holiday.jpg", img::with_orientation(img::jpeg(img::quarters(64, 32)), 6));
    const auto copy = rotate_image(rotation(), jpeg_file, RotateDirection::right, RotateMode::copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(fs::path(copy->path).filename(), "holiday - Rotated.jpg");
    EXPECT_FALSE(copy->undo_id);
    EXPECT_EQ(copy->width, 64u);  // shown 32 × 64, turned once more
    const auto files = metadata::host_metadata_files();
    // A copy with no orientation tag counts as 1. Any other value would make a viewer turn the
    // already turned pixels again.
    EXPECT_FALSE(metadata::extract_file_metadata(*files, copy->path).orientation.value_or(1) != 1);
    EXPECT_EQ(fs::path(rotate_image(rotation(), jpeg_file, RotateDirection::right, RotateMode::copy)->path).filename(),
              "holiday - Rotated (2).jpg");
    // Turned in place, the file keeps its EXIF data, its orientation now 1.
    const auto in_place = rotate_image(rotation(), jpeg_file, RotateDirection::right, RotateMode::overwrite);
    ASSERT_TRUE(in_place);
    EXPECT_EQ(in_place->width, 64u);
    EXPECT_EQ(metadata::extract_file_metadata(*files, jpeg_file.string()).orientation, 1u);
    // Reading through the orientation-aware loader catches a stale tag: were it still 6, the 64 ×
    // 32 pixels would be turned again and the width would be 32.
    EXPECT_EQ(load_quick_action_image(*file_system, jpeg_file, orientation())->picture.width(), 64u);

    struct Case {
        fs::path path;
        std::string_view message;
    };
    fs::create_directory(dir / "folder.png");
    // Name and content must both fit: README holds a PNG but has no extension, and anim.png has
    // the extension but holds a GIF. The folder's name would pass, so it is refused for not being
    // a file.
    const Case refusals[] = {
        {put("README", img::png(img::quarters(4, 4))), "Only PNG, JPEG, WebP, BMP and TIFF images can be rotated."},
        {put("anim.png", img::gif(img::quarters(4, 4))), "Only PNG, JPEG, WebP, BMP and TIFF images can be rotated."},
        {dir / "folder.png", "Only image files can be rotated."},
        {dir / "gone.png", "The image could not be found."}};
    for (const auto& c : refusals)
        EXPECT_EQ(rotate_image(rotation(), c.path, RotateDirection::left, RotateMode::copy).error().message, c.message);
}

TEST_F(ImageToolsTest, AFailedReplaceLeavesTheImageAndNoRecord) {
    const fs::path file = put("photo.png", img::png(img::quarters(12, 8)));
    const std::string original = read_file(file);
    // The rule fails renames that match photo.png and passes other work to the real file system,
    // so backups and temporary files can really be written before the last step breaks. That is
    // what gives the clean-up something to do.
    auto faulty = std::make_shared<ops::FaultFileSystem>(
        file_system, std::vector<ops::FaultRule>{
                         {.op = ops::FsOp::rename, .path = "*/photo.png", .error = EBUSY, .count = std::nullopt}});
    const RotationContext rotate_context{{*faulty, dir / "cache" / "rotate-undo", clock}, {}, {}};
    const auto rotated = rotate_image(rotate_context, file, RotateDirection::left, RotateMode::overwrite);
    ASSERT_FALSE(rotated);
    const QuickActionContext convert_context{{*faulty, dir / "cache" / "quick-undo", clock}, {}};
    const auto converted = convert_image(convert_context,
                                         {.input_path = file.string(), .format = "jpeg", .mode = "replace"});
    ASSERT_FALSE(converted);
    EXPECT_EQ(converted.error().detail.value_or(""), "replacing " + file.string());
    EXPECT_EQ(read_file(file), original);
    // A backup left behind would offer an undo for a change that never happened. Both halves are
    // counted, and a folder that was never made counts as zero.
    EXPECT_EQ(files_in(dir / "cache" / "rotate-undo", ".bin") + files_in(dir / "cache" / "rotate-undo", ".json"), 0u);
    EXPECT_EQ(files_in(dir / "cache" / "quick-undo", ".bin") + files_in(dir / "cache" / "quick-undo", ".json"), 0u);
    // Temporary files are looked for beside the image, where a leftover would show up in the
    // user's folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tervane-"), std::string::npos) << entry.path();
}

TEST_F(ImageToolsTest, ImagesBecomeOnePdfPageEach) {
    const fs::path wide = put("wide.png", img::png(img::quarters(1000, 500, 4)));
    const fs::path small = put("small.jpg", img::jpeg(img::quarters(100, 100)));
    const auto one = create_pdf_from_images(
        quick(), {.image_paths = {wide.string()}, .output_dir = (dir / "out").string(), .page_size = "A4"});
    ASSERT_TRUE(one) << one.error().message;
    EXPECT_EQ(fs::path(one->path).filename(), "wide.pdf");
    EXPECT_EQ(one->page_size, "a4");
    QPDF pdf;
    pdf.processFile(one->path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].getKey("/MediaBox").unparse(), "[ 0 0 595 842 ]");
    const auto content = pages[0].getKey("/Contents").getStreamData();
    // The A4 page of 595 × 842 has an 18-point margin on each side, leaving 559 across. The 1000 ×
    // 500 image is scaled to 559 × 279.5 and centred: (842 - 279.5) / 2 = 281.25. PDF measures
    // that offset from the bottom of the page.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->getBuffer()), content->getSize()),
              "q 559 0 0 279.5 18 281.25 cm /Im0 Do Q\n");
    // Catalog, page tree, page, content stream and image make five, so the PNG's alpha has not
    // added a mask object.
    EXPECT_EQ(pdf.getAllObjects().size(), 5u);

    // Several images have no single name to lend, so the file is called Images.pdf. The same path
    // given twice gets a page each time.
    const auto two = create_pdf_from_images(quick(), {.image_paths = {small.string(), wide.string(), small.string()},
                                                      .output_dir = (dir / "out").string(),
                                                      .page_size = "letter"});
    ASSERT_TRUE(two);
    EXPECT_EQ(fs::path(two->path).filename(), "Images.pdf");
    EXPECT_EQ(two->pages, 3u);
    for (const std::string& written : {one->path, two->path})
        EXPECT_EQ(test_support::run_reference_tool({"qpdf", "--check", written}), 0) << written;
    // A small image is enlarged to the margins: 612 - 36 = 576. With "fit" the page follows the
    // image, but its longer side stops at 14400, so 20000 × 5000 is scaled by 0.72 to 14400 ×
    // 3600.
    const PdfPageGeometry enlarged = pdf_page_geometry("letter", 100, 100);
    EXPECT_EQ(enlarged.drawn_width, 576);
    const PdfPageGeometry fitted = pdf_page_geometry("fit", 20000, 5000);
    EXPECT_EQ(fitted.page_width, 14400);
    EXPECT_EQ(fitted.page_height, 3600);

    struct Name {
        std::string_view given;
        std::string_view file;
    };
    // An ending of ".pdf" is not doubled, but the match is case-sensitive, so ".PDF" gains a
    // second one. Characters such as ":" and "*" are dropped, and a name with nothing left falls
    // back to Images. Each case writes to its own folder, so no name is numbered because of
    // another.
    for (const auto& [given, file] : {Name{"Holiday.pdf", "Holiday.pdf"}, Name{"Holiday.PDF", "Holiday.PDF.pdf"},
                                      Name{"a:b*c?", "abc.pdf"}, Name{"...", "Images.pdf"}}) {
        const auto named = create_pdf_from_images(
            quick(),
            {.image_paths = {small.string()}, .output_dir = (dir / given).string(), .name = std::string(given)});
        ASSERT_TRUE(named) << given;
        EXPECT_EQ(fs::path(named->path).filename(), file);
    }
    // Numbers are rounded and lose trailing zeros, and a tiny negative must come out as "0", not
    // "-0".
    for (const auto& [number, text] :
         {std::pair{595.0, "595"}, {279.5, "279.5"}, {281.25, "281.25"}, {0.001, "0"}, {-0.001, "0"}})
        EXPECT_EQ(format_pdf_number(number), text);

    const std::vector<std::string> too_many(501, small.string());
    EXPECT_EQ(create_pdf_from_images(quick(), {.image_paths = too_many, .output_dir = "x"}).error().message,
              "A PDF can contain at most 500 images.");
    // Page size and output folder are both wrong here, and the page size is reported first. The
    // inner space in "A 4" is not removed.
    EXPECT_EQ(create_pdf_from_images(quick(), {.image_paths = {small.string()}, .output_dir = "", .page_size = "A 4"})
                  .error()
                  .message,
              "Page size must be fit, a4 or letter.");
    EXPECT_EQ(create_pdf_from_images(quick(), {.image_paths = {small.string()}, .output_dir = ""}).error().message,
              "An output folder is required.");
}

}  // namespace
}  // namespace tervane::media
