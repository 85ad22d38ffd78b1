// The native trim of PCM WAV files the tests build: the kept range on block boundaries, only the
// fmt and data chunks carried over, odd sizes padded, and the layouts and formats it refuses.

#include <gtest/gtest.h>

#include "tervane/core/clock.hpp"
#include "tervane/media/media_tools.hpp"
#include "tervane/media/wav_layout.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using namespace std::string_literals;
using test_support::read_file;
using test_support::write_file;

// Builds WAV files byte by byte in memory, trims them through trim_media and compares the written
// files with expected bytes made by the same builders. The small builders nest: integers go into a
// fmt body, bodies into chunks, and chunks into a RIFF file. The fixture's trim puts those bytes
// on disk under the given name and runs the trim in a temporary folder. The last test skips files
// and calls cut_wav directly, with offsets too large to reach through a real file.
std::string u16(std::uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
// Low half first, so the whole value is little-endian: 44100 becomes the bytes 44 ac 00 00.
std::string u32(std::uint32_t v) {
    return u16(static_cast<std::uint16_t>(v & 0xffff)) + u16(static_cast<std::uint16_t>(v >> 16));
}

std::string chunk(std::string_view id, std::string_view body) {
    // The size field counts the body without its pad byte: "odd" stores 3 but takes 12 bytes with
    // the header and the pad.
    std::string out = std::string(id) + u32(static_cast<std::uint32_t>(body.size())) + std::string(body);
    if (body.size() % 2 != 0) out.push_back('\0');
    return out;
}

std::string fmt_body(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::string_view extra = "") {
    // Bytes per sample frame: 2 channels of 16 bits give 4. A 4-bit mono format gives 0, and so a
    // byte rate of 0 too.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits) + std::string(extra);
}

std::string riff(const std::string& chunks) {
    // The 4 counts the "WAVE" mark. Pad bytes are already inside `chunks`, so unlike a chunk's own
    // size this one includes them.
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// Bytes that tell their offsets apart.
std::string audio(std::size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term shifts the pattern as it goes; i * 7 alone would repeat every 256 bytes,
    // and a cut off by 256 would still compare equal.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// 4-byte blocks at 176400 bytes a second, or 176.4 a millisecond, so most millisecond positions
// fall inside a block and have to be rounded.
const std::string kStereo = fmt_body(1, 2, 44100, 16);

class WavTrimTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-wav-trim"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};
    core::MapEnvironment no_ffmpeg;  // no PATH: the trim must not need it

    // Writes `bytes` as `name` and trims it from `start` to `end`, both in milliseconds. The
    // extension in `name` is part of the test, since the output name is derived from it.
    core::Result<MediaToolResult> trim(const std::string& name, const std::string& bytes, std::uint64_t start,
                                       std::uint64_t end) {
        write_file(dir / name, bytes);
        // The undo store lives under "cache" in the same folder, which is why the check for
        // leftover files lets that one name through.
        const power::UndoStore store{*file_system, dir / "cache" / "power-undo", clock};
        return trim_media(store, FfmpegRun{.environment = no_ffmpeg},
                          MediaTrimRequest{.input_path = (dir / name).string(), .start_ms = start, .end_ms = end});
    }
};

TEST_F(WavTrimTest, KeepsTheRangeOnBlockBoundariesWithOnlyFmtAndData) {
    const std::string data = audio(352800);  // two seconds
    // The LIST body is 17 bytes and so is padded; the s suffix keeps its embedded NULs, which a
    // plain literal would end at.
    const std::string input = riff(chunk("fmt ", kStereo) + chunk("LIST", "INFOISFT\x05\0\0\0abcd\0"s) +
                                   chunk("data", data));
    const auto result = trim("talk.WAV", input, 3, 1003);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->path, (dir / "talk-trimmed.WAV").string());
    EXPECT_EQ(result->detail, "Native PCM WAV trim");
    EXPECT_EQ(result->kind, "media");
    ASSERT_TRUE(result->undo_id);
    // 3 ms is byte 529.2, rounded down to the block at 528; 1003 ms is 176929.2, rounded down to
    // 176928. The difference is 176400 bytes, exactly one second.
    const std::string expected = riff(chunk("fmt ", kStereo) + chunk("data", data.substr(528, 176400)));
    const std::string written = read_file(dir / "talk-trimmed.WAV");
    // 12 bytes of RIFF header, 8 + 16 for the fmt chunk and 8 for the data chunk's header make 44.
    EXPECT_EQ(written.size(), 44u + 176400u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(result->bytes_written, written.size());
}

TEST_F(WavTrimTest, PadsOddChunksAndCopiesTheFmtBodyWhole) {
    // 8-bit mono at 11025 Hz: one millisecond is 11 bytes; a 17-byte fmt body and an odd LIST.
    const std::string fmt = fmt_body(1, 1, 11025, 8, "Z");
    const std::string data = audio(11025);
    const std::string input = riff(chunk("fmt ", fmt) + chunk("LIST", "odd") + chunk("data", data));
    const auto result = trim("odd.wav", input, 0, 1);
    ASSERT_TRUE(result) << result.error().message;
    // 1 ms is 11.025 bytes, cut to 11. Both the 17-byte fmt body and the 11 audio bytes are odd,
    // so each is followed by a pad byte.
    EXPECT_EQ(read_file(dir / "odd-trimmed.wav"), riff(chunk("fmt ", fmt) + chunk("data", data.substr(0, 11))));

    // An end past the audio keeps everything from the start.
    const auto tail = trim("tail.wav", input, 900, 5000);
    ASSERT_TRUE(tail);
    // 900 ms is byte 9922.5, cut to 9922, and 5000 ms is limited to the 11025 bytes there are,
    // which leaves 1103.
    EXPECT_EQ(read_file(dir / "tail-trimmed.wav"), riff(chunk("fmt ", fmt) + chunk("data", data.substr(9922))));
}

TEST_F(WavTrimTest, RefusesWhatItCannotTrim) {
    const std::string data = chunk("data", audio(4000));
    struct Case {
        std::string name;
        std::string bytes;
        std::uint64_t start;
        ErrorCode code;
        std::string_view message;
    };
    // Case::message only views these strings, so they must outlive `cases`.
    const std::string unsupported_layout = "The WAV file uses an unsupported chunk layout.";
    const std::string pcm_only = "Native WAV trimming supports uncompressed PCM WAV files only.";
    // A fmt chunk that is missing, too short or placed after the data is a layout error, while a
    // missing data chunk counts as no audio and fails as an empty range. The late start does the
    // same: 4000 bytes last about 23 ms, far less than 60000.
    const Case cases[] = {
        {"data-first.wav", riff(data + chunk("fmt ", kStereo)), 0, ErrorCode::ProviderUnsupported, unsupported_layout},
        {"not-riff.wav", "RIFX" + riff(chunk("fmt ", kStereo) + data).substr(4), 0, ErrorCode::ProviderUnsupported,
         unsupported_layout},
        {"short.wav", "RIFF\0\0\0\0WAVE"s, 0, ErrorCode::ProviderUnsupported, unsupported_layout},
        {"no-fmt.wav", riff(chunk("LIST", "abcd") + chunk("junk", "12345678")), 0, ErrorCode::ProviderUnsupported,
         unsupported_layout},
        {"short-fmt.wav", riff(chunk("fmt ", kStereo.substr(0, 14)) + data), 0, ErrorCode::ProviderUnsupported,
         unsupported_layout},
        {"float.wav", riff(chunk("fmt ", fmt_body(3, 2, 44100, 32)) + data), 0, ErrorCode::ProviderUnsupported,
         pcm_only},
        {"adpcm.wav", riff(chunk("fmt ", fmt_body(2, 1, 22050, 4, "\x02\0\xf4\x01"s)) + data), 0,
         ErrorCode::ProviderUnsupported, pcm_only},
        {"late-start.wav", riff(chunk("fmt ", kStereo) + data), 60000, ErrorCode::InvalidInput,
         "The trim end must be after the trim start."},
        {"no-data.wav", riff(chunk("fmt ", kStereo)), 0, ErrorCode::InvalidInput,
         "The trim end must be after the trim start."},
    };
    for (const auto& c : cases) {
        const auto result = trim(c.name, c.bytes, c.start, c.start + 1000);
        // Stops the test here, because error() below is meaningful only for a failed result.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, c.code) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
    // Nothing written beside the inputs, not even a temporary.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().extension() == ".wav" || entry.path().filename() == "cache") << entry.path();
}

TEST_F(WavTrimTest, CutsOnBlocksWithoutOverflow) {
    const WavLayout layout{.format_tag = 1, .byte_rate = 176400, .block_size = 4, .data_length = 1u << 30};
    const auto cut = cut_wav(layout, 3, 1003);
    EXPECT_EQ(cut->start, 528u);
    EXPECT_EQ(cut->end, 528u + 176400u);
    // A start beyond any 64-bit offset is past the end, never a wrapped small number.
    const WavLayout wide{.format_tag = 1, .byte_rate = 0xffffffffu, .block_size = 0, .data_length = 100};
    // The product is about 7.9e25 after dividing by 1000, far above the 64-bit limit of 1.8e19.
    // Start and end both land past the audio, so the range is empty.
    EXPECT_EQ(cut_wav(wide, 0xffffffffffffffffull, 0xffffffffffffffffull).error().code, ErrorCode::InvalidInput);
    // The end stops at data_length, and a block size of 0 must not be divided by.
    EXPECT_EQ(cut_wav(wide, 0, 0xffffffffffffffffull)->end, 100u);
}

}  // namespace
}  // namespace tervane::media
