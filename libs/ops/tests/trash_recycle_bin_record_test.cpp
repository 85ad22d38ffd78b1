/*
 * Feeds hand-built byte strings to read_recycle_bin_record and checks the path, size and deletion
 * time it returns, or the error text. Small helpers assemble a record from a 24-byte header and
 * UTF-16 path units, with a unit count between them in version 2. The table test goes through path
 * decoding and rejected input; the second test covers the limits of the numeric fields.
 */
#include "tervane/ops/trash_recycle_bin_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tervane::ops {
namespace {

// 2024-01-15T09:00:00Z as a FILETIME.
constexpr std::uint64_t kFiletime = 133497828000000000;
// FILETIME counts 100 ns steps from 1601: 133497828000000000 / 10000 = 13349782800000 ms, less the
// 11644473600000 ms between 1601 and 1970, gives this value.
constexpr std::int64_t kEpochMs = 1705309200000;

// Writes the lowest byte first whatever the host's byte order: 1234 (0x04D2) in width 8 becomes D2
// 04 and six zero bytes. The shift binds tighter than the mask.
void put(std::string& bytes, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::string units(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) put(bytes, unit, 2);
    return bytes;
}

std::string header(std::uint64_t version, std::uint64_t size = 1234, std::uint64_t filetime = kFiletime) {
    std::string bytes;
    put(bytes, version, 8);
    put(bytes, size, 8);
    put(bytes, filetime, 8);
    return bytes;
}

std::string v1(std::u16string_view path) { return header(1) + units(path); }
// The count is a parameter of its own, so that a case can let it disagree with the units that
// follow.
std::string v2(std::uint32_t count, std::u16string_view path) {
    std::string bytes = header(2);
    put(bytes, count, 4);
    return bytes + units(path);
}

struct Case {
    std::string name;
    std::string bytes;
    std::string expected_path;  // empty: an error is expected
    std::string expected_error;
};

TEST(RecycleBinRecord, ReadsBothVersions) {
    // Strings with an inner NUL are given an explicit length, since a plain literal would end at
    // the NUL. The shortest accepted record has 28 bytes: "v2 without path units" is 24 + 4 and
    // passes the length check, only to fail for want of a path, while 27 bytes are too short in
    // either version.
    const Case cases[] = {
        {"v1 to the end", v1(u"C:\\Users\\bob\\a.txt"), "C:\\Users\\bob\\a.txt", ""},
        {"v1 cut at NUL", v1(std::u16string(u"C:\\a\0junk", 9)), "C:\\a", ""},
        {"28-byte v1 has two units", v1(u"C:"), "C:", ""},
        {"v1 odd byte dropped", v1(u"C:\\b") + "x", "C:\\b", ""},
        {"v2 exact count", v2(6, u"C:\\x.y"), "C:\\x.y", ""},
        {"v2 smaller count cuts", v2(4, u"C:\\x.y"), "C:\\x", ""},
        {"v2 count 0 takes all", v2(0, u"C:\\x.y"), "C:\\x.y", ""},
        {"v2 count too large takes all", v2(99, u"C:\\x.y"), "C:\\x.y", ""},
        {"v2 count then NUL", v2(6, std::u16string(u"C:\0x.y\0", 7)), "C:", ""},
        {"extended prefix stripped", v1(u"\\\\?\\C:\\long"), "C:\\long", ""},
        {"UNC prefix kept", v1(u"\\\\?\\UNC\\srv\\s"), "UNC\\srv\\s", ""},
        {"surrogate pair", v1(u"C:\\\U0001F600"), "C:\\\xF0\x9F\x98\x80", ""},
        {"unpaired surrogate", v1(std::u16string{u'C', u':', char16_t(0xD800), u'x'}), "C:\xEF\xBF\xBDx", ""},
        {"lone low surrogate", v1(std::u16string{u'C', char16_t(0xDC00)}), "C\xEF\xBF\xBD", ""},
        {"27 bytes", v1(u"C:").substr(0, 27), "", "Recycle Bin metadata is too short."},
        {"27-byte v2", header(2) + "abc", "", "Recycle Bin metadata is too short."},
        {"version 3", header(3) + units(u"C:\\x"), "", "Unsupported Recycle Bin metadata version 3."},
        {"version 0", header(0) + units(u"C:\\x"), "", "Unsupported Recycle Bin metadata version 0."},
        {"NUL-only path", v1(std::u16string(4, u'\0')), "", "Recycle Bin metadata has no original path."},
        {"v2 without path units", v2(0, u""), "", "Recycle Bin metadata has no original path."},
        {"prefix only", v1(u"\\\\?\\"), "", "Recycle Bin metadata has no original path."},
    };
    for (const auto& c : cases) {
        auto record = read_recycle_bin_record(c.bytes);
        // A failed record holds no value, so the loop must move on before the checks that
        // dereference it.
        if (c.expected_path.empty()) {
            ASSERT_FALSE(record) << c.name;
            EXPECT_EQ(record.error(), c.expected_error) << c.name;
            continue;
        }
        ASSERT_TRUE(record) << c.name << ": " << record.error();
        EXPECT_EQ(record->original_path, c.expected_path) << c.name;
        EXPECT_EQ(record->size, 1234u) << c.name;
        EXPECT_EQ(record->deleted_ms, kEpochMs) << c.name;
    }
}

TEST(RecycleBinRecord, TimesBefore1970AreNegativeAndUnitsRoundDown) {
    // Time 0 is the start of 1601, which lies before the Unix epoch by the full offset.
    EXPECT_EQ(read_recycle_bin_record(header(1, 0, 0) + units(u"C:"))->deleted_ms, -11644473600000);
    // 9999 steps of 100 ns are 0.9999 ms, one step short of the next millisecond.
    EXPECT_EQ(read_recycle_bin_record(header(1, 0, kFiletime + 9999) + units(u"C:"))->deleted_ms, kEpochMs);
    EXPECT_EQ(read_recycle_bin_record(header(1, UINT64_MAX) + units(u"C:"))->size, UINT64_MAX);
}

}  // namespace
}  // namespace tervane::ops
