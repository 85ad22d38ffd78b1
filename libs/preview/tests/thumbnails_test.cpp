// Thumbnails: the shared cache's entry texts, the sizes asked and answered, memory and disk hits,
// another program's entry reused and a stale one rebuilt, folder composites, and pruning.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/media/image_layer.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/preview/native_icons.hpp"
#include "tervane/preview/thumbnails.hpp"
#include "tervane/testing/data_url.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

media::RgbaImage solid(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
    media::RgbaImage image{{}, width, height};
    for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 0, 0, 255});
    return image;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The data URL's image at its own size.
media::RgbaImage url_image(const std::string& url) {
    return media::decode_image_bytes(test_support::png_of_data_url(url), 0).value_or(media::RgbaImage{});
}

class ThumbnailsTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const media::RgbaImage& image) {
        const fs::path path = dir_.path() / "files" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << media::encode_rgba_png(image).value();
        return path.string();
    }
    std::map<std::string, std::string> build(const std::vector<ThumbnailRequest>& requests, std::uint64_t limit = 0) {
        return build_thumbnails(memory_, store_, sources_, requests, limit);
    }
    ThumbnailSubject subject(const std::string& path) {
        struct stat info{};
        ::stat(path.c_str(), &info);
        return {thumbnail_uri(path), info.st_mtim.tv_sec, static_cast<std::uint64_t>(info.st_size), {}};
    }
    fs::path entry(const std::string& path, std::string_view bucket) {
        return store_.root() / bucket / thumbnail_file_name(thumbnail_uri(path));
    }

    test_support::TempDir dir_{"tervane-thumbnails"};
    DataUrlCache memory_{512};
    ThumbnailStore store_{dir_.path() / "cache" / "thumbnails"};
    int shell_calls_ = 0;
    ThumbnailSources sources_{
        [this](const std::string&, std::uint32_t) -> core::Result<ShellImage> {
            ++shell_calls_;
            return core::fail(core::ErrorCode::ProviderUnsupported, "no thumbnailer");
        },
        [](const std::string&, std::uint32_t) -> core::Result<media::RgbaImage> {
            return core::fail(core::ErrorCode::ProviderUnsupported, "no icon");
        },
    };
};

TEST(ThumbnailNames, AnEntrysTextsAreReadBackFromItsPng) {
    const ThumbnailSubject subject{"file:///a.png", 1700000000, 42, "image/png"};
    const auto texts = png_text_chunks(media::encode_rgba_png(solid(2, 2, 1), thumbnail_texts(subject)).value());
    EXPECT_EQ(texts.at("Thumb::Mimetype"), "image/png");
    EXPECT_TRUE(thumbnail_entry_matches(texts, subject));
    EXPECT_TRUE(png_text_chunks("not a png").empty());
}

TEST_F(ThumbnailsTest, SizesAreClampedAndImagesFitted) {
    const std::string wide = file("wide.png", solid(1000, 10, 50));
    const std::string small = file("small.png", solid(16, 16, 50));
    const auto answers = build({{"0", wide, 0}, {"256", wide, 256}, {"4096", wide, 4096}, {"up", small, 256}});
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(url_image(answers.at("0")).width, 32u);
    const auto fitted = url_image(answers.at("256"));
    EXPECT_EQ(std::pair(fitted.width, fitted.height), std::pair(256u, 3u));
    EXPECT_EQ(url_image(answers.at("4096")).width, 512u);
    EXPECT_EQ(url_image(answers.at("up")).height, 256u);
}

