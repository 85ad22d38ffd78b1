/*
 * Feeds generated WAV, FLAC, MP3 and Ogg bytes to the tag readers and compares the exact facts
 * they return. Some tests call a reader directly, and for MP3 also pass the file size, which may
 * differ from the buffer's length. Others go through extract, which stores the bytes in memory and
 * runs the full extraction, so that the limit on how much of a file is read comes into play.
 * Expected durations and bit rates are integer results rounded down.
 */
#include "tervane/metadata/audio_tags.hpp"

#include <gtest/gtest.h>

#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

// The name matters because its extension takes part in choosing the type.
ExtractedMetadata extract(const std::string& name, const std::string& bytes) {
    MemoryFiles files;
    files.files["/a/" + name] = bytes;
    return extract_file_metadata(files, "/a/" + name);
}

// Returns the first match; a missing label gives nullopt, which differs from an empty value.
std::optional<std::string> detail(const ExtractedMetadata& m, std::string_view label) {
    for (const auto& d : m.details)
        if (d.label == label) return d.value;
    return std::nullopt;
}

TEST(WavReader, FormatTagsChannelsAndDuration) {
    const struct {
        std::uint16_t tag;
        std::uint16_t channels;
        std::string_view codec;
    } cases[] = {{1, 2, "PCM"}, {3, 1, "IEEE Float"}, {65534, 6, "WAV format 65534"}};
    // 96000 data bytes at 192000 bytes per second are 500 ms in each case, so the duration must
    // not depend on the channel count or the codec tag.
    for (const auto& c : cases) {
        const auto wav = wav_file(
            {wav_format(c.tag, c.channels, 48000, 192000), riff_chunk("data", std::string(96000, '\0'))});
        const auto m = read_wav_metadata(wav);
        EXPECT_EQ(m.codec, c.codec);
        EXPECT_EQ(m.sample_rate_hz, 48000u);
        EXPECT_EQ(m.duration_ms, 500u);
        EXPECT_EQ(detail(m, "Channels"), std::to_string(c.channels));
        EXPECT_EQ(m.mime, "audio/wav");
    }
    // The s suffix keeps the NUL size bytes in the string. A form type other than WAVE yields an
    // empty result, without even a MIME type.
    EXPECT_EQ(read_wav_metadata("RIFF\0\0\0\0WAVX"s), ExtractedMetadata{});
}

TEST(WavReader, InfoTagsAndTheirPlaceInALargeFile) {
    // The values cover a terminating NUL, surrounding spaces with several NULs, and no terminator.
    // "Song\0" and "Album" are five bytes long, so the reader must also step over the pad byte to
    // find the next tag.
    const auto info = riff_chunk("LIST", "INFO" + riff_chunk("INAM", "Song\0"s) + riff_chunk("IART", "  Band \0\0"s) +
                                             riff_chunk("IPRD", "Album"));
    const auto small = wav_file({wav_format(1, 1, 8000, 16000), info, riff_chunk("data", std::string(1600, '\0'))});
    const auto m = read_wav_metadata(small);
    EXPECT_EQ(m.title, "Song");
    EXPECT_EQ(m.artist, "Band");
    EXPECT_EQ(m.album, "Album");
    // 1600 bytes at 16000 bytes per second.
    EXPECT_EQ(m.duration_ms, 100u);

    // Over 4 MiB with the tags after the data: the declared size gives the duration, the tags lie
    // beyond the head.
    const auto large = wav_file(
        {wav_format(1, 2, 44100, 176400), riff_chunk("data", std::string(5'000'000, '\0')), info});
    const auto big = extract("big.wav", large);
    // This comes to 28344 ms, which the Duration detail shows as 0:28.
    EXPECT_EQ(big.duration_ms, 5'000'000ull * 1000 / 176400);
    EXPECT_FALSE(big.title);
    EXPECT_EQ(detail(big, "Duration"), "0:28");
}

