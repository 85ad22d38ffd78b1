// The serial gzip decoder, which notes access points on request. zlib reads and checks each
// member's header; its deflate data goes through ISA-L's inflate, several times faster, and is
// checked here against the member's trailer. A member ISA-L refuses is decoded again by zlib from
// its start, so that a damaged stream fails with zlib's own words at zlib's own place.
#include "tervane/archive/gzip_stream.hpp"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace tervane::archive {
namespace {

constexpr std::size_t kGzipReadSize = 64 * 1024;
// Decoded bytes are kept in our own buffer behind the window they need: a point's window is then
// at hand, and ISA-L writes straight into it (its small-output path is slower).
constexpr std::size_t kDecodeSize = 256 * 1024;
constexpr std::size_t kLeastRoom = kDecodeSize / 2;
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kRawDeflateBits = -15;
// inflate's data_type: at a block boundary.
constexpr int kAtBlockBoundary = 128;
// A member ends in the check and the length of its decoded bytes, four bytes each, low first.
constexpr std::size_t kTrailerSize = 8;
// ISA-L stops between blocks only where its input runs out inside a block header; while a point
// is due it is given its input in pieces this small, which end inside nearly every dynamic header.
constexpr std::uint32_t kPointSeekingInput = 32;

std::uint32_t little_endian_32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

core::TervaneError unexpected_end() { return gzip_invalid_data("unexpected end of the GZip stream"); }

}  // namespace

core::TervaneError gzip_invalid_data(std::string_view text) {
    return core::error_from_io(core::io_error_custom(core::IoCategory::invalid_data, text));
}

GzipFileIdentity gzip_identity_of(const struct stat& info) {
    return GzipFileIdentity{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                            nanoseconds(info.st_ctim)};
}

std::uint64_t widest_gzip_span(const GzipAccessMap& map) {
    std::uint64_t widest = 1;
    for (std::size_t i = 0; i < map.points.size(); ++i) {
        const std::uint64_t end = i + 1 < map.points.size() ? map.points[i + 1].decoded_offset : map.decoded_size;
        widest = std::max(widest, end - map.points[i].decoded_offset);
    }
    return widest;
}

struct GzipSource::Decoder {
    enum class Phase { header, data, zlib_data, trailer, finished };

    Decoder(core::UniqueFd file, std::uint64_t every)
        : fd(std::move(file)),
          input(kGzipReadSize),
          output(kGzipWindowSize + kDecodeSize),
          deflate(std::make_unique<inflate_state>()),
          spacing(every) {
        ready = inflateInit2(&header, kGzipWindowBits) == Z_OK;
        struct stat info{};
        if (spacing > 0 && ::fstat(fd.get(), &info) == 0) {
            map = std::make_unique<GzipAccessMap>();
            map->file = gzip_identity_of(info);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (ready) inflateEnd(&header);
    }

    bool noting() const { return map && !seen_member; }
    bool point_due() const {
        const auto& points = map->points;
        return points.empty() || member_out - points.back().decoded_offset >= spacing;
    }

    // The block about to start at bit `at` of the file, the decoded bytes before it just behind
    // out_end.
    void note_access_point(std::uint64_t at) {
        GzipAccessPoint point;
        point.compressed_offset = (at + 7) / 8;
        point.bits = static_cast<int>(point.compressed_offset * 8 - at);
        point.decoded_offset = member_out;
        point.crc = crc;
        const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(kGzipWindowSize, member_out));
        point.window.assign(output.begin() + static_cast<std::ptrdiff_t>(out_end - window),
                            output.begin() + static_cast<std::ptrdiff_t>(out_end));
        auto& points = map->points;
        points.push_back(std::move(point));
        if (points.size() <= kMaxGzipAccessPoints) return;
        // Every second point goes, the first always stays.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points.size(); i += 2) points[kept++] = std::move(points[i]);
        points.resize(kept);
        spacing *= 2;
    }

    std::size_t unread() const { return in_end - in_at; }

    // Reads more input after what is still unread; the count read, 0 at the file's end. Up to a
    // trailer's worth of bytes already used stays just before it: ISA-L may have taken them into
    // its bit buffer past the end of the deflate data.
    core::Result<std::size_t> fill() {
        const std::size_t behind = std::min(in_at, kTrailerSize);
        const std::size_t kept = behind + unread();
        if (kept > 0) std::memmove(input.data(), input.data() + in_at - behind, kept);
        input_offset += in_at - behind;
        in_at = behind;
        in_end = kept;
        while (true) {
            const ssize_t got = ::read(fd.get(), input.data() + kept, input.size() - kept);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::fail(core::error_from_errno(errno));
            in_end += static_cast<std::size_t>(got);
            return static_cast<std::size_t>(got);
        }
    }

    // Room for the next decode, the last window of bytes kept just before it.
    void make_room() {
        if (output.size() - out_end >= kLeastRoom) return;
        const std::size_t window = std::min(out_end, kGzipWindowSize);
        std::memmove(output.data(), output.data() + out_end - window, window);
        out_at = out_end = window;
    }

