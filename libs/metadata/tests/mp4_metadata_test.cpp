/*
 * Builds small MP4 and QuickTime box trees in memory and checks what is read from them. Most cases
 * join a file-type box and a moov box and pass the bytes straight to read_mp4_metadata; the last
 * test goes through file extraction by path. Between them they cover the type taken from the
 * brand, codec names, track sizes, durations in different time scales, and the limits on box size
 * and nesting.
 */
#include "tervane/metadata/mp4_metadata.hpp"

#include <gtest/gtest.h>

#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

// Track sizes are 16.16 fixed point: whole pixels stand in the upper 16 bits.
constexpr std::uint32_t k1080 = 1080u << 16;

// The brand is a four-character code, so shorter ones carry their blanks, as in "qt  ".
std::string movie(const std::string& brand, const std::string& moov_inside) {
    return ftyp(brand) + box("moov", moov_inside);
}

TEST(Mp4Reader, TracksCodecsAndSizes) {
    // 5000 units at 1000 per second make 5000 ms. The sound track has size 0 by 0, which must not
    // replace the size of the video track.
    const auto both = read_mp4_metadata(
        movie("isom", mvhd_v0(1000, 5000) + track("avc1", 1920u << 16, k1080) + track("mp4a", 0, 0)));
    EXPECT_EQ(both.mime, "video/mp4");
    EXPECT_EQ(both.kind_label, "MP4 Video");
    EXPECT_EQ(both.codec, "H.264 (avc1)");
    EXPECT_EQ(both.width, 1920u);
    EXPECT_EQ(both.height, 1080u);
    EXPECT_EQ(both.dimensions, "1920 \u00d7 1080");
    EXPECT_EQ(both.duration_ms, 5000u);

    const std::pair<std::string, std::string_view> entries[] = {{"hev1", "HEVC"},          {"hvc1", "HEVC"},
                                                                {"av01", "AV1"},           {"vp09", "VP9"},
                                                                {"mp4v", "MPEG-4 Visual"}, {"abcd", "abcd"}};
    // A code without a known name, such as "abcd", is reported as it stands.
    for (const auto& [entry, codec] : entries)
        EXPECT_EQ(read_mp4_metadata(movie("isom", track(entry, 0, 0))).codec, codec) << entry;

    // 1920.5 in 16.16 gives 1920.
    EXPECT_EQ(read_mp4_metadata(movie("isom", track("avc1", (1920u << 16) | 0x8000, k1080))).width, 1920u);

    const auto quicktime = read_mp4_metadata(movie("qt  ", mvhd_v0(600, 600)));
    EXPECT_EQ(quicktime.mime, "video/quicktime");
    EXPECT_EQ(quicktime.kind_label, "QuickTime Video");
    EXPECT_EQ(quicktime.duration_ms, 1000u);
}

TEST(Mp4Reader, MovieHeaderDurations) {
    EXPECT_EQ(read_mp4_metadata(movie("isom", mvhd_v1(600, 36000))).duration_ms, 60000u);
    // A time scale of 0 must give no duration rather than a division by zero.
    EXPECT_FALSE(read_mp4_metadata(movie("isom", mvhd_v1(0, 36000))).duration_ms);
    // A forged duration whose product with 1000 passes 64 bits has no value, not a wrapped one.
    EXPECT_FALSE(read_mp4_metadata(movie("isom", mvhd_v1(1, UINT64_MAX))).duration_ms);
    // At 1000 units per second the units already are milliseconds, so the largest value fits and
    // must come back exact, although multiplying it by 1000 first would overflow.
    EXPECT_EQ(read_mp4_metadata(movie("isom", mvhd_v1(1000, UINT64_MAX))).duration_ms, UINT64_MAX);
}

TEST(Mp4Reader, BoxTreeLimits) {
    // moov after a media-data box larger than the bytes given: only the type.
    const auto late = ftyp("isom") + be32(1) + "mdat" + be64(100'000'000) + std::string(64, '\0');
    const auto m = read_mp4_metadata(late + box("moov", mvhd_v0(1000, 1000)));
    EXPECT_EQ(m.mime, "video/mp4");
    EXPECT_FALSE(m.duration_ms);

    // Both forms of meta: ISO with version and flags, QuickTime with its hdlr first.
    const auto iso_meta = box("udta", box("meta", std::string(4, '\0') + mvhd_v0(1000, 2000)));
    EXPECT_EQ(read_mp4_metadata(movie("isom", iso_meta)).duration_ms, 2000u);
    const auto qt_meta = box("udta", box("meta", box("hdlr", std::string(24, '\0')) + mvhd_v0(1000, 3000)));
    EXPECT_EQ(read_mp4_metadata(movie("qt  ", qt_meta)).duration_ms, 3000u);

    // Depth: the moov at depth 0 holds containers down to depth 12 read, 13 not.
    const auto nested = [](int levels, const std::string& inner) {
        std::string out = inner;
        // Each pass wraps the result once more, so levels is the number of trak boxes around
        // inner.
        for (int i = 0; i < levels; ++i) out = box("trak", out);
        return out;
    };
    // Eleven trak boxes take depths 1 to 11 and put mvhd at 12; a twelfth moves it to 13, out of
    // reach.
    EXPECT_EQ(read_mp4_metadata(movie("isom", nested(11, mvhd_v0(1000, 4000)))).duration_ms, 4000u);
    EXPECT_FALSE(read_mp4_metadata(movie("isom", nested(12, mvhd_v0(1000, 4000)))).duration_ms);

    // Without a leading ftyp nothing is reported, not even a type. Below, a box size of 4 is less
    // than the 8 bytes of its own header.
    EXPECT_EQ(read_mp4_metadata(box("free", "") + box("moov", "")), ExtractedMetadata{});
    EXPECT_EQ(read_mp4_metadata(be32(4) + "ftyp"), ExtractedMetadata{});
}

TEST(Mp4Reader, ExtractionByTypeAndContent) {
    MemoryFiles files;
    // 441000 units at 44100 per second are 10 seconds.
    files.files["/v/song.m4a"] = ftyp("M4A ") + box("moov", mvhd_v0(44100, 441000) + track("mp4a", 0, 0));
    files.files["/v/clip.mov"] = movie("qt  ", track("avc1", 640u << 16, 480u << 16));
    const auto song = extract_file_metadata(files, "/v/song.m4a");
    EXPECT_EQ(song.mime, "audio/mp4");
    EXPECT_EQ(song.kind_label, "M4A Audio");
    EXPECT_EQ(song.codec, "AAC");
    EXPECT_EQ(song.duration_ms, 10000u);
    EXPECT_FALSE(song.dimensions);
    const auto clip = extract_file_metadata(files, "/v/clip.mov");
    EXPECT_EQ(clip.mime, "video/quicktime");
    EXPECT_EQ(clip.dimensions, "640 \u00d7 480");
}

}  // namespace
