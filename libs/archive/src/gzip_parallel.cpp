// The spans between access points decoded on worker threads (through ISA-L; through zlib again
// where that fails, for its words), a few ahead of the reader, and handed out in order. Each span must decode to
// exactly its length, and its check joined to the one noted at its point must equal the next point's (the stream's own
// after the last), or the read fails before the span's bytes go out.
#include "tervane/archive/gzip_stream.hpp"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace tervane::archive {
namespace {

constexpr int kRawDeflateBits = -15;

struct Span {
    std::vector<char> bytes;
    std::uint32_t crc = 0;
    std::string error;
};

bool read_at(int fd, unsigned char* into, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Where the span of point `at` lies: its decoded bytes, and the compressed bytes that hold it.
struct SpanBounds {
    std::uint64_t from = 0;  // a block that starts inside a byte needs that byte
    std::uint64_t to = 0;    // the next block's first byte may hold this span's last bits
    std::uint64_t decoded = 0;
    bool last = false;
};

std::optional<SpanBounds> bounds_of(const GzipAccessMap& map, std::size_t at) {
    const GzipAccessPoint& point = map.points[at];
    SpanBounds bounds;
    bounds.last = at + 1 == map.points.size();
    const std::uint64_t end_decoded = bounds.last ? map.decoded_size : map.points[at + 1].decoded_offset;
    bounds.from = point.compressed_offset - (point.bits > 0 ? 1 : 0);
    bounds.to = bounds.last ? static_cast<std::uint64_t>(map.file.size)
                            : std::min<std::uint64_t>(map.points[at + 1].compressed_offset + 1,
                                                      static_cast<std::uint64_t>(map.file.size));
    if (bounds.to <= bounds.from || end_decoded < point.decoded_offset) return std::nullopt;
    bounds.decoded = end_decoded - point.decoded_offset;
    return bounds;
}

// The span through zlib, whose words name what is wrong with a damaged one.
void decode_by_zlib(const GzipAccessPoint& point, const SpanBounds& bounds, std::vector<unsigned char>& input,
                    Span& span) {
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateBits) != Z_OK) {
        span.error = "The GZip decoder could not be created.";
        return;
    }
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    int status = Z_OK;
    if (point.bits > 0) {
        status = inflatePrime(&stream, point.bits, input[0] >> (8 - point.bits));
        ++stream.next_in;
        --stream.avail_in;
    }
    if (status == Z_OK && !point.window.empty())
        status = inflateSetDictionary(&stream, point.window.data(), static_cast<uInt>(point.window.size()));
    stream.next_out = reinterpret_cast<Bytef*>(span.bytes.data());
    stream.avail_out = static_cast<uInt>(span.bytes.size());
    while (status == Z_OK && stream.avail_out > 0) status = inflate(&stream, Z_NO_FLUSH);
    // The last span must end the stream exactly; any other stops at the next point.
    if (bounds.last && status == Z_OK && stream.avail_out == 0) {
        unsigned char probe = 0;
        stream.next_out = &probe;
        stream.avail_out = 1;
        status = inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0) status = Z_DATA_ERROR;
    }
    const bool whole = stream.avail_out == 0 || (bounds.last && status == Z_STREAM_END);
    if (!whole || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) ||
        (bounds.last && status != Z_STREAM_END))
        span.error = stream.msg ? stream.msg : "the GZip stream could not be decoded";
    inflateEnd(&stream);
}

// The span through ISA-L, several times faster; false where it does not decode to exactly the
// span (the stream's end with the last).
bool decode_by_isal(const GzipAccessPoint& point, const SpanBounds& bounds, std::vector<unsigned char>& input,
                    Span& span) {
    const auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->next_in = input.data();
    state->avail_in = static_cast<std::uint32_t>(input.size());
    if (point.bits > 0) {
        state->read_in = input[0] >> (8 - point.bits);
        state->read_in_length = point.bits;
        ++state->next_in;
        --state->avail_in;
    }
    if (!point.window.empty() &&
        isal_inflate_set_dict(state.get(), const_cast<unsigned char*>(point.window.data()),
                              static_cast<std::uint32_t>(point.window.size())) != ISAL_DECOMP_OK)
        return false;
    // One byte more than the last span holds: a stream that goes on past it is caught.
    unsigned char probe = 0;
    state->next_out = reinterpret_cast<std::uint8_t*>(span.bytes.data());
    state->avail_out = static_cast<std::uint32_t>(span.bytes.size());
    if (isal_inflate(state.get()) < 0 || state->avail_out != 0) return false;
    if (!bounds.last) return true;
    state->next_out = &probe;
    state->avail_out = 1;
    return isal_inflate(state.get()) >= 0 && state->avail_out == 1 &&
           (state->block_state == ISAL_BLOCK_FINISH || state->block_state == ISAL_BLOCK_INPUT_DONE);
}

