/*
 * Finds the EXIF block of a JPEG and reads camera, date, orientation and position from it. The
 * view returned by find_exif_segment starts at the TIFF byte-order mark, as read_exif_metadata
 * expects. From there IFD0 is parsed into a map by tag, and the offsets it stores lead to the Exif
 * and GPS directories. Offsets count from the start of the TIFF block, so the block must be passed
 * whole, without its prefix cut differently.
 */
#include "tervane/metadata/exif.hpp"

#include <fmt/format.h>

#include "tervane/core/byte_view.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

namespace {

enum : std::uint16_t {
    kTagMake = 271,
    kTagModel = 272,
    kTagOrientation = 274,
    kTagDateTime = 306,
    kTagExifIfd = 34665,
    kTagGpsIfd = 34853,
    kTagDateTimeOriginal = 36867,
    kTagDateTimeDigitized = 36868,
    kTagGpsLatitudeRef = 1,
    kTagGpsLatitude = 2,
    kTagGpsLongitudeRef = 3,
    kTagGpsLongitude = 4,
};

enum : std::uint16_t { kTypeAscii = 2, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };

// Bytes per value of a TIFF type. Unknown types count as one byte; their entries pass the bounds
// check on that basis and are stored without a decoded value.
std::uint64_t unit_size(std::uint16_t type) {
    switch (type) {
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 11: return 4;
        case 5:
        case 10:
        case 12: return 8;
        default: return 1;
    }
}

// NUL padding goes first, then blanks, so "Ab \0\0" becomes "Ab". Text with nothing left is
// treated as absent.
std::optional<std::string> decode_ascii(std::string_view bytes) {
    std::string text = core::utf8_lossy(bytes);
    const auto first = text.find_first_not_of('\0');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of('\0') - first + 1);
    std::string trimmed(core::trim_blanks(text));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// The caller must have checked that the value's bytes lie inside the data. That check also bounds
// the reserve calls below: an unchecked count near 2^32 could ask for gigabytes.
IfdValue decode_value(const core::ByteView& data, std::uint16_t type, std::uint32_t count, std::uint64_t at,
                      std::uint64_t length, bool le) {
    IfdValue value;
    if (type == kTypeAscii) {
        value.text = decode_ascii(data.slice(at, length).value_or(std::string_view()));
    } else if (type == kTypeShort || type == kTypeLong) {
        value.numbers.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i)
            value.numbers.push_back(type == kTypeShort ? data.u16(at + 2 * i, le).value_or(0)
                                                       : data.u32(at + 4 * i, le).value_or(0));
    } else if (type == kTypeRational) {
        value.rationals.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i)
            value.rationals.emplace_back(data.u32(at + 8 * i, le).value_or(0),
                                         data.u32(at + 8 * i + 4, le).value_or(0));
    }
    return value;
}

std::optional<std::string> camera_of(const IfdEntries& ifd0) {
    auto make = ifd_text(ifd0, kTagMake);
    auto model = ifd_text(ifd0, kTagModel);
    if (make && model) {
        // A model that already begins with the make is used alone: "Acme" and "ACME 5" give "ACME
        // 5", while "Acme" and "5" give "Acme 5".
        if (core::to_lower_full(*model).starts_with(core::to_lower_full(*make))) return model;
        return *make + " " + *model;
    }
    return model ? model : make;
}

std::optional<std::string> gps_of(const IfdEntries& gps) {
    const auto latitude_entry = gps.find(kTagGpsLatitude);
    const auto longitude_entry = gps.find(kTagGpsLongitude);
    if (latitude_entry == gps.end() || longitude_entry == gps.end()) return std::nullopt;
    const auto latitude = gps_coordinate(latitude_entry->second.rationals, ifd_text(gps, kTagGpsLatitudeRef));
    const auto longitude = gps_coordinate(longitude_entry->second.rationals, ifd_text(gps, kTagGpsLongitudeRef));
    if (!latitude || !longitude) return std::nullopt;
    return fmt::format("{:.6f}, {:.6f}", *latitude, *longitude);
}

}  // namespace

// A directory is a 16-bit entry count followed by 12-byte entries: tag, type, value count, then
// the value or its offset. A table cut short keeps the entries read so far, and a repeated tag
// keeps its last usable entry.
IfdEntries parse_tiff_ifd(std::string_view tiff, std::uint64_t offset, bool le) {
    const core::ByteView data(tiff);
    IfdEntries entries;
    const auto count = data.u16(offset, le);
    if (!count) return entries;
    const std::uint64_t wanted = std::min<std::uint64_t>(*count, kIfdMaxEntries);
    for (std::uint64_t i = 0; i < wanted; ++i) {
        const std::uint64_t entry = offset + 2 + 12 * i;
        if (!data.holds(entry, 12)) break;
        const std::uint16_t tag = data.u16(entry, le).value_or(0);
        const std::uint16_t type = data.u16(entry + 2, le).value_or(0);
        const std::uint32_t value_count = data.u32(entry + 4, le).value_or(0);
        // 64 bits: a count near 2^32 times an 8-byte unit cannot wrap.
        const std::uint64_t length = std::uint64_t{value_count} * unit_size(type);
        // Values of up to four bytes sit in the entry itself. Two SHORTs take 4 bytes and are read
        // at entry + 8; three take 6, so the field there is an offset to them.
        const std::uint64_t at = length < 5 ? entry + 8 : data.u32(entry + 8, le).value_or(0);
        // A bad entry costs just itself; the next one is still read.
        if (value_count == 0 || !data.holds(at, length)) continue;
        entries[tag] = decode_value(data, type, value_count, at, length, le);
    }
    return entries;
}

