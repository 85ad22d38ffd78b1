// The image tools through tervane-invoke as the page calls them: the arguments' decoding, the
// result records' keys, the undo of a rotation and of a conversion giving the bytes back, and
// BMP files through the desktop's codec.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/platform/bmp_codec.hpp"
#include "tervane/preview/media_previews.hpp"
#include "tervane/testing/bmp_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::read_file;
using testing::RunningInvoke;

// Fixture for the image commands. Pictures are put into a work folder under the test's root, and
// each command then goes to a running tool as one line of JSON.
class ImageInvoke : public testing::StoreTest {
protected:
    // Returns the whole answer, which holds either `resolve` or `reject`. The request carries no
    // id, so an answer is matched to its command by order alone, and each call waits for its
    // answer before the next one is sent. Without an answer the test is marked failed and a null
    // value comes back.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }
    // A 4 × 2 PNG whose pixels all differ.
    std::string png_bytes() {
        media::RgbaImage image{.pixels = {}, .width = 4, .height = 2};
        // The red values run from 0 to 210 in steps of 30, which fits a byte and tells all eight
        // pixels apart.
        for (std::uint8_t i = 0; i < 8; ++i) image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 30), 7, 9, 255});
        return media::encode_rgba_png(image).value();
    }
    // Returns the path as text, since that is the form the commands take in their JSON.
    std::string put(const std::string& name, const std::string& bytes) {
        const fs::path path = root() / "work" / name;
        testing::write_file(path, bytes);
        return path.string();
    }
    std::string put_png(const std::string& name) { return put(name, png_bytes()); }
};

TEST_F(ImageInvoke, RotationAndConversionAreUndoneToTheirBytes) {
    const std::string photo = put_png("photo.png");
    const std::string original = read_file(photo);
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    // A path of blanks counts as empty. This refusal comes from the image tool and is an object
    // with a message.
    const json::Value blank = call(tool, "rotate_image", {{"path", "  "}, {"direction", "left"}, {"mode", "copy"}});
    EXPECT_EQ(blank["reject"]["message"], "Image path is empty.") << json::to_compact(blank);
    // An unknown direction already fails while the arguments are decoded. Such a refusal is a
    // plain string naming the argument, not an object.
    const json::Value up = call(tool, "rotate_image", {{"path", photo}, {"direction", "up"}, {"mode", "copy"}});
    ASSERT_TRUE(up["reject"].is_string()) << json::to_compact(up);
    EXPECT_NE(up["reject"].get<std::string>().find("`direction`"), std::string::npos);

    const json::Value turned = call(tool, "rotate_image",
                                    {{"path", photo}, {"direction", "left"}, {"mode", "overwrite"}});
    ASSERT_TRUE(turned.contains("resolve")) << json::to_compact(turned);
    // A quarter turn swaps the sides: 4 × 2 becomes 2 × 4.
    EXPECT_EQ(turned["resolve"]["width"], 2);
    EXPECT_EQ(turned["resolve"]["height"], 4);
    EXPECT_EQ(turned["resolve"]["format"], "png");
    EXPECT_EQ(turned["resolve"]["mode"], "overwrite");
    EXPECT_EQ(turned["resolve"]["direction"], "left");
    const json::Value restored = call(tool, "undo_rotate_image", {{"undoId", turned["resolve"]["undoId"]}});
    ASSERT_TRUE(restored.contains("resolve")) << json::to_compact(restored);
    EXPECT_EQ(restored["resolve"]["bytesWritten"], original.size());
    // Compares bytes, not pixels: turning the picture back and encoding it again would not be
    // enough, the undo must restore the original file.
    EXPECT_EQ(read_file(photo), original);

    const json::Value converted = call(tool, "convert_image",
                                       {{"request", {{"inputPath", photo}, {"format", "jpg"}, {"mode", "replace"}}}});
    ASSERT_TRUE(converted.contains("resolve")) << json::to_compact(converted);
    // The request may say jpg, but the record answers with the format's full name, jpeg.
    EXPECT_EQ(converted["resolve"]["format"], "jpeg");
    EXPECT_NE(read_file(photo), original);
    const json::Value undone = call(tool, "undo_quick_action", {{"undoId", converted["resolve"]["undoId"]}});
    ASSERT_TRUE(undone.contains("resolve")) << json::to_compact(undone);
    EXPECT_EQ(read_file(photo), original);
    // An undo id shaped like a path is turned down as an id, before any undo is looked for.
    EXPECT_EQ(call(tool, "undo_quick_action", {{"undoId", "../x"}})["reject"]["message"],
              "Invalid quick action undo id.");
    EXPECT_EQ(call(tool, "convert_image", {{"request", {{"inputPath", photo}}}})["reject"],
              "invalid args `request` for command `convert_image`: missing field `format`");
}

