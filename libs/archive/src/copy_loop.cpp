// The one copy loop of every extraction, and the sinks and guards around it.
#include <cerrno>
#include <limits>
#include <vector>

#include "extraction_guards.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::archive {

core::Expected<void, core::IoError> BoundedWriter::write_all(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > limit_)
        return core::unexpected(core::io_error_custom(core::IoCategory::invalid_data, "entry exceeds in-memory limit"));
    buffer_ += bytes;
    return {};
}

core::Expected<void, core::IoError> FdSink::write_all(std::string_view bytes) {
    if (!core::write_all(fd_, bytes)) return core::unexpected(core::io_error_from_errno(errno));
    return {};
}

core::Result<std::uint64_t> copy_with_progress(ByteSource& source, ByteSink& sink, const ExtractProgress& progress,
                                               const ExtractCheck& check) {
    // No check is a check that never fails.
    const auto checked = [&check]() -> core::Result<void> { return check ? check() : core::Result<void>{}; };
    // One buffer per thread: an extract job streams thousands of small entries in turn.
    thread_local std::vector<char> buffer(kCopyChunkSize);
    std::uint64_t total = 0;
    TRY_VOID(checked());
    while (true) {
        TRY(const std::string_view chunk, source.read_view(buffer));
        const std::size_t got = chunk.size();
        if (got == 0) {
            if (auto flushed = sink.flush(); !flushed) return core::fail(core::error_from_io(flushed.error()));
            return total;
        }
        if (auto written = sink.write_all(chunk); !written) return core::fail(core::error_from_io(written.error()));
        if (progress) progress(got);
        TRY_VOID(checked());
        total = got > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                        : total + got;
    }
}

core::TervaneError password_required_error(std::string_view entry_path) {
    auto error = core::new_tervane_error(
        core::ErrorCode::ArchiveEncrypted,
        "'" + std::string(entry_path) + "' is encrypted. Enter a password to continue.");
    error.detail = "password-required";
    return error;
}

core::TervaneError damaged_entry_error(std::string_view entry_path, std::string_view detail,
                                       const std::filesystem::path& archive_path) {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt,
                                         "The archive entry '" + std::string(entry_path) + "' is damaged.");
    error.detail = std::string(detail);
    return core::with_location(std::move(error), archive_path.native());
}

core::TervaneError wrong_password_error() {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveEncrypted, "The archive password is incorrect.");
    error.detail = "wrong-password";
    return error;
}

core::Result<std::size_t> DeclaredSizeGuard::read(char* into, std::size_t size) {
    TRY(const std::size_t got, inner_.read(into, size));
    TRY_VOID(count(got));
    return got;
}

core::Result<std::string_view> DeclaredSizeGuard::read_view(std::span<char> scratch) {
    TRY(const std::string_view got, inner_.read_view(scratch));
    TRY_VOID(count(got.size()));
    return got;
}

core::Result<void> DeclaredSizeGuard::count(std::size_t got) {
    seen_ += got;
    // Checked before the chunk reaches the sink: not one byte past the row goes out.
    if (seen_ > declared_)
        return core::fail(core::ErrorCode::ArchiveCorrupt, "The archive entry holds more data than its size.");
    return {};
}

core::Result<std::size_t> ExpansionGuard::read(char* into, std::size_t size) {
    TRY(const std::size_t got, inner_.read(into, size));
    seen_ += got;
    if (seen_ > kMaxEntrySize) {
        auto error = core::new_tervane_error(core::ErrorCode::ArchiveUnsafe,
                                             "The archive entry '" + name_ + "' is too large to extract safely.");
        error.detail = "size-limit";
        return core::fail(std::move(error));
    }
    if (packed_ != 0 && seen_ > kRatioCheckedSize && seen_ / packed_ > kMaxCompressionRatio) {
        auto error = core::new_tervane_error(
            core::ErrorCode::ArchiveUnsafe,
            "The archive entry '" + name_ + "' expands suspiciously (possible archive bomb).");
        error.detail = "compression-ratio";
        return core::fail(std::move(error));
    }
    return got;
}

}  // namespace tervane::archive
