// Cover art found in ID3v2.2, 2.3 and 2.4 tags and FLAC picture blocks built here byte by byte,
// and the cases that give none.

#include <string>

#include <gtest/gtest.h>

#include "tervane/preview/cover_art.hpp"

namespace tervane::preview {
namespace {

// Writes the low `bytes` bytes of the value, high byte first: be(1000, 4) gives 00 00 03 e8.
// Higher bits are dropped without notice, so the caller picks a width that holds the value.
std::string be(std::uint32_t value, int bytes) {
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
    return out;
}

// Spreads 28 bits over four bytes, seven to a byte with the top bit clear, as ID3 sizes need: 200
// becomes 00 00 01 48, that is 1 * 128 + 72.
std::string synchsafe(std::uint32_t value) {
    std::string out;
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((value >> shift) & 0x7f));
    return out;
}

std::string id3(int version, const std::string& frames, bool extended = false) {
    std::string body = frames;
    // The extended header is six bytes long and its size counts its own four size bytes, which is
    // the 2.4 form. It goes in front before the tag size is taken, so that size covers it too.
    if (extended) body = synchsafe(6) + std::string("\x01\x00", 2) + body;
    return "ID3" + std::string(1, static_cast<char>(version)) + std::string(1, '\0') +
           std::string(1, extended ? '\x40' : '\0') + synchsafe(static_cast<std::uint32_t>(body.size())) + body;
}

std::string frame(int version, const std::string& id, const std::string& data) {
    // A 2.2 frame has a three-letter id, a three-byte size and no flag bytes, so the id passed
    // here must be three letters long.
    if (version == 2) return id + be(static_cast<std::uint32_t>(data.size()), 3) + data;
    // 2.4 made frame sizes synchsafe while 2.3 keeps them plain. Both forms give the same bytes
    // below 128 and differ from there on.
    const std::string size = version >= 4 ? synchsafe(static_cast<std::uint32_t>(data.size()))
                                          : be(static_cast<std::uint32_t>(data.size()), 4);
    return id + size + std::string(2, '\0') + data;
}

// The top bit of the first byte marks the last block and the low seven bits hold the type, so a
// final picture block (type 6) starts with 0x86.
std::string flac_block(int type, bool last, const std::string& data) {
    return std::string(1, static_cast<char>((last ? 0x80 : 0) | type)) +
           be(static_cast<std::uint32_t>(data.size()), 3) + data;
}

// The fields follow the FLAC order: picture type 3 (front cover), MIME length and text, an empty
// description, width, height, depth, colour count, then the picture length and its bytes. The 10
// must stay the length of "image/jpeg".
std::string flac_picture(const std::string& picture) {
    return be(3, 4) + be(10, 4) + "image/jpeg" + be(0, 4) + be(1, 4) + be(1, 4) + be(24, 4) + be(0, 4) +
           be(static_cast<std::uint32_t>(picture.size()), 4) + picture;
}

TEST(CoverArt, PicturesOfEachTagKind) {
    // The lengths given to std::string matter: without them a literal that starts with a zero byte
    // would become an empty string and the encoding byte would be lost.
    const std::string apic_latin = std::string("\x00", 1) + "image/png" + '\0' + '\x03' + "front" + '\0' + "PIXELS";
    // The description is ff fe 61 00 00 00. The zero half of the letter touches the two-byte end
    // mark, so a search for two zeros at odd offsets would stop one byte early and leave a zero
    // before "JPEG".
    const std::string apic_utf16 = std::string("\x01", 1) + "image/jpeg" + '\0' + '\x03' +
                                   std::string(
                                       "\xff\xfe"
                                       "a\x00"
                                       "\x00\x00",
                                       6) +
                                   "JPEG";
    // 2.2 stores a fixed three-letter format with no end mark where the later versions have a
    // zero-ended MIME type.
    const std::string pic = std::string("\x00", 1) + "PNG" + '\x03' + "d" + '\0' + "OLD";
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> picture;
    } cases[] = {
        {"2.3 APIC", id3(3, frame(3, "TIT2", std::string("\x00title", 6)) + frame(3, "APIC", apic_latin)), "PIXELS"},
        {"2.4 APIC, UTF-16 description, extended header", id3(4, frame(4, "APIC", apic_utf16), true), "JPEG"},
        {"2.2 PIC", id3(2, frame(2, "PIC", pic)), "OLD"},
        {"an empty picture is passed over",
         id3(3, frame(3, "APIC", std::string("\x00", 1) + "x" + '\0' + '\x03' + '\0') + frame(3, "APIC", apic_latin)),
         "PIXELS"},
        {"a description without its end", id3(3, frame(3, "APIC", std::string("\x00", 1) + "x" + '\0' + '\x03' + "d")),
         std::nullopt},
        {"padding ends the frames", id3(3, std::string(20, '\0') + frame(3, "APIC", apic_latin)), std::nullopt},
        {"FLAC picture",
         "fLaC" + flac_block(0, false, std::string(34, '\0')) + flac_block(6, true, flac_picture("ART")), "ART"},
        {"FLAC picture after the last block",
         "fLaC" + flac_block(0, true, std::string(34, '\0')) + flac_block(6, true, flac_picture("ART")), std::nullopt},
        {"FLAC lengths past the block", "fLaC" + flac_block(6, true, be(3, 4) + be(1000, 4) + "image/png"),
         std::nullopt},
        {"neither", "RIFF....WAVE", std::nullopt},
        {"two bytes", "ID", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = embedded_cover_art(c.bytes);
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.picture) << c.name;
    }
}

TEST(CoverArt, APictureReachingPastTheReadLimitIsCut) {
    const std::string picture(kCoverArtReadLimit, 'p');
    // The tag header (10 bytes), the frame header (10) and the APIC fields (14) stand before the
    // picture, so its end lies 34 bytes past the limit.
    const std::string apic = std::string("\x00", 1) + "image/jpeg" + '\0' + '\x03' + '\0' + picture;
    const std::string tag = id3(3, frame(3, "APIC", apic));
    const auto found = embedded_cover_art(tag);
    ASSERT_TRUE(found);
    EXPECT_LT(found->size(), picture.size());
    // Compares addresses, not contents: the result points into the tag itself and stops exactly at
    // the limit.
    EXPECT_EQ(found->data() + found->size(), tag.data() + kCoverArtReadLimit);
}

}  // namespace
}  // namespace tervane::preview
