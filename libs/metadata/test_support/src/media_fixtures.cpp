/*
 * Builds small WAV, FLAC, MP3, MP4, PDF and ZIP files as byte strings, so tests can state field
 * values instead of shipping sample files. The integer helpers at the bottom of the stack fix
 * width and byte order, container helpers such as riff_chunk and box put a length in front of a
 * payload, and the file builders join those pieces. Composition runs from the inside out, because
 * a length or offset can be written once the bytes it describes exist. Nothing is shared between
 * calls. Sizes are cast down to the field width without a check, so inputs must fit the format's
 * fields.
 */
#include "tervane/metadata/testing/media_fixtures.hpp"

#include <zlib.h>

#include <stdexcept>

namespace tervane::metadata::testing {

namespace {

// Byte i of the value goes to index i for little endian and to width - 1 - i for big endian. With
// v = 0x1234 and width 2 that gives 34 12 or 12 34. Bits above the width are dropped, so be24
// keeps the low 24 bits of its argument.
std::string bytes_of(std::uint64_t v, unsigned width, bool little) {
    std::string out(width, '\0');
    for (unsigned i = 0; i < width; ++i) out[little ? i : width - 1 - i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// Negative window bits (-15) ask zlib for a bare deflate stream with no zlib header or checksum,
// which is the form a ZIP entry stores.
std::string raw_deflate(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound is the worst case for this stream's settings, so the single Z_FINISH call below
    // has room to reach Z_STREAM_END; the string is cut to total_out afterwards.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string le16(std::uint16_t v) { return bytes_of(v, 2, true); }
std::string le32(std::uint32_t v) { return bytes_of(v, 4, true); }
std::string be16(std::uint16_t v) { return bytes_of(v, 2, false); }
std::string be24(std::uint32_t v) { return bytes_of(v, 3, false); }
std::string be32(std::uint32_t v) { return bytes_of(v, 4, false); }
std::string be64(std::uint64_t v) { return bytes_of(v, 8, false); }

// Spreads the value over four bytes of seven bits, leaving the top bit of each clear so that a
// size can't look like an MPEG sync pattern. 257 becomes 00 00 02 01. Bits from 28 upwards are
// lost.
std::string syncsafe32(std::uint32_t v) {
    return std::string{static_cast<char>((v >> 21) & 0x7f), static_cast<char>((v >> 14) & 0x7f),
                       static_cast<char>((v >> 7) & 0x7f), static_cast<char>(v & 0x7f)};
}

// The size field counts the data without the pad byte that keeps the next chunk on an even offset.
// "Album" gets size 5 but takes 8 + 5 + 1 = 14 bytes.
std::string riff_chunk(const std::string& id, const std::string& data) {
    std::string out = id + le32(static_cast<std::uint32_t>(data.size())) + data;
    if (data.size() % 2) out.push_back('\0');
    return out;
}

// The last two fields, block alignment and bits per sample, stay 4 and 16 whatever the channel
// count. Tests steer the duration through byte_rate.
std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t sample_rate, std::uint32_t byte_rate) {
    return riff_chunk("fmt ", le16(tag) + le16(channels) + le32(sample_rate) + le32(byte_rate) + le16(4) + le16(16));
}

std::string wav_file(const std::vector<std::string>& chunks) {
    std::string body = "WAVE";
    for (const auto& chunk : chunks) body += chunk;
    // The RIFF size covers "WAVE" and the chunks, but not the eight bytes of "RIFF" and the size
    // itself.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string flac_file(std::uint32_t sample_rate, unsigned channels, unsigned bits, std::uint64_t total_samples,
                      const std::vector<std::string>& comments) {
    std::string info(34, '\0');
    info[0] = 0x10;  // minimum block size 4096
    info[2] = 0x10;
    // From here the fields are packed without byte alignment: 20 bits of sample rate, 3 of
    // channels - 1, 5 of bits - 1, then 36 of sample count. For 44100 Hz (0xAC44), 2 channels and
    // 16 bits, bytes 10 to 13 are 0A C4 42 F0. Channels and bits must be at least 1, since both
    // are stored minus one.
    info[10] = static_cast<char>(sample_rate >> 12);
    info[11] = static_cast<char>(sample_rate >> 4);
    info[12] = static_cast<char>(((sample_rate & 0x0f) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4));
    info[13] = static_cast<char>((((bits - 1) & 0x0f) << 4) | ((total_samples >> 32) & 0x0f));
    info[14] = static_cast<char>(total_samples >> 24);
    info[15] = static_cast<char>(total_samples >> 16);
    info[16] = static_cast<char>(total_samples >> 8);
    info[17] = static_cast<char>(total_samples);
    const bool last_is_info = comments.empty();
    std::string out = "fLaC";
    // The top bit of a block header marks the last metadata block, so STREAMINFO (type 0) carries
    // it just when no comment block follows. The comment block below is type 4 with that bit set,
    // hence 0x84.
    out += static_cast<char>(last_is_info ? 0x80 : 0x00);
    out += be24(34) + info;
    if (!last_is_info) {
        // Lengths inside the comment block are little endian, while the block header around it is
        // big endian. The 6 is the length of the vendor string "tester".
        std::string block = le32(6) + "tester" + le32(static_cast<std::uint32_t>(comments.size()));
        for (const auto& c : comments) block += le32(static_cast<std::uint32_t>(c.size())) + c;
        out += static_cast<char>(0x84);
        out += be24(static_cast<std::uint32_t>(block.size())) + block;
    }
    return out;
}

// Version 2 has a 24-bit size and no flags. Version 4 writes the size syncsafe and version 3 as a
// plain 32-bit number, both followed by two zero flag bytes. The caller supplies an id of the
// right length, three characters for version 2 and four otherwise.
std::string id3_frame(std::uint8_t version, const std::string& id, const std::string& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    if (version == 2) return id + be24(size) + data;
    return id + (version == 4 ? syncsafe32(size) : be32(size)) + std::string(2, '\0') + data;
}

// The syncsafe size counts frames and padding but not the ten header bytes, so a reader finds the
// audio at 10 + size.
std::string id3v2_tag(std::uint8_t version, const std::string& frames, std::uint32_t padding) {
    const auto size = static_cast<std::uint32_t>(frames.size() + padding);
    return std::string("ID3") + static_cast<char>(version) + '\0' + '\0' + syncsafe32(size) + frames +
           std::string(padding, '\0');
}

// Text over 30 bytes is cut and shorter text is filled with NULs. The three fields end at byte 93,
// and the resize zeroes the rest of the fixed 128-byte block.
std::string id3v1_block(const std::string& title, const std::string& artist, const std::string& album) {
    const auto field = [](std::string text) {
        text.resize(30, '\0');
        return text;
    };
    std::string out = "TAG" + field(title) + field(artist) + field(album);
    out.resize(128, '\0');
    return out;
}

// 144 * 128000 / 44100 rounds down to 417 bytes, which is the 4-byte header plus 413 zeros.
std::string mp3_frame_128k() { return std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0'); }

// The size includes its own four bytes and the type, so an empty payload gives 8.
std::string box(const std::string& type, const std::string& payload) {
    return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}

std::string ftyp(const std::string& major_brand) { return box("ftyp", major_brand + be32(0) + "isom"); }

// Time scale sits at payload offset 12 and duration at 16, after version, flags and two 32-bit
// dates. The resize fills the remaining fields with zeros.
std::string mvhd_v0(std::uint32_t time_scale, std::uint32_t duration) {
    std::string payload = std::string(4, '\0') + be32(0) + be32(0) + be32(time_scale) + be32(duration);
    payload.resize(100, '\0');
    return box("mvhd", payload);
}

std::string mvhd_v1(std::uint32_t time_scale, std::uint64_t duration) {
    // The explicit length 4 keeps the NULs after the version byte. With 64-bit dates the time
    // scale moves to offset 20 and the 64-bit duration to 24.
    std::string payload = std::string("\x01\0\0\0", 4) + be64(0) + be64(0) + be32(time_scale) + be64(duration);
    payload.resize(112, '\0');
    return box("mvhd", payload);
}

// Width and height are the last eight bytes of the payload and are 16.16 fixed point, so 1920
// pixels is passed as 1920 << 16.
std::string tkhd_v0(std::uint32_t width_fixed, std::uint32_t height_fixed) {
    std::string payload(76, '\0');
    payload += be32(width_fixed) + be32(height_fixed);
    return box("tkhd", payload);
}

std::string stsd(const std::string& sample_entry) {
    // The entry size 16 counts itself, a four-character sample_entry and eight zero bytes; a
    // longer name would make it wrong.
    return box("stsd", std::string(4, '\0') + be32(1) + be32(16) + sample_entry + std::string(8, '\0'));
}

std::string track(const std::string& sample_entry, std::uint32_t width_fixed, std::uint32_t height_fixed) {
    return box("trak", tkhd_v0(width_fixed, height_fixed) + box("mdia", box("minf", box("stbl", stsd(sample_entry)))));
}

std::string pdf_file(const std::vector<std::string>& objects, const std::string& trailer) {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object number.
        // The header is 15 bytes, which makes the first table entry 0000000015.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto offset : offsets) {
        std::string digits = std::to_string(offset);
        // Ten digits plus this ten-character tail make the 20-byte entry that lets a reader index
        // the table by object number.
        out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string zip_file(const std::vector<ZipEntryFixture>& entries) {
    std::string out, directory;
    for (const auto& entry : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size())));
        const std::string data = entry.deflate ? raw_deflate(entry.content) : entry.content;
        // A nonzero claimed_size replaces the uncompressed size in both headers, while the CRC and
        // the data still describe the real content. Zero means the real size.
        const auto size = entry.claimed_size ? entry.claimed_size : static_cast<std::uint32_t>(entry.content.size());
        const std::uint16_t method = entry.deflate ? 8 : 0;
        // These 26 bytes are the same in the local header and the central directory, so both
        // agree. 0x21 is the DOS date 1 January 1980.
        const std::string common = le16(20) + le16(0) + le16(method) + le16(0) + le16(0x21) + le32(crc) +
                                   le32(static_cast<std::uint32_t>(data.size())) + le32(size) +
                                   le16(static_cast<std::uint16_t>(entry.name.size())) + le16(0);
        // Must be read before the local header is appended, as the directory entry points to its
        // signature.
        const auto offset = static_cast<std::uint32_t>(out.size());
        out += "PK\x03\x04";
        out += common;
        out += entry.name;
        out += data;
        directory += "PK\x01\x02";
        directory += le16(20);
        directory += common;
        directory += std::string(10, '\0');  // comment length, disk, attributes
        directory += le32(offset);
        directory += entry.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out += directory;
    out += "PK\x05\x06" + le16(0) + le16(0) + le16(static_cast<std::uint16_t>(entries.size())) +
           le16(static_cast<std::uint16_t>(entries.size())) + le32(static_cast<std::uint32_t>(directory.size())) +
           le32(directory_offset) + le16(0);
    return out;
}

}  // namespace tervane::metadata::testing