TEST_F(ThumbnailsTest, MemoryThenTheSharedCacheAnswerAgain) {
    const std::string path = file("a.png", solid(300, 200, 90));
    const auto first = build({{"a", path, 200}});
    ASSERT_TRUE(first.contains("a"));
    const fs::path written = entry(path, "large");
    ASSERT_TRUE(fs::exists(written));
    EXPECT_TRUE(thumbnail_entry_matches(png_text_chunks(read_file(written)), subject(path)));
    EXPECT_EQ((fs::status(written).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(media::decode_image_bytes(read_file(written), 0)->width, 256u) << "written at the bucket's size";

    const int calls = shell_calls_;
    EXPECT_EQ(build({{"again", path, 200}}).at("again"), first.at("a"));
    EXPECT_EQ(shell_calls_, calls) << "from memory";

    DataUrlCache fresh{512};
    const auto from_disk = build_thumbnails(fresh, store_, sources_, {{"b", path, 200}}, 0);
    EXPECT_EQ(url_image(from_disk.at("b")).width, 200u);
    EXPECT_EQ(shell_calls_, calls) << "from the shared cache";
}

TEST_F(ThumbnailsTest, AnotherProgramsEntryIsReusedAndAStaleOneRebuilt) {
    const std::string path = file("b.png", solid(300, 300, 10));
    fs::create_directories(store_.root() / "normal");
    std::ofstream(entry(path, "normal"), std::ios::binary)
        << media::encode_rgba_png(solid(128, 128, 240), {{"Thumb::URI", thumbnail_uri(path)},
                                                         {"Thumb::MTime", std::to_string(subject(path).mtime_seconds)}})
               .value();
    EXPECT_EQ(url_image(build({{"b", path, 100}}).at("b")).pixels[0], 240) << "theirs, without a size";

    auto stale = subject(path);
    stale.mtime_seconds -= 10;
    std::ofstream(entry(path, "normal"), std::ios::binary)
        << media::encode_rgba_png(solid(128, 128, 240), thumbnail_texts(stale)).value();
    DataUrlCache fresh{512};
    const auto rebuilt = build_thumbnails(fresh, store_, sources_, {{"b", path, 100}}, 0);
    EXPECT_EQ(url_image(rebuilt.at("b")).pixels[0], 10);
    EXPECT_TRUE(thumbnail_entry_matches(png_text_chunks(read_file(entry(path, "normal"))), subject(path)));
}

TEST_F(ThumbnailsTest, RequestsWithoutAThumbnailHaveNoAnswer) {
    const std::string text = (dir_.path() / "notes.txt").string();
    std::ofstream(text) << "hello";
    std::vector<ThumbnailRequest> many(301, {"", file("c.png", solid(8, 8, 1)), 64});
    for (std::size_t i = 0; i < many.size(); ++i) many[i].request_id = std::to_string(i);
    const auto answers = build(many);
    EXPECT_EQ(answers.size(), kThumbnailBatch);
    EXPECT_FALSE(answers.contains("300"));
    EXPECT_TRUE(
        build({{"empty", "", 64}, {"missing", (dir_.path() / "gone.png").string(), 64}, {"text", text, 64}}).empty());
    EXPECT_TRUE(build({}).empty());
}

TEST_F(ThumbnailsTest, AFolderCompositeKeepsEachImageInItsCell) {
    const fs::path folder = dir_.path() / "album";
    fs::create_directories(folder);
    std::ofstream(folder / "1.png") << "broken";
    std::ofstream(folder / "2.png", std::ios::binary) << media::encode_rgba_png(solid(10, 10, 200)).value();
    std::ofstream(folder / "3.png", std::ios::binary) << media::encode_rgba_png(solid(10, 10, 100)).value();
    std::ofstream(folder / "notes.txt") << "x";
    const auto answers = build({{"f", folder.string(), 64}});
    ASSERT_TRUE(answers.contains("f"));
    const auto image = url_image(answers.at("f"));
    ASSERT_EQ(std::pair(image.width, image.height), std::pair(64u, 64u));
    // Listing order decides the cells; a cell whose image failed stays transparent.
    int opaque_cells = 0;
    for (const auto& [x, y] : {std::pair(16, 16), std::pair(48, 16), std::pair(16, 48), std::pair(48, 48)})
        opaque_cells += image.pixels[(std::size_t(y) * 64 + x) * 4 + 3] == 255 ? 1 : 0;
    EXPECT_EQ(opaque_cells, 2);
    EXPECT_EQ(image.pixels[(48 * 64 + 48) * 4 + 3], 0) << "three entries leave the fourth cell empty";

    const fs::path plain = dir_.path() / "plain";
    fs::create_directories(plain);
    std::ofstream(plain / "a.txt") << "x";
    EXPECT_TRUE(build({{"p", plain.string(), 64}}).empty());
}

TEST_F(ThumbnailsTest, WritesPruneTheSharedCacheOldestFirst) {
    fs::create_directories(store_.root() / "normal");
    fs::create_directories(store_.root() / "fail");
    for (int i = 0; i < 4; ++i) {
        const fs::path old = store_.root() / "normal" / ("old" + std::to_string(i) + ".png");
        std::ofstream(old) << std::string(400 * 1024, 'x');
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
    }
    std::ofstream(store_.root() / "fail" / "kept.png") << std::string(400 * 1024, 'x');
    const std::string path = file("d.png", solid(64, 64, 5));
    ASSERT_TRUE(build({{"d", path, 64}}, 1024 * 1024).contains("d"));
    EXPECT_FALSE(fs::exists(store_.root() / "normal" / "old0.png"));
    EXPECT_FALSE(fs::exists(store_.root() / "normal" / "old1.png"));
    EXPECT_TRUE(fs::exists(store_.root() / "normal" / "old3.png"));
    EXPECT_TRUE(fs::exists(entry(path, "normal")));
    EXPECT_TRUE(fs::exists(store_.root() / "fail" / "kept.png"));
}

}  // namespace
}  // namespace tervane::preview
