/*
 * Checks the reading of EXIF data at two levels: finding the EXIF segment in a JPEG, and turning
 * the TIFF block inside it into camera, date, orientation and position. TiffBuilder lays out
 * directories in the order they are added, and pointer_to names its target by that index, so the
 * first add_directory call makes IFD0. Malformed blocks are written by hand, byte by byte, because
 * their counts and offsets must disagree with the data.
 */
#include "tervane/metadata/exif.hpp"

#include <gtest/gtest.h>

#include "tervane/metadata/testing/image_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

using Rationals = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(Exif, CameraDatesOrientationAndGpsInBothByteOrders) {
    for (bool le : {true, false}) {
        const auto m = read_exif_metadata(camera_exif(le));
        EXPECT_EQ(m.camera, "acme X100") << le;
        EXPECT_EQ(m.date_taken, "2024:05:06 07:08:09") << le;
        EXPECT_EQ(m.orientation, 6u) << le;
        EXPECT_EQ(m.gps, "48.858367, 2.294481") << le;
        // The reader fills the named fields and leaves details and the MIME type unset.
        EXPECT_TRUE(m.details.empty());
        EXPECT_FALSE(m.mime);
    }
}

TEST(Exif, CameraRule) {
    struct Case {
        std::optional<std::string> make, model, camera;
    };
    // A model that starts with the make, ignoring case, stands alone; otherwise the two are
    // joined. "ACME X100" doesn't start with all of "ACME CORPORATION", so both are kept.
    const Case cases[] = {
        {"Acme", "acme X100", "acme X100"},
        {"ACME CORPORATION", "ACME X100", "ACME CORPORATION ACME X100"},
        {"Ärger", "ärger One", "ärger One"},  // full lower-casing, not ASCII only
        {"Acme", "X100   \0\0\0"s, "Acme X100"},
        {std::nullopt, "X100", "X100"},
        {"Acme", std::nullopt, "Acme"},
        {"\0\0"s, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        TiffBuilder b(true);
        std::vector<TiffEntry> entries;
        // A missing value leaves the tag out of the directory, which is a different input from a
        // tag holding just NULs. Both must give no value.
        if (c.make) entries.push_back(b.ascii(271, *c.make));
        if (c.model) entries.push_back(b.ascii(272, *c.model));
        b.add_directory(entries);
        EXPECT_EQ(read_exif_metadata(b.build()).camera, c.camera)
            << c.make.value_or("-") << "/" << c.model.value_or("-");
    }
}

TEST(Exif, DateTakenPreference) {
    // 36867 (original) goes before 36868 (digitized), and tag 306 in IFD0 is the last resort.
    const std::pair<std::vector<std::uint16_t>, std::string_view> cases[] = {
        {{36867, 36868}, "original"},
        {{36868}, "digitized"},
        {{}, "ifd0"},
    };
    for (const auto& [exif_tags, expected] : cases) {
        TiffBuilder b(false);
        b.add_directory({b.ascii(306, "ifd0"), b.pointer_to(34665, 1)});
        std::vector<TiffEntry> exif;
        for (auto tag : exif_tags) exif.push_back(b.ascii(tag, tag == 36867 ? "original" : "digitized"));
        b.add_directory(exif);
        EXPECT_EQ(read_exif_metadata(b.build()).date_taken, expected);
    }
}

TEST(Exif, OrientationFromTheExifIfdOnlyWhenIfd0HasNone) {
    TiffBuilder b(true);
    b.add_directory({b.pointer_to(34665, 1)});
    // Written as LONG although orientation is normally SHORT, so both integer types have to be
    // accepted.
    b.add_directory({b.longs(274, {3})});
    EXPECT_EQ(read_exif_metadata(b.build()).orientation, 3u);
    TiffBuilder c(true);
    c.add_directory({c.shorts(274, {9}), c.pointer_to(34665, 1)});
    c.add_directory({c.shorts(274, {3})});
    EXPECT_EQ(read_exif_metadata(c.build()).orientation, 9u);  // not checked against 1..8
}

TEST(Exif, GpsCoordinates) {
    // 48 + 51/60 + 30.12/3600 = 48.858367, and 2 + 17/60 + 40.13/3600 = 2.294481, to six decimals.
    const Rationals latitude{{48, 1}, {51, 1}, {3012, 100}};
    const Rationals longitude{{2, 1}, {17, 1}, {4013, 100}};
    struct Case {
        std::optional<std::string> lat_ref, lon_ref;
        bool with_longitude;
        std::optional<std::string_view> gps;
    };
    // A single S or W in either case makes the value negative. "SS" and a missing reference leave
    // it positive, and a latitude without a longitude gives no position.
    const Case cases[] = {
        {"N", "E", true, "48.858367, 2.294481"},   {"S", "W", true, "-48.858367, -2.294481"},
        {"s", "w", true, "-48.858367, -2.294481"}, {"SS", std::nullopt, true, "48.858367, 2.294481"},
        {"N", "E", false, std::nullopt},
    };
    for (const auto& c : cases) {
        TiffBuilder b(true);
        b.add_directory({b.pointer_to(34853, 1)});
        std::vector<TiffEntry> gps;
        if (c.lat_ref) gps.push_back(b.ascii(1, *c.lat_ref));
        gps.push_back(b.rationals(2, latitude));
        if (c.lon_ref) gps.push_back(b.ascii(3, *c.lon_ref));
        if (c.with_longitude) gps.push_back(b.rationals(4, longitude));
        b.add_directory(gps);
        EXPECT_EQ(read_exif_metadata(b.build()).gps, c.gps) << c.lat_ref.value_or("-");
    }
    // A zero denominator voids the whole coordinate, and so does having two parts instead of
    // three.
    EXPECT_FALSE(gps_coordinate({{1, 1}, {1, 0}, {1, 1}}, std::nullopt));
    EXPECT_FALSE(gps_coordinate({{1, 1}, {1, 1}}, std::nullopt));
}

TEST(Exif, HostileDirectories) {
    // 60000 entries claimed: read as far as the data or 512 entries go.
    TiffBuilder le(true);
    // The header is the byte order mark, 42 and the offset of the first directory, 8. The
    // directory starts with its entry count, so entries begin at byte 10 and take 12 bytes apiece.
    std::string many = "II"s + le.u16(42) + le.u32(8) + le.u16(60000);
    for (std::uint16_t i = 0; i < 600; ++i)
        many += le.u16(static_cast<std::uint16_t>(1000 + i)) + le.u16(3) + le.u32(1) + le.u32(i);
    EXPECT_EQ(parse_tiff_ifd(many, 8, true).size(), kIfdMaxEntries);
    // Seven complete entries and five bytes of the eighth; the partial one is not returned.
    EXPECT_EQ(parse_tiff_ifd(many.substr(0, 10 + 12 * 7 + 5), 8, true).size(), 7u);

    // A value past the end, or whose count times its unit wraps 32 bits, is skipped.
    std::string past = "II"s + le.u16(42) + le.u32(8) + le.u16(3);
    past += le.u16(271) + le.u16(2) + le.u32(10) + le.u32(0xFFFFFFF0u);
    // 0x20000001 rationals of 8 bytes are 0x100000008 bytes, which wraps to 8 in 32 bits. With
    // offset 8 such a value would seem to fit, so the product has to be formed in a wider type.
    past += le.u16(272) + le.u16(5) + le.u32(0x20000001u) + le.u32(8);
    past += le.u16(274) + le.u16(3) + le.u32(0xFFFFFFFFu) + le.u32(0);
    const auto entries = parse_tiff_ifd(past, 8, true);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(read_exif_metadata(past), ExtractedMetadata{});

    // Offsets outside the data, a looping Exif pointer back to IFD0, bad headers.
    TiffBuilder loop(false);
    // Both pointers lead back to directory 0. The read has to end and still return the date.
    loop.add_directory({loop.ascii(306, "d"), loop.pointer_to(34665, 0), loop.pointer_to(34853, 0)});
    EXPECT_EQ(read_exif_metadata(loop.build()).date_taken, "d");
    EXPECT_TRUE(parse_tiff_ifd(past, 0xFFFFFFFFu, true).empty());
    EXPECT_EQ(read_exif_metadata("II"s + le.u16(42) + le.u32(0xFFFFFFF0u)), ExtractedMetadata{});
    // Three bad headers follow: an unknown byte order mark, 43 ('+') in place of 42 ('*'), and
    // data that stops before the directory offset.
    EXPECT_EQ(read_exif_metadata("IM*\0\b\0\0\0"s), ExtractedMetadata{});
    EXPECT_EQ(read_exif_metadata("II+\0\b\0\0\0"s), ExtractedMetadata{});
    EXPECT_EQ(read_exif_metadata("II*\0"s), ExtractedMetadata{});
}

std::string segment(unsigned char marker, const std::string& body) {
    // A JPEG segment length counts its own two bytes but not the marker, so the five bytes of
    // "JFIF\0" give 7. The body can be at most 65533 bytes.
    const auto length = body.size() + 2;
    return "\xff"s + char(marker) + char(length >> 8) + char(length & 0xff) + body;
}

TEST(Exif, SegmentSearch) {
    const std::string tiff = camera_exif(true);
    const std::string app1 = segment(0xE1, "Exif\0\0"s + tiff);
    // The result starts after "Exif\0\0", at the TIFF header, which is what read_exif_metadata
    // expects.
    EXPECT_EQ(find_exif_segment("\xff\xd8"s + segment(0xE0, "JFIF\0"s) + app1), tiff);
    // An XMP APP1 first, then the EXIF one.
    EXPECT_EQ(find_exif_segment("\xff\xd8"s + segment(0xE1, "http://ns.adobe.com/xap/1.0/\0"s) + app1), tiff);
    // After the start of scan, after the end of the image, or after a stray byte: nothing.
    EXPECT_FALSE(find_exif_segment("\xff\xd8"s + segment(0xDA, "\0\0"s) + app1));
    EXPECT_FALSE(find_exif_segment("\xff\xd8\xff\xd9"s + app1));
    EXPECT_FALSE(find_exif_segment("\xff\xd8\x00"s + app1));
    // A segment that claims more than the data gives what there is.
    const std::string cut = "\xff\xd8"s + app1.substr(0, 40);
    // Twelve bytes come before the TIFF data: two for the start of image, two of marker, two of
    // length and six of "Exif\0\0". The other 30 of the 42 bytes are returned.
    EXPECT_EQ(find_exif_segment(cut), cut.substr(12));
    // A length below 2 counts as 2 and the walk goes on.
    EXPECT_EQ(find_exif_segment("\xff\xd8\xff\xe0\x00\x00"s + app1), tiff);
    // The data ends where the length should be, so there is no segment to return.
    EXPECT_FALSE(find_exif_segment("\xff\xd8\xff\xe1"s));
    EXPECT_FALSE(find_exif_segment(""));
}

TEST(Exif, SegmentBeyondTheSearchedMegabyte) {
    // APP2 padding segments push the EXIF segment past 1 MiB; the caller passes only that much.
    std::string file = "\xff\xd8"s;
    while (file.size() < kJpegSearchBytes) file += segment(0xE2, std::string(65000, 'p'));
    // A padding segment takes 65004 bytes, so 17 of them are needed to reach 1 MiB, and the EXIF
    // segment starts at byte 1,105,070, wholly outside the limit.
    file += segment(0xE1, "Exif\0\0"s + camera_exif(true));
    EXPECT_TRUE(find_exif_segment(file));
    EXPECT_FALSE(find_exif_segment(std::string_view(file).substr(0, kJpegSearchBytes)));
}

}  // namespace
