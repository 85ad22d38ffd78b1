#pragma once
// Audio, video, PDF and office bytes the tests build: integers in either byte order, RIFF
// chunks, ID3 frames, FLAC blocks, ISO media boxes, a PDF with its cross-reference table and a
// ZIP writer that can also lie about an entry's size.

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::metadata::testing {

std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);
std::string be16(std::uint16_t v);
std::string be24(std::uint32_t v);
std::string be32(std::uint32_t v);
std::string be64(std::uint64_t v);
// Seven bits per byte, most significant first.
std::string syncsafe32(std::uint32_t v);

// RIFF/WAVE: "fmt " with the given values, then `chunks` (each from riff_chunk) in order.
std::string riff_chunk(const std::string& id, const std::string& data);
std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t sample_rate, std::uint32_t byte_rate);
std::string wav_file(const std::vector<std::string>& chunks);

// FLAC: "fLaC", then STREAMINFO, then a Vorbis comment block (the last) when comments are given.
std::string flac_file(std::uint32_t sample_rate, unsigned channels, unsigned bits, std::uint64_t total_samples,
                      const std::vector<std::string>& comments = {});

// ID3v2 of `version` (2, 3 or 4) holding the frames (each from id3_frame of the same version).
std::string id3v2_tag(std::uint8_t version, const std::string& frames, std::uint32_t padding = 0);
std::string id3_frame(std::uint8_t version, const std::string& id, const std::string& data);
// An ID3v1 block: "TAG", then 30-byte title, artist and album fields.
std::string id3v1_block(const std::string& title, const std::string& artist, const std::string& album);
// An MPEG-1 Layer III frame header at 128 kbps, 44100 Hz.
std::string mp3_frame_128k();

// ISO media: a box of `type` around `payload`.
std::string box(const std::string& type, const std::string& payload);
std::string ftyp(const std::string& major_brand);
std::string mvhd_v0(std::uint32_t time_scale, std::uint32_t duration);
std::string mvhd_v1(std::uint32_t time_scale, std::uint64_t duration);
// Width and height in 16.16 fixed point.
std::string tkhd_v0(std::uint32_t width_fixed, std::uint32_t height_fixed);
std::string stsd(const std::string& sample_entry);
// moov > trak > mdia > minf > stbl > stsd and the tkhd of one track.
std::string track(const std::string& sample_entry, std::uint32_t width_fixed, std::uint32_t height_fixed);

// A PDF whose xref offsets are computed: `objects` are the bodies of objects 1..n, `trailer` the
// trailer dictionary's inside.
std::string pdf_file(const std::vector<std::string>& objects, const std::string& trailer);

struct ZipEntryFixture {
    std::string name;
    std::string content;
    bool deflate = true;
    // When set, the headers claim this uncompressed size instead of the real one.
    std::uint32_t claimed_size = 0;
};
std::string zip_file(const std::vector<ZipEntryFixture>& entries);

}  // namespace tervane::metadata::testing
