/*
 * Checks the pixel sizes read from small image files that fixtures build in memory with known
 * widths and heights. One table of six formats feeds both the header test and a comparison with
 * exiftool, which reads the same bytes from a temporary directory. A third test covers how the
 * format is chosen and what unreadable input gives. The comparison is skipped where exiftool is
 * not installed.
 */
#include "tervane/metadata/image_size.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/metadata/testing/oracle_programs.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

struct SizeCase {
    std::string name;
    std::string bytes;
    PixelSize size;
};

// The BMP has height -11, which marks rows stored top down; its size must still come out as 11.
std::vector<SizeCase> six_formats() {
    return {
        {"a.png", png_file(37, 21), {37, 21}},     {"b.jpg", jpeg_file(45, 17, camera_exif(false)), {45, 17}},
        {"c.gif", gif_file(33, 19), {33, 19}},     {"d.bmp", bmp_file(13, -11), {13, 11}},
        {"e.tif", tiff_file(9, 7, false), {9, 7}}, {"f.webp", webp_file(23, 29), {23, 29}},
    };
}

TEST(ImageSize, SixFormatsFromTheirHeaders) {
    for (const auto& c : six_formats()) {
        EXPECT_EQ(image_dimensions(c.bytes, ""), c.size) << c.name;
        // Cut to its first bytes, a header still gives its size or nothing, never a wrong one.
        for (std::size_t keep : {0u, 1u, 8u, 16u, 30u}) {
            // substr stops at the end of the data, so a file shorter than keep is simply read
            // whole.
            const auto cut = image_dimensions(c.bytes.substr(0, keep), "");
            if (cut) {
                EXPECT_EQ(*cut, c.size) << c.name << " " << keep;
            }
        }
    }
    EXPECT_EQ(image_dimensions(tiff_file(5, 6, true), ""), (PixelSize{5, 6}));
    EXPECT_EQ(image_dimensions(bmp_file(4, 3), ""), (PixelSize{4, 3}));
}

TEST(ImageSize, FormatFromContentThenFromTheType) {
    EXPECT_EQ(raster_format(png_file(1, 1), "image/gif"), RasterFormat::png);
    EXPECT_EQ(raster_format("????", "image/tiff"), RasterFormat::tiff);
    EXPECT_FALSE(raster_format("????", "image/x-icon"));
    EXPECT_FALSE(image_dimensions("not an image", "image/jpeg"));
    EXPECT_FALSE(image_dimensions("BM"s + std::string(30, '\0'), "image/bmp"));
    const auto sized = read_raster_size(png_file(640, 480), "image/png");
    EXPECT_EQ(sized.dimensions, "640 \u00d7 480");
    EXPECT_EQ(read_raster_size("x", "image/png"), ExtractedMetadata{});
}

TEST(ImageSize, AgreesWithExiftool) {
    const auto exiftool = installed_program("exiftool");
    if (exiftool.empty()) GTEST_SKIP() << "exiftool is not installed";
    const auto dir = std::filesystem::temp_directory_path() / ("tervane-exiftool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // With -n exiftool prints plain numbers: orientation as its numeric value and GPS as decimal
    // degrees, the forms compared below.
    std::vector<std::string> argv{exiftool,       "-json",  "-n",           "-ImageWidth",       "-ImageHeight",
                                  "-Make",        "-Model", "-Orientation", "-DateTimeOriginal", "-GPSLatitude",
                                  "-GPSLongitude"};
    auto cases = six_formats();
    for (const auto& c : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before exiftool opens it.
        std::ofstream((dir / c.name).string(), std::ios::binary) << c.bytes;
        argv.push_back((dir / c.name).string());
    }
    const auto report = nlohmann::json::parse(run_oracle(argv));
    // The loop indexes the report by case number, so the counts must match first. Rows come back
    // in the order of the file arguments.
    ASSERT_EQ(report.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& row = report[i];
        const auto& c = cases[i];
        EXPECT_EQ(row.value("ImageWidth", 0u), c.size.width) << c.name;
        EXPECT_EQ(row.value("ImageHeight", 0u), c.size.height) << c.name;
        const auto ours = extract_file_metadata(*host_metadata_files(), (dir / c.name).string());
        EXPECT_EQ(ours.width, c.size.width) << c.name;
        // The JPEG is the one case built with camera EXIF, so the remaining checks apply to it
        // alone.
        if (c.name != "b.jpg") continue;
        EXPECT_EQ(ours.camera, row.value("Model", ""));
        EXPECT_EQ(ours.orientation, row.value("Orientation", 0u));
        EXPECT_EQ(ours.date_taken, row.value("DateTimeOriginal", ""));
        EXPECT_EQ(ours.gps,
                  fmt::format("{:.6f}, {:.6f}", row.value("GPSLatitude", 0.0), row.value("GPSLongitude", 0.0)));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