// The decoded bytes from point `at` to the next point, or to the stream's end after the last.
Span decode_span(int fd, const GzipAccessMap& map, std::size_t at) {
    Span span;
    const auto bounds = bounds_of(map, at);
    if (!bounds) {
        span.error = "the GZip access points do not fit the file";
        return span;
    }
    std::vector<unsigned char> input(bounds->to - bounds->from);
    if (!read_at(fd, input.data(), input.size(), bounds->from)) {
        span.error = "the GZip file could not be read";
        return span;
    }
    span.bytes.resize(bounds->decoded);
    if (!decode_by_isal(map.points[at], *bounds, input, span)) decode_by_zlib(map.points[at], *bounds, input, span);
    if (span.error.empty()) span.crc = libdeflate_crc32(0, span.bytes.data(), span.bytes.size());
    return span;
}

// The point a read from decoded offset `from` starts at.
std::size_t point_before(const GzipAccessMap& map, std::uint64_t from) {
    const auto after = std::ranges::upper_bound(map.points, from, {}, &GzipAccessPoint::decoded_offset);
    return after == map.points.begin() ? 0 : static_cast<std::size_t>(after - map.points.begin()) - 1;
}

class ParallelGzipSource final : public ByteSource {
public:
    ParallelGzipSource(core::UniqueFd fd, std::shared_ptr<const GzipAccessMap> map, std::uint64_t from)
        : fd_(std::move(fd)),
          map_(std::move(map)),
          ahead_(std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency() / 2,
                                                               kGzipDecodedAhead / widest_gzip_span(*map_)),
                                         1, 4)),
          launched_(point_before(*map_, from)),
          next_(launched_),
          skip_(from - map_->points[launched_].decoded_offset),
          crc_(map_->points[launched_].crc) {}
    ParallelGzipSource(const ParallelGzipSource&) = delete;
    ParallelGzipSource& operator=(const ParallelGzipSource&) = delete;
    // Spans still decoding are waited for: each is a few megabytes of work.
    ~ParallelGzipSource() override = default;

    core::Result<std::size_t> read(char* into, std::size_t size) override {
        TRY(const std::string_view chunk, read_view(std::span<char>(into, size)));
        std::copy_n(chunk.data(), chunk.size(), into);
        return chunk.size();
    }

    // The span's own bytes: a TAR member streamed out of it is never copied on the way.
    core::Result<std::string_view> read_view(std::span<char> scratch) override {
        while (offset_ == current_.bytes.size()) {
            if (next_ == map_->points.size()) return std::string_view();
            TRY_VOID(take_next());
            // The bytes before the offset the read was asked to start at.
            const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, current_.bytes.size()));
            offset_ = passed;
            skip_ -= passed;
        }
        const std::size_t count = std::min(scratch.size(), current_.bytes.size() - offset_);
        const std::string_view chunk(current_.bytes.data() + offset_, count);
        offset_ += count;
        return chunk;
    }

private:
    core::Result<void> take_next() {
        while (pending_.size() < ahead_ && launched_ < map_->points.size()) {
            const std::size_t at = launched_++;
            pending_.push_back(
                std::async(std::launch::async, [this, at] { return decode_span(fd_.get(), *map_, at); }));
        }
        current_ = pending_.front().get();
        pending_.pop_front();
        offset_ = 0;
        ++next_;
        if (!current_.error.empty()) return core::fail(gzip_invalid_data(current_.error));
        // Checked before any of the span's bytes go out.
        const auto joined = static_cast<std::uint32_t>(
            crc32_combine(crc_, current_.crc, static_cast<z_off_t>(current_.bytes.size())));
        if (joined != (next_ == map_->points.size() ? map_->crc : map_->points[next_].crc)) {
            current_ = Span{};
            return core::fail(gzip_invalid_data("incorrect data check"));
        }
        crc_ = joined;
        return {};
    }

    core::UniqueFd fd_;
    std::shared_ptr<const GzipAccessMap> map_;
    std::size_t ahead_;
    std::deque<std::future<Span>> pending_;
    std::size_t launched_;
    std::size_t next_;
    std::uint64_t skip_;
    Span current_;
    std::size_t offset_ = 0;
    std::uint32_t crc_;
};

}  // namespace

std::unique_ptr<ByteSource> parallel_gzip_source(core::UniqueFd fd, std::shared_ptr<const GzipAccessMap> map,
                                                 std::uint64_t from) {
    return std::make_unique<ParallelGzipSource>(std::move(fd), std::move(map), from);
}

std::uint64_t gzip_restart_offset(const GzipAccessMap& map, std::uint64_t offset) {
    return map.points.empty() ? 0 : map.points[point_before(map, offset)].decoded_offset;
}

}  // namespace tervane::archive