TEST(FlacReader, StreamInfoCommentsAndBitRate) {
    // Keys compare without case and the last duplicate wins, so title is "B". The first equals
    // sign splits key from value, an empty value is kept as "", and an entry without an equals
    // sign is skipped.
    auto flac = flac_file(44100, 2, 16, 441000, {"title=A", "TITLE=B", "artist=X=Y", "ALBUM=", "noequals"});
    // Must precede the extraction: the bit rate comes from the file size, 8,000,000 bits over 10
    // seconds (441000 samples at 44100 Hz) being 800 kbps.
    flac.resize(1'000'000, '\0');
    const auto m = extract("a.flac", flac);
    EXPECT_EQ(m.duration_ms, 10000u);
    EXPECT_EQ(m.bitrate_kbps, 800u);
    EXPECT_EQ(m.sample_rate_hz, 44100u);
    EXPECT_EQ(m.codec, "FLAC");
    EXPECT_EQ(m.title, "B");
    EXPECT_EQ(m.artist, "X=Y");
    EXPECT_EQ(m.album, "");
    EXPECT_EQ(detail(m, "Channels"), "2");
    EXPECT_EQ(detail(m, "Bit depth"), "16-bit");
    EXPECT_EQ(read_flac_metadata("fLaX"), ExtractedMetadata{});
}

TEST(FlacReader, ACommentCountBeyondTheBlockReadsOnlyWhatIsThere) {
    // An empty vendor string, a count of 0xffffffff, one sound comment, then a comment claiming
    // 0xfffffff0 bytes with one present. The reader has to stop there and keep the title it
    // already has.
    std::string block = le32(0) + le32(0xffffffff) + le32(7) + "TITLE=T" + le32(0xfffffff0) + "x";
    const std::string flac = "fLaC" + "\x84"s + be24(static_cast<std::uint32_t>(block.size())) + block;
    EXPECT_EQ(read_flac_metadata(flac).title, "T");
}

// Fills with zeros up to size, or cuts a longer input.
std::string with_size(std::string bytes, std::size_t size) {
    bytes.resize(size, '\0');
    return bytes;
}

TEST(Mp3Reader, ConstantBitRateDuration) {
    const auto plain = with_size(mp3_frame_128k(), 4'000'000);
    const auto m = extract("a.mp3", plain);
    // 4,000,000 bytes * 8 / 128 kbps = 250000 ms.
    EXPECT_EQ(m.duration_ms, 250000u);
    EXPECT_EQ(m.codec, "MP3 (MPEG-1 Layer III)");
    EXPECT_EQ(m.bitrate_kbps, 128u);
    EXPECT_EQ(m.sample_rate_hz, 44100u);

    // 10 bytes of tag header and 16 of frame (10 of header, the encoding byte and "Title") are
    // taken off, so that the whole tag is exactly 4000 bytes.
    const auto tag = id3v2_tag(3, id3_frame(3, "TIT2", "\0Title"s), 4000 - 10 - 16);
    ASSERT_EQ(tag.size(), 4000u);
    const auto tagged = extract("b.mp3", with_size(tag + mp3_frame_128k(), 4'000'000));
    // The tag doesn't count as audio: 3,996,000 * 8 / 128 = 249750 ms.
    EXPECT_EQ(tagged.duration_ms, 249750u);
    EXPECT_EQ(tagged.title, "Title");

    // An MPEG-2 frame (version bits 2) at 64 kbps, 22050 Hz.
    const auto mpeg2 = read_mp3_metadata("\xFF\xF3\x80\x00\x00"s, 80000);
    EXPECT_EQ(mpeg2.codec, "MP3 (MPEG-2 Layer III)");
    EXPECT_EQ(mpeg2.bitrate_kbps, 64u);
    EXPECT_EQ(mpeg2.sample_rate_hz, 22050u);
    // The length comes from the size argument, 80000 * 8 / 64, and not from the five-byte buffer.
    EXPECT_EQ(mpeg2.duration_ms, 10000u);
}