TEST_F(ImageInvoke, BmpFilesAreTurnedAndConvertedThroughTheDesktopsCodec) {
    using test_support::bmp_fixture;
    using test_support::bmp_fixture_colour;
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // BMP rows may be stored from the bottom up or from the top down. Both files show the same
    // picture, so both must turn into the same pixels.
    for (const bool top_down : {false, true}) {
        const std::string photo = put(top_down ? "top-down.bmp" : "bottom-up.bmp", bmp_fixture(3, 2, 24, top_down));
        const std::string original = read_file(photo);
        const json::Value turned = call(tool, "rotate_image",
                                        {{"path", photo}, {"direction", "right"}, {"mode", "overwrite"}});
        ASSERT_TRUE(turned.contains("resolve")) << json::to_compact(turned);
        EXPECT_EQ(turned["resolve"]["format"], "bmp");
        EXPECT_EQ(turned["resolve"]["width"], 2);
        const auto rows = platform::decode_bmp(read_file(photo), 2, 3);
        ASSERT_TRUE(rows) << rows.error();
        // A quarter turn clockwise: the new pixel at X, Y was the old one at Y, 1 − X.
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 2; ++x) {
                const auto was = bmp_fixture_colour(y, 1 - x);
                // Decoded rows are packed RGB, three bytes a pixel and two pixels a row. For x =
                // 1, y = 2 the offset is (2 · 2 + 1) · 3 = 15, the last of the six pixels, which
                // must show the old pixel at 2, 0.
                const std::size_t at = (std::size_t{y} * 2 + x) * 3;
                EXPECT_EQ(rows->bytes.substr(at, 3), std::string({char(was.red), char(was.green), char(was.blue)}))
                    << photo << " at " << x << "," << y;
            }
        ASSERT_TRUE(call(tool, "undo_rotate_image", {{"undoId", turned["resolve"]["undoId"]}}).contains("resolve"));
        EXPECT_EQ(read_file(photo), original);
    }

    // Its alpha goes into the PNG; a turn that would write it as BMP without it is refused.
    const std::string alpha = put("alpha.bmp", bmp_fixture(3, 2, 32));
    const json::Value converted = call(tool, "convert_image", {{"request", {{"inputPath", alpha}, {"format", "png"}}}});
    ASSERT_TRUE(converted.contains("resolve")) << json::to_compact(converted);
    const auto png = media::decode_image_bytes(read_file(converted["resolve"]["path"].get<std::string>()), 0).value();
    // Decoded images have four bytes a pixel with alpha last, so index 3 is the first pixel's
    // alpha, 4 + 3 the second's, and 4 the second's red.
    EXPECT_EQ(png.pixels[3], 0) << "the first column is transparent";
    EXPECT_EQ(png.pixels[4 + 3], 255);
    EXPECT_EQ(png.pixels[4], bmp_fixture_colour(1, 0).red);
    const std::string before = read_file(alpha);
    const json::Value lossy = call(tool, "rotate_image",
                                   {{"path", alpha}, {"direction", "left"}, {"mode", "overwrite"}});
    EXPECT_EQ(lossy["reject"]["message"], "The rotated image could not be encoded.") << json::to_compact(lossy);
    // A refused overwrite must leave the file as it was, so encoding has to succeed before the
    // file is touched.
    EXPECT_EQ(read_file(alpha), before);

    const std::string whole = bmp_fixture(3, 2, 24);
    // A file cut after 30 bytes is reported as damaged, while one that lacks only its last three
    // bytes fails later, in decoding. Rotation and conversion must give the same message for the
    // same file.
    const std::pair<std::string, const char*> cut[] = {
        {whole.substr(0, 30), "The image appears to be damaged."},
        {whole.substr(0, whole.size() - 3), "The image could not be decoded."},
    };
    for (const auto& [bytes, message] : cut) {
        const std::string file = put("cut.bmp", bytes);
        EXPECT_EQ(
            call(tool, "rotate_image", {{"path", file}, {"direction", "left"}, {"mode", "copy"}})["reject"]["message"],
            message);
        EXPECT_EQ(
            call(tool, "convert_image", {{"request", {{"inputPath", file}, {"format", "png"}}}})["reject"]["message"],
            message);
    }
}

TEST_F(ImageInvoke, TransformAnnotationAndPdfAnswerTheirRecords) {
    const std::string photo = put_png("photo.png");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    const json::Value transformed = call(tool, "transform_image",
                                         {{"request", {{"inputPath", photo}, {"rotate", 90}, {"format", "webp"}}}});
    ASSERT_TRUE(transformed.contains("resolve")) << json::to_compact(transformed);
    // The result goes beside its source under the new extension. The source has to remain, as the
    // calls below still read it.
    EXPECT_EQ(transformed["resolve"]["path"], (root() / "work" / "photo.webp").string());
    EXPECT_EQ(transformed["resolve"]["kind"], "image");
    EXPECT_EQ(transformed["resolve"]["width"], 2);
    // A crop with only `x` lacks its other fields, so it fails in decoding and the refusal is
    // again a plain string.
    EXPECT_EQ(call(tool, "transform_image", {{"request", {{"inputPath", photo}, {"crop", {{"x", 0}}}}}})["reject"]
                  .is_string(),
              true);

    const json::Value saved = call(
        tool, "save_image_data",
        {{"request", {{"sourcePath", photo}, {"dataUrl", preview::base64_data_url("image/png", png_bytes())}}}});
    ASSERT_TRUE(saved.contains("resolve")) << json::to_compact(saved);
    // An annotated picture gets a name of its own next to the source instead of replacing it, and
    // the save can be undone by its id.
    EXPECT_EQ(saved["resolve"]["path"], (root() / "work" / "photo-annotated.png").string());
    EXPECT_TRUE(saved["resolve"].contains("undoId"));

    const json::Value pdf = call(
        tool, "create_pdf_from_images",
        {{"request",
          {{"imagePaths", {photo, photo}}, {"outputDir", (root() / "pdf").string()}, {"pageSize", "letter"}}}});
    ASSERT_TRUE(pdf.contains("resolve")) << json::to_compact(pdf);
    // The same picture given twice makes two pages; duplicates are not merged. No file name is
    // requested, so the document gets the default Images.pdf.
    EXPECT_EQ(pdf["resolve"]["pages"], 2);
    EXPECT_EQ(pdf["resolve"]["pageSize"], "letter");
    EXPECT_EQ(pdf["resolve"]["path"], (root() / "pdf" / "Images.pdf").string());
}

}  // namespace
}  // namespace tervane::desktop
