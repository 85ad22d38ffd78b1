// The serial gzip decoder, which notes access points on request.
#include "tervane/archive/gzip_stream.hpp"

#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tervane::archive {
namespace {

constexpr std::size_t kGzipReadSize = 64 * 1024;
constexpr int kGzipWindowBits = 15 + 16;
// inflate's data_type: the bits used in the last byte, a block boundary, the last block seen.
constexpr int kUnusedBitsMask = 7;
constexpr int kAtBlockBoundary = 128;
constexpr int kLastBlock = 64;
// A member ends in the check and the length of its decoded bytes, four bytes each, low first.
constexpr std::size_t kTrailerSize = 8;

std::uint32_t little_endian_32(const Bytef* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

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
    Decoder(core::UniqueFd file, std::uint64_t every) : fd(std::move(file)), input(kGzipReadSize), spacing(every) {
        ready = inflateInit2(&stream, kGzipWindowBits) == Z_OK;
        struct stat info{};
        if (spacing > 0 && ::fstat(fd.get(), &info) == 0) {
            map = std::make_unique<GzipAccessMap>();
            map->file = gzip_identity_of(info);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (ready) inflateEnd(&stream);
    }

    bool point_due() const {
        const auto& points = map->points;
        return points.empty() || stream.total_out - points.back().decoded_offset >= spacing;
    }

    void note_access_point() {
        const int type = stream.data_type;
        if (!(type & kAtBlockBoundary) || (type & kLastBlock) || !point_due()) return;
        GzipAccessPoint point;
        point.compressed_offset = stream.total_in;
        point.bits = type & kUnusedBitsMask;
        point.decoded_offset = stream.total_out;
        point.crc = crc;
        point.window.resize(kGzipWindowSize);
        uInt length = 0;
        if (inflateGetDictionary(&stream, point.window.data(), &length) != Z_OK) length = 0;
        point.window.resize(length);
        auto& points = map->points;
        points.push_back(std::move(point));
        if (points.size() <= kMaxGzipAccessPoints) return;
        // Every second point goes, the first always stays.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < points.size(); i += 2) points[kept++] = std::move(points[i]);
        points.resize(kept);
        spacing *= 2;
    }

    // Reads more input after what is still unread; the count read, 0 at the file's end. The last
    // bytes already used stay just before it, so a member's trailer is always whole at hand.
    core::Result<std::size_t> fill() {
        const std::size_t used = stream.next_in ? static_cast<std::size_t>(stream.next_in - input.data()) : 0;
        const std::size_t behind = std::min(used, kTrailerSize);
        const std::size_t kept = behind + stream.avail_in;
        if (kept > 0) std::memmove(input.data(), stream.next_in - behind, kept);
        while (true) {
            const ssize_t got = ::read(fd.get(), input.data() + kept, input.size() - kept);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::fail(core::error_from_errno(errno));
            stream.next_in = input.data() + behind;
            stream.avail_in = static_cast<uInt>(kept - behind + static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
    }

    // zlib checks the member's header; its data is checked here with the faster CRC, so inflate
    // stops checking once the header is behind it (the first block boundary).
    void stop_checking_after_header() {
        if (header_checked || !(stream.data_type & kAtBlockBoundary)) return;
        header_checked = inflateValidate(&stream, 0) == Z_OK;
    }

    core::Result<void> check_trailer() const {
        if (!header_checked) return {};
        const Bytef* trailer = stream.next_in - kTrailerSize;
        if (little_endian_32(trailer) != crc) return core::fail(gzip_invalid_data("incorrect data check"));
        if (little_endian_32(trailer + 4) != static_cast<std::uint32_t>(stream.total_out))
            return core::fail(gzip_invalid_data("incorrect length check"));
        return {};
    }

    core::Result<std::size_t> read(char* into, std::size_t size) {
        if (!ready) return core::fail(core::ErrorCode::Internal, "The GZip decoder could not be created.");
        stream.next_out = reinterpret_cast<Bytef*>(into);
        stream.avail_out = static_cast<uInt>(size);
        while (stream.avail_out == size && !finished) {
            // A member's start needs its two magic bytes at hand.
            if (stream.avail_in == 0 || (!member_started && stream.avail_in < 2)) {
                TRY(const std::size_t got, fill());
                if (got == 0 && stream.avail_in == 0) {
                    if (member_started) return core::fail(gzip_invalid_data("unexpected end of the GZip stream"));
                    finished = true;
                    break;
                }
            }
            // A further member must start with the gzip magic; anything else trailing is ignored.
            if (!member_started && (stream.avail_in < 2 || stream.next_in[0] != 0x1F || stream.next_in[1] != 0x8B)) {
                if (seen_member) {
                    finished = true;
                    break;
                }
                return core::fail(gzip_invalid_data("not in gzip format"));
            }
            if (seen_member) map_whole = false;  // points reach only into the first member
            member_started = true;
            const bool noting = map && !seen_member;
            // Stopping at block boundaries is what lets a point be noted there; until the next
            // point is due the stream runs without stops.
            Bytef* const out = stream.next_out;
            const int status = inflate(&stream, !header_checked || (noting && point_due()) ? Z_BLOCK : Z_NO_FLUSH);
            if (header_checked) crc = libdeflate_crc32(crc, out, static_cast<std::size_t>(stream.next_out - out));
            if (status == Z_STREAM_END) {
                TRY_VOID(check_trailer());
                if (noting) {
                    map->decoded_size = stream.total_out;
                    map->crc = crc;
                    map_whole = true;
                }
                member_started = false;
                seen_member = true;
                inflateReset(&stream);
                inflateValidate(&stream, 1);
                header_checked = false;
                crc = 0;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                return core::fail(gzip_invalid_data(stream.msg ? stream.msg : "the GZip stream could not be decoded"));
            } else {
                stop_checking_after_header();
                if (noting) note_access_point();
            }
        }
        return size - stream.avail_out;
    }

    core::UniqueFd fd;
    std::vector<Bytef> input;
    z_stream stream{};
    bool ready = false;
    bool member_started = false;
    bool seen_member = false;
    bool finished = false;
    bool header_checked = false;  // and zlib no longer checks the data
    std::uint32_t crc = 0;        // of the member's data decoded so far
    std::uint64_t spacing;
    std::unique_ptr<GzipAccessMap> map;
    bool map_whole = false;
};

GzipSource::GzipSource(core::UniqueFd fd, std::uint64_t spacing)
    : decoder_(std::make_unique<Decoder>(std::move(fd), spacing)) {}

GzipSource::~GzipSource() = default;

core::Result<std::size_t> GzipSource::read(char* into, std::size_t size) { return decoder_->read(into, size); }

std::shared_ptr<const GzipAccessMap> GzipSource::access_map() const {
    const auto& map = decoder_->map;
    if (!decoder_->map_whole || map->points.size() < 2 || widest_gzip_span(*map) > kMaxGzipSpan) return nullptr;
    return std::make_shared<const GzipAccessMap>(*map);
}

}  // namespace tervane::archive