// The first frame of a VBR file, with its Xing (or Info) or VBRI header giving the frame count.
std::string vbr_first_frame(std::string_view header, std::uint64_t vbr_at, std::string_view tag, std::string_view flags,
                            std::uint32_t frames, std::uint64_t frames_at) {
    // The replacements below overwrite zeros without changing the length, so the offsets count
    // from the start of the frame. The tag follows the 4-byte header and the side information: 4 +
    // 32 = 36 for stereo, 4 + 17 = 21 for mono.
    std::string frame(std::string(header) + std::string(400, '\0'));
    frame.replace(vbr_at, tag.size(), tag);
    frame.replace(vbr_at + 4, flags.size(), flags);
    const std::string count{static_cast<char>(frames >> 24), static_cast<char>(frames >> 16),
                            static_cast<char>(frames >> 8), static_cast<char>(frames)};
    // In a Xing or Info header the count follows the tag and four flag bytes, 36 + 8 = 44 or 21 +
    // 8 = 29. In a VBRI header it lies 14 bytes after the tag, at 50.
    frame.replace(frames_at, 4, count);
    return frame;
}

TEST(Mp3Reader, VariableBitRateDurationComesFromTheFrameCount) {
    struct Case {
        std::string name, bytes;
        std::uint64_t duration_ms;
        std::uint32_t kbps;
    };
    const std::string stereo = "\xFF\xFB\x90\x64"s, mono = "\xFF\xFB\x90\xC4"s;
    // The lowest flag bit says that a frame count is present. The last case passes 6, which lacks
    // it, so the 8500 stored there must be ignored.
    const std::string frames_flag = "\0\0\0\x01"s;
    const Case cases[] = {
        // 8500 frames of 1152 samples at 44.1 kHz; the file's 3.6 MB over it, 130 kbps.
        {"xing", vbr_first_frame(stereo, 36, "Xing", frames_flag, 8500, 44), 222040, 129},
        // "Info" marks a constant rate: the length from the count, the rate from the frame.
        {"info", vbr_first_frame(stereo, 36, "Info", frames_flag, 8500, 44), 222040, 128},
        {"mono xing", vbr_first_frame(mono, 21, "Xing", frames_flag, 8500, 29), 222040, 129},
        {"vbri", vbr_first_frame(stereo, 36, "VBRI", "\0\x01"s, 8500, 50), 222040, 129},
        // A Xing header without the frame count: the bit rate of the first frame stands.
        {"xing without frames", vbr_first_frame(stereo, 36, "Xing", "\0\0\0\x06"s, 8500, 44), 225000, 128},
    };
    for (const auto& c : cases) {
        // 8500 * 1152 / 44.1 gives 222040 ms, and 3,600,000 * 8 / 222040 is 129.7, cut to 129.
        // Without a count, 3,600,000 * 8 / 128 gives 225000 ms.
        const auto m = read_mp3_metadata(c.bytes, 3'600'000);
        EXPECT_EQ(m.duration_ms, c.duration_ms) << c.name;
        EXPECT_EQ(m.bitrate_kbps, c.kbps) << c.name;
    }
    // MPEG-2.5 (version bits 0): MPEG-2's bit rates at half its sample rates.
    const auto mpeg25 = read_mp3_metadata("\xFF\xE3\x84\x00\x00"s, 80000);
    EXPECT_EQ(mpeg25.codec, "MP3 (MPEG-2.5 Layer III)");
    EXPECT_EQ(mpeg25.bitrate_kbps, 64u);
    EXPECT_EQ(mpeg25.sample_rate_hz, 12000u);
}

