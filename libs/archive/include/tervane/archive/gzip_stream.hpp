#pragma once
// Gzip streams decoded for the GZ and TAR.GZ readers. The first decode of a TAR.GZ can note
// access points (where a deflate block starts, with the 32 KiB window before it); a later read of
// the same unchanged file then decodes the spans between them on several threads at once.

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::archive {

inline constexpr std::size_t kGzipWindowSize = 32 * 1024;
// The first spacing between access points, in decoded bytes, and the most points kept: past it
// every second point goes and the spacing doubles, so a huge archive holds at most 4 MiB of them.
inline constexpr std::uint64_t kGzipAccessSpacing = 8ULL << 20;
inline constexpr std::size_t kMaxGzipAccessPoints = 128;
// Spans are decoded whole into memory, so points further apart than this are not handed over,
// and no more than this many bytes of spans are decoded ahead.
inline constexpr std::uint64_t kMaxGzipSpan = 32ULL << 20;
inline constexpr std::uint64_t kGzipDecodedAhead = 64ULL << 20;

struct GzipAccessPoint {
    std::uint64_t compressed_offset = 0;  // the first whole byte of the block
    int bits = 0;                         // bits of the byte before it that belong to the block
    std::uint64_t decoded_offset = 0;
    std::uint32_t crc = 0;              // the check of the decoded bytes before the point
    std::vector<unsigned char> window;  // up to 32 KiB decoded just before the point
};

// Which file the points were taken from: a file changed since (its change time moves with any
// write) is read serially again.
struct GzipFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const GzipFileIdentity&) const = default;
};

// A decoding failure as the readers report it.
core::TervaneError gzip_invalid_data(std::string_view text);

GzipFileIdentity gzip_identity_of(const struct stat& info);

struct GzipAccessMap {
    GzipFileIdentity file;
    std::vector<GzipAccessPoint> points;  // the first at decoded offset 0
    std::uint64_t decoded_size = 0;
    std::uint32_t crc = 0;  // the stream's own check, verified when it was noted
};

// The most decoded bytes between two points, or after the last.
std::uint64_t widest_gzip_span(const GzipAccessMap& map);

// One or more gzip members, as gunzip gives them. With `spacing`, the first member's access
// points are noted; `access_map` hands them over once the stream was read to its end as a single
// member with at least two points, none further apart than kMaxGzipSpan.
class GzipSource final : public ByteSource {
public:
    explicit GzipSource(core::UniqueFd fd, std::uint64_t spacing = 0);
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;
    ~GzipSource() override;

    core::Result<std::size_t> read(char* into, std::size_t size) override;
    // The decoder's own buffer: the TAR layer reads the stream without a copy on the way.
    core::Result<std::string_view> read_view(std::span<char> scratch) override;
    std::shared_ptr<const GzipAccessMap> access_map() const;

private:
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
};

// The decoded stream of the file `map` was noted from, from decoded offset `from` on, its spans
// decoded ahead on worker threads; each span's check, joined to the one noted at its point, must
// give the next point's (the stream's own after the last) before any of its bytes are handed out.
std::unique_ptr<ByteSource> parallel_gzip_source(core::UniqueFd fd, std::shared_ptr<const GzipAccessMap> map,
                                                 std::uint64_t from = 0);

// Where a read of the decoded stream that must begin at `offset` starts decoding: the last access
// point at or before it.
std::uint64_t gzip_restart_offset(const GzipAccessMap& map, std::uint64_t offset);

}  // namespace tervane::archive