std::optional<std::string> ifd_text(const IfdEntries& entries, std::uint16_t tag) {
    const auto found = entries.find(tag);
    if (found == entries.end()) return std::nullopt;
    return found->second.text;
}

// Numbers are filled for SHORT and LONG values, so a tag stored with another type gives none.
std::optional<std::uint32_t> ifd_first_number(const IfdEntries& entries, std::uint16_t tag) {
    const auto found = entries.find(tag);
    if (found == entries.end() || found->second.numbers.empty()) return std::nullopt;
    return found->second.numbers.front();
}

std::optional<double> gps_coordinate(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& rationals,
                                     const std::optional<std::string>& reference) {
    // Degrees, minutes and seconds, as three fractions. 48/1, 30/1 and 36/1 make 48 + 0.5 + 0.01 =
    // 48.51, and reference "S" turns it into -48.51. Without a reference the value stays positive.
    if (rationals.size() < 3) return std::nullopt;
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        if (rationals[i].second == 0) return std::nullopt;
        parts[i] = static_cast<double>(rationals[i].first) / static_cast<double>(rationals[i].second);
    }
    const double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    const bool negative = reference && reference->size() == 1 &&
                          ((*reference)[0] == 'S' || (*reference)[0] == 's' || (*reference)[0] == 'W' ||
                           (*reference)[0] == 'w');
    return negative ? -value : value;
}

ExtractedMetadata read_exif_metadata(std::string_view tiff) {
    ExtractedMetadata result;
    const core::ByteView data(tiff);
    // The size test comes first because the bytes are then indexed directly. "II" means
    // little-endian and "MM" big-endian; the number 42 must read correctly in that order.
    if (data.size() < 8 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) return result;
    const bool le = tiff[0] == 'I';
    if (data.u16(2, le).value_or(0) != 42) return result;

    // Sub-directories are followed from IFD0 only, one level deep: no chain of offsets can loop.
    const IfdEntries ifd0 = parse_tiff_ifd(tiff, data.u32(4, le).value_or(0), le);
    result.camera = camera_of(ifd0);
    result.orientation = ifd_first_number(ifd0, kTagOrientation);
    result.date_taken = ifd_text(ifd0, kTagDateTime);
    // The date from IFD0 is a fallback: the original capture time replaces it, or else the
    // digitized time. Orientation goes the other way, with IFD0 taking precedence.
    if (const auto exif_offset = ifd_first_number(ifd0, kTagExifIfd)) {
        const IfdEntries exif = parse_tiff_ifd(tiff, *exif_offset, le);
        if (auto taken = ifd_text(exif, kTagDateTimeOriginal))
            result.date_taken = std::move(taken);
        else if (auto digitized = ifd_text(exif, kTagDateTimeDigitized))
            result.date_taken = std::move(digitized);
        if (!result.orientation) result.orientation = ifd_first_number(exif, kTagOrientation);
    }
    if (const auto gps_offset = ifd_first_number(ifd0, kTagGpsIfd))
        result.gps = gps_of(parse_tiff_ifd(tiff, *gps_offset, le));
    return result;
}

// Walks the marker segments from the start of the JPEG until one carries the Exif prefix.
std::optional<std::string_view> find_exif_segment(std::string_view jpeg) {
    const core::ByteView data(jpeg);
    const std::uint64_t length = data.size();
    if (length < 6 || !data.has_text(0, "\xff\xd8")) return std::nullopt;
    std::uint64_t p = 2;
    while (true) {
        if (data.u8(p) != 0xFF) return std::nullopt;
        const auto marker = data.u8(p + 1);
        // At the end of the image or the start of scan data, the walk stops, as what follows is no
        // longer a plain run of header segments.
        if (!marker || *marker == 0xD9 || *marker == 0xDA) return std::nullopt;
        const auto declared = data.u16(p + 2, false);
        if (!declared) return std::nullopt;
        // The declared length counts its own two bytes. Raising it to at least 2 moves p forward
        // by four or more, so a zero length cannot stall the loop.
        const std::uint64_t end = p + 2 + std::max<std::uint64_t>(*declared, 2);
        if (*marker == 0xE1 && data.has_text(p + 4, std::string_view("Exif\0\0", 6))) {
            // Marker and length take 4 bytes and the prefix 6, hence p + 10. A segment that runs
            // past the buffer is cut at its end and still returned.
            const std::uint64_t stop = std::min(end, length);
            if (stop > p + 10)
                return jpeg.substr(static_cast<std::size_t>(p + 10), static_cast<std::size_t>(stop - p - 10));
        }
        if (end + 4 > length) return std::nullopt;
        p = end;
    }
}

}  // namespace tervane::metadata