    // The bytes just decoded: counted, checked, handed out.
    void take_decoded(std::size_t count) {
        crc = libdeflate_crc32(crc, output.data() + out_end, count);
        out_end += count;
        member_out += count;
    }

    // A member's start needs its two magic bytes at hand; a further member must start with them,
    // and anything else trailing is ignored.
    core::Result<void> read_header() {
        if (!member_started) {
            if (unread() < 2) {
                TRY(const std::size_t got, fill());
                if (got == 0 && unread() == 0) {
                    phase = Phase::finished;
                    return {};
                }
                if (got > 0) return {};
            }
            if (unread() < 2 || input[in_at] != 0x1F || input[in_at + 1] != 0x8B) {
                if (seen_member) {
                    phase = Phase::finished;
                    return {};
                }
                return core::fail(gzip_invalid_data("not in gzip format"));
            }
            if (seen_member) map_whole = false;  // points reach only into the first member
            member_started = true;
        }
        if (unread() == 0) {
            TRY(const std::size_t got, fill());
            if (got == 0) return core::fail(unexpected_end());
        }
        // zlib stops at the first block boundary, just after the header; it decodes nothing.
        unsigned char none = 0;
        header.next_in = input.data() + in_at;
        header.avail_in = static_cast<uInt>(unread());
        header.next_out = &none;
        header.avail_out = 1;
        const int status = inflate(&header, Z_BLOCK);
        in_at = static_cast<std::size_t>(header.next_in - input.data());
        if (status != Z_OK && status != Z_BUF_ERROR)
            return core::fail(gzip_invalid_data(header.msg ? header.msg : "the GZip stream could not be decoded"));
        if (!(header.data_type & kAtBlockBoundary)) return {};
        // A header is whole bytes: the deflate data starts on a byte.
        data_offset = input_offset + in_at;
        if (noting() && point_due()) note_access_point(data_offset * 8);
        isal_inflate_init(deflate.get());
        phase = Phase::data;
        return {};
    }

    core::Result<void> read_data() {
        make_room();
        const bool seeking = noting() && point_due();
        inflate_state& state = *deflate;
        state.next_in = input.data() + in_at;
        state.avail_in = static_cast<std::uint32_t>(seeking ? std::min<std::size_t>(unread(), kPointSeekingInput)
                                                            : unread());
        state.next_out = output.data() + out_end;
        // Short of a due point, the decode stops where it falls due, so that the seeking starts there.
        std::size_t room = output.size() - out_end;
        if (noting() && !seeking)
            room = static_cast<std::size_t>(
                std::min<std::uint64_t>(room, map->points.back().decoded_offset + spacing - member_out));
        state.avail_out = static_cast<std::uint32_t>(room);
        const auto before_bits = state.read_in_length;
        const auto before_block = state.block_state;
        const int status = isal_inflate(&state);
        const std::size_t consumed = static_cast<std::size_t>(state.next_in - (input.data() + in_at));
        const std::size_t produced = room - state.avail_out;
        if (status < 0) return decode_again_by_zlib();
        in_at += consumed;
        take_decoded(produced);
        const bool flushed = state.tmp_out_valid == state.tmp_out_processed;
        if (state.block_state == ISAL_BLOCK_FINISH || (state.block_state == ISAL_BLOCK_INPUT_DONE && flushed)) {
            // Whole bytes still in ISA-L's bit buffer lie past the deflate data: the trailer's.
            in_at -= static_cast<std::size_t>(state.read_in_length) / 8;
            phase = Phase::trailer;
            return {};
        }
        const bool between_blocks = state.block_state == ISAL_BLOCK_NEW_HDR || state.block_state == ISAL_BLOCK_HDR;
        if (seeking && between_blocks && flushed && state.write_overflow_len == 0 && state.copy_overflow_length == 0)
            note_access_point(8 * (input_offset + in_at - static_cast<std::uint64_t>(state.tmp_in_size)) -
                              static_cast<std::uint64_t>(state.read_in_length));
        const bool moved = consumed > 0 || produced > 0 || state.read_in_length != before_bits ||
                           state.block_state != before_block;
        if (moved) return {};
        TRY(const std::size_t got, fill());
        if (got == 0) return core::fail(unexpected_end());
        return {};
    }

    // The member from its first deflate byte through zlib, the bytes already handed out passed over.
    core::Result<void> decode_again_by_zlib() {
        if (inflateReset2(&header, kRawDeflateBits) != Z_OK)
            return core::fail(core::ErrorCode::Internal, "The GZip decoder could not be created.");
        if (::lseek(fd.get(), static_cast<off_t>(data_offset), SEEK_SET) < 0)
            return core::fail(core::error_from_errno(errno));
        input_offset = data_offset;
        in_at = in_end = 0;
        passing = member_out;
        phase = Phase::zlib_data;
        return {};
    }