TEST(Mp3Reader, Id3v2Frames) {
    // The first data byte selects the encoding: 0 for single bytes, 1 for UTF-16 with a byte order
    // mark, 2 for big-endian UTF-16. The first title is blank and must not block the second. The
    // artist literal is split because "A" would otherwise be read as part of the \xFE escape.
    const std::string two_titles = id3_frame(3, "TIT2", "\0  "s) + id3_frame(3, "TIT2", "\0Second"s) +
                                   id3_frame(3, "TPE1",
                                             "\x01\xFF\xFE"
                                             "A\0r\0t\0"s) +
                                   id3_frame(3, "TALB", "\x02\0A\0l"s);
    auto m = read_mp3_metadata(id3v2_tag(3, two_titles), 0);
    EXPECT_EQ(m.title, "Second");
    EXPECT_EQ(m.artist, "Art");
    EXPECT_EQ(m.album, "Al");

    // Version 4 allows several values separated by NULs; the blank one is passed over and "First"
    // is taken.
    m = read_mp3_metadata(id3v2_tag(4, id3_frame(4, "TIT2", "\x03\0  \0First\0Other"s)), 0);
    EXPECT_EQ(m.title, "First");

    // Version 2 uses three-letter ids. No audio frame follows the tag, so the MIME type is set but
    // the codec isn't.
    m = read_mp3_metadata(id3v2_tag(2, id3_frame(2, "TT2", "\0Old"s) + id3_frame(2, "TP1", "\0Singer"s)), 0);
    EXPECT_EQ(m.title, "Old");
    EXPECT_EQ(m.artist, "Singer");
    EXPECT_EQ(m.mime, "audio/mpeg");
    EXPECT_FALSE(m.codec);
}

TEST(Mp3Reader, Id3v1OnlyWhenTheBufferIsTheWholeFile) {
    const auto block = id3v1_block("Old Title  ", "Old Artist", "");
    // These 1545 bytes fit in the head, so its last 128 bytes really are the end of the file. The
    // empty album stays unset instead of becoming "".
    const auto small = extract("s.mp3", mp3_frame_128k() + std::string(1000, '\0') + block);
    EXPECT_EQ(small.title, "Old Title");
    EXPECT_EQ(small.artist, "Old Artist");
    EXPECT_FALSE(small.album);

    // The file is 5,000,000 bytes and its tag lies beyond the head. The duration is still known,
    // since it needs just the first frame and the file size.
    const auto large = extract("l.mp3", with_size(mp3_frame_128k(), 5'000'000 - 128) + block);
    EXPECT_FALSE(large.title);
    EXPECT_TRUE(large.duration_ms);
}

TEST(Mp3Reader, ATagPastTheHeadLeavesNoStreamFacts) {
    // The padding pushes the first audio frame past the head, while the title frame at the front
    // of the tag is still within reach.
    const auto tag = id3v2_tag(3, id3_frame(3, "TIT2", "\0Art"s), 5'000'000);
    const auto m = extract("art.mp3", tag + mp3_frame_128k());
    EXPECT_EQ(m.title, "Art");
    EXPECT_FALSE(m.codec);
    EXPECT_FALSE(m.bitrate_kbps);
    EXPECT_FALSE(m.duration_ms);
}

TEST(AudioTags, TextDecodingAndTheOggType) {
    // The second argument is the ID3 encoding byte. A byte order mark decides the order for
    // encoding 1; the next line shows little endian without one, and text ending at the double
    // NUL.
    EXPECT_EQ(decode_id3_text("\xFE\xFF\0H\0i"s, 1), "Hi");
    EXPECT_EQ(decode_id3_text("H\0i\0\0\0x\0"s, 1), "Hi");
    // The odd last byte is half a UTF-16 unit and is dropped.
    EXPECT_EQ(decode_id3_text("\0H\0i\0"s, 2), "Hi");
    // A high surrogate without its partner becomes U+FFFD, and the unit after it is still decoded.
    EXPECT_EQ(decode_id3_text("\xD8\x00\0A"s, 2), "\uFFFDA");
    EXPECT_EQ(decode_id3_text("x"s, 1), "");
    // Bytes marked as encoding 0 that form valid UTF-8 are read as UTF-8, so the é isn't split
    // into two Latin-1 characters.
    EXPECT_EQ(decode_id3_text("\0 caf\xC3\xA9 \0"s, 0), "caf\u00e9");
    EXPECT_EQ(decode_id3_text("\xFF"s, 3), "\uFFFD");
    TagMap tags{{"Title", "x"}};
    EXPECT_EQ(find_tag_value(tags, "TITLE"), "x");
    const auto ogg = extract("a.ogg", "OggS" + std::string(100, '\0'));
    EXPECT_EQ(ogg.mime, "audio/ogg");
    EXPECT_FALSE(ogg.duration_ms || ogg.codec || ogg.title);
}

}  // namespace
