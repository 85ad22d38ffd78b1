/*
 * Gives libqpdf random access to an open file through the file system seam. A logical position
 * moves with reads and seeks, and small reads and line searches are served from one window that is
 * reloaded when the position leaves it. Failures are thrown, since the InputSource interface has
 * no error result.
 */
#include "pdf_input.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "pdf_qpdf.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::media {
namespace {

// Also the length from which a read may bypass the window.
constexpr std::size_t kWindow = 64 * 1024;

}  // namespace

// The parameter path has been moved from by the time name_ is built, so name_ uses path_, which
// must be declared before it.
SeamInputSource::SeamInputSource(ops::FileSystem& file_system, core::UniqueFd fd, std::filesystem::path path,
                                 std::uint64_t size)
    : file_system_(file_system),
      fd_(std::move(fd)),
      path_(std::move(path)),
      name_(core::utf8_lossy(path_.native())),
      size_(size),
      window_(kWindow) {}

// Returns less than length only when the file ends early. Leaves the logical position alone; the
// callers advance it.
std::size_t SeamInputSource::read_at(std::uint64_t offset, char* into, std::size_t length) {
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        throw PdfStepFailure{core::error_from_errno(errno, path_.string())};
    std::size_t filled = 0;
    while (filled < length) {
        auto got = file_system_.read(fd_.get(), std::span(into + filled, length - filled), path_);
        if (!got) throw PdfStepFailure{std::move(got).error().error};
        if (*got == 0) break;
        filled += *got;
    }
    return filled;
}

// Makes the byte at the current position available, or returns false at the end of the file. For a
// file of 100000 bytes and position 65536, it loads the remaining 34464 bytes.
bool SeamInputSource::load_window() {
    if (position_ >= window_start_ && position_ < window_start_ + window_length_) return true;
    if (position_ >= size_) return false;
    window_start_ = position_;
    window_length_ = read_at(position_, window_.data(),
                             static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - position_)));
    return window_length_ > 0;
}

size_t SeamInputSource::read(char* into, size_t length) {
    last_offset = static_cast<qpdf_offset_t>(position_);
    std::size_t done = 0;
    // Large reads (stream data) go straight into the caller's buffer.
    if (length >= kWindow && !(position_ >= window_start_ && position_ < window_start_ + window_length_)) {
        // A seek may have left the position past the end; the comparison then gives 0 where the
        // subtraction would wrap around.
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(length, size_ > position_ ? size_ - position_ : 0));
        done = want == 0 ? 0 : read_at(position_, into, want);
        position_ += done;
        return done;
    }
    // A read can span windows: 100 bytes at 65500, with a window ending at 65536, take 36 bytes
    // from it and 64 from the next.
    while (done < length && load_window()) {
        const auto at = static_cast<std::size_t>(position_ - window_start_);
        const std::size_t take = std::min(length - done, window_length_ - at);
        std::memcpy(into + done, window_.data() + at, take);
        done += take;
        position_ += take;
    }
    return done;
}

// Returns the offset of the first end-of-line character and leaves the position after the whole
// run. For "abc\r\n\r\nx" read from 0, it returns 3 and the position becomes 7.
qpdf_offset_t SeamInputSource::findAndSkipNextEOL() {
    while (load_window()) {
        const auto at = static_cast<std::size_t>(position_ - window_start_);
        const char* begin = window_.data() + at;
        const char* end = window_.data() + window_length_;
        const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        position_ += static_cast<std::uint64_t>(eol - begin);
        // The position now equals the end of the window, so the next load brings in the bytes
        // after it.
        if (eol == end) continue;
        const auto result = static_cast<qpdf_offset_t>(position_);
        // Every end-of-line character that follows is skipped.
        while (load_window()) {
            const char c = window_[static_cast<std::size_t>(position_ - window_start_)];
            if (c != '\r' && c != '\n') break;
            ++position_;
        }
        return result;
    }
    position_ = std::max(position_, size_);
    return static_cast<qpdf_offset_t>(position_);
}

void SeamInputSource::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<qpdf_offset_t>(position_);
    if (whence == SEEK_END) base = static_cast<qpdf_offset_t>(size_);
    // Tests the bounds before adding, because signed overflow is undefined. From position 10, an
    // offset of -11 throws. A target past the end is accepted, and reads there return 0.
    if ((offset < 0 && base < -offset) || (offset > 0 && base > std::numeric_limits<qpdf_offset_t>::max() - offset))
        throw std::runtime_error(name_ + ": seek outside the file");
    position_ = static_cast<std::uint64_t>(base + offset);
}

// The character can be ignored because the next read fetches it from the file's content again.
void SeamInputSource::unreadCh(char /*ch*/) {
    if (position_ > 0) --position_;
}

}  // namespace tervane::media