    core::Result<void> read_data_by_zlib() {
        make_room();
        if (unread() == 0) {
            TRY(const std::size_t got, fill());
            static_cast<void>(got);  // none at the end: zlib then asks for more, and that fails below
        }
        header.next_in = input.data() + in_at;
        header.avail_in = static_cast<uInt>(unread());
        header.next_out = output.data() + out_end;
        header.avail_out = static_cast<uInt>(output.size() - out_end);
        const int status = inflate(&header, Z_NO_FLUSH);
        const std::size_t consumed = static_cast<std::size_t>(header.next_in - (input.data() + in_at));
        std::size_t produced = output.size() - out_end - header.avail_out;
        in_at += consumed;
        // What ISA-L gave before it stopped is not given twice.
        const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(passing, produced));
        if (passed > 0) {
            std::memmove(output.data() + out_end, output.data() + out_end + passed, produced - passed);
            produced -= passed;
            passing -= passed;
        }
        take_decoded(produced);
        if (status == Z_STREAM_END) {
            if (passing > 0) return core::fail(gzip_invalid_data("the GZip stream could not be decoded"));
            phase = Phase::trailer;
            return {};
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            return core::fail(gzip_invalid_data(header.msg ? header.msg : "the GZip stream could not be decoded"));
        if (consumed == 0 && produced == 0 && passed == 0 && unread() == 0) return core::fail(unexpected_end());
        return {};
    }

    core::Result<void> read_trailer() {
        while (unread() < kTrailerSize) {
            TRY(const std::size_t got, fill());
            if (got == 0) return core::fail(unexpected_end());
        }
        const unsigned char* trailer = input.data() + in_at;
        in_at += kTrailerSize;
        if (little_endian_32(trailer) != crc) return core::fail(gzip_invalid_data("incorrect data check"));
        if (little_endian_32(trailer + 4) != static_cast<std::uint32_t>(member_out))
            return core::fail(gzip_invalid_data("incorrect length check"));
        if (noting()) {
            map->decoded_size = member_out;
            map->crc = crc;
            map_whole = true;
        }
        member_started = false;
        seen_member = true;
        crc = 0;
        member_out = 0;
        if (inflateReset2(&header, kGzipWindowBits) != Z_OK)
            return core::fail(core::ErrorCode::Internal, "The GZip decoder could not be created.");
        phase = Phase::header;
        return {};
    }

    core::Result<std::string_view> read_view(std::size_t size) {
        if (!ready) return core::fail(core::ErrorCode::Internal, "The GZip decoder could not be created.");
        while (out_at == out_end && phase != Phase::finished) {
            if (failure) return core::fail(*failure);
            core::Result<void> step;
            switch (phase) {
                case Phase::header: step = read_header(); break;
                case Phase::data: step = read_data(); break;
                case Phase::zlib_data: step = read_data_by_zlib(); break;
                case Phase::trailer: step = read_trailer(); break;
                case Phase::finished: break;
            }
            // The bytes decoded before the failure go out first, as gunzip writes them.
            if (!step) failure = step.error();
        }
        const std::size_t count = std::min(size, out_end - out_at);
        const std::string_view chunk(reinterpret_cast<const char*>(output.data() + out_at), count);
        out_at += count;
        return chunk;
    }

    core::UniqueFd fd;
    std::vector<unsigned char> input;
    std::size_t in_at = 0;  // the unread input is [in_at, in_end)
    std::size_t in_end = 0;
    std::uint64_t input_offset = 0;  // of input[0] in the file
    std::vector<unsigned char> output;
    std::size_t out_at = 0;  // the decoded bytes not yet handed out are [out_at, out_end)
    std::size_t out_end = 0;
    z_stream header{};
    std::unique_ptr<inflate_state> deflate;
    Phase phase = Phase::header;
    bool ready = false;
    bool member_started = false;
    bool seen_member = false;
    std::uint64_t data_offset = 0;  // the member's first deflate byte in the file
    std::uint64_t member_out = 0;   // the member's bytes decoded so far
    std::uint64_t passing = 0;      // zlib's bytes still to pass over after ISA-L stopped
    std::uint32_t crc = 0;          // of the member's data decoded so far
    std::uint64_t spacing;
    std::unique_ptr<GzipAccessMap> map;
    bool map_whole = false;
    std::optional<core::TervaneError> failure;  // met after the bytes still to hand out
};

GzipSource::GzipSource(core::UniqueFd fd, std::uint64_t spacing)
    : decoder_(std::make_unique<Decoder>(std::move(fd), spacing)) {}

GzipSource::~GzipSource() = default;

core::Result<std::size_t> GzipSource::read(char* into, std::size_t size) {
    TRY(const std::string_view chunk, decoder_->read_view(size));
    std::copy_n(chunk.data(), chunk.size(), into);
    return chunk.size();
}

core::Result<std::string_view> GzipSource::read_view(std::span<char> scratch) {
    return decoder_->read_view(scratch.size());
}

std::shared_ptr<const GzipAccessMap> GzipSource::access_map() const {
    const auto& map = decoder_->map;
    if (!decoder_->map_whole || map->points.size() < 2 || widest_gzip_span(*map) > kMaxGzipSpan) return nullptr;
    return std::make_shared<const GzipAccessMap>(*map);
}

}  // namespace tervane::archive
