// A GZ file's one entry: the decoded stream (every member, as gunzip gives), its real length held
// to the index's size and expansion limits because the stored length is only modulo 2^32.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {
namespace {

constexpr std::size_t kGzipReadSize = 64 * 1024;
constexpr int kGzipWindowBits = 15 + 16;

core::TervaneError invalid_data(std::string_view text) {
    return core::error_from_io(core::io_error_custom(core::IoCategory::invalid_data, text));
}

class GzipSource final : public ByteSource {
public:
    explicit GzipSource(core::UniqueFd fd) : fd_(std::move(fd)), input_(kGzipReadSize) {
        ready_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK;
    }
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;
    ~GzipSource() override {
        if (ready_) inflateEnd(&stream_);
    }

    core::Result<std::size_t> read(char* into, std::size_t size) override {
        if (!ready_) return core::fail(core::ErrorCode::Internal, "The GZip decoder could not be created.");
        stream_.next_out = reinterpret_cast<Bytef*>(into);
        stream_.avail_out = static_cast<uInt>(size);
        while (stream_.avail_out == size && !finished_) {
            // A member's start needs its two magic bytes at hand.
            if (stream_.avail_in == 0 || (!member_started_ && stream_.avail_in < 2)) {
                TRY(const std::size_t got, fill());
                if (got == 0 && stream_.avail_in == 0) {
                    if (member_started_) return core::fail(invalid_data("unexpected end of the GZip stream"));
                    finished_ = true;
                    break;
                }
            }
            // A further member must start with the gzip magic; anything else trailing is ignored.
            if (!member_started_ &&
                (stream_.avail_in < 2 || stream_.next_in[0] != 0x1F || stream_.next_in[1] != 0x8B)) {
                if (seen_member_) {
                    finished_ = true;
                    break;
                }
                return core::fail(invalid_data("not in gzip format"));
            }
            member_started_ = true;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                member_started_ = false;
                seen_member_ = true;
                inflateReset(&stream_);
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                return core::fail(invalid_data(stream_.msg ? stream_.msg : "the GZip stream could not be decoded"));
            }
        }
        return size - stream_.avail_out;
    }

private:
    // Reads more input after what is still unread; the count read, 0 at the file's end.
    core::Result<std::size_t> fill() {
        const std::size_t kept = stream_.avail_in;
        if (kept > 0) std::memmove(input_.data(), stream_.next_in, kept);
        while (true) {
            const ssize_t got = ::read(fd_.get(), input_.data() + kept, input_.size() - kept);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::fail(core::error_from_errno(errno));
            stream_.next_in = input_.data();
            stream_.avail_in = static_cast<uInt>(kept + static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
    }

    core::UniqueFd fd_;
    std::vector<Bytef> input_;
    z_stream stream_{};
    bool ready_ = false;
    bool member_started_ = false;
    bool seen_member_ = false;
    bool finished_ = false;
};

}  // namespace

core::Result<std::uint64_t> extract_gz_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                             const ExtractRequest& request) {
    TRY(auto fd, core::open_regular_file(index.archive_path, O_RDONLY));
    GzipSource source(std::move(fd));
    ExpansionGuard guarded(source, row.name, row.packed_size.value_or(0));
    auto copied = copy_with_progress(guarded, request.sink, request.progress, request.check);
    if (!copied && copied.error().code == core::ErrorCode::InvalidInput) {
        auto error = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "The GZip file appears to be damaged.");
        error.detail = copied.error().detail.value_or("The GZip stream could not be decoded.");
        return core::fail(std::move(error));
    }
    return copied;
}

}  // namespace tervane::archive
