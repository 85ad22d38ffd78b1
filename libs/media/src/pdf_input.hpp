#pragma once
// The bytes of an open PDF file as libqpdf reads them: through the file-system seam, a window
// at a time, so that a file is never held whole in memory.

#include "tervane/core/qpdf_headers.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::media {

class SeamInputSource final : public InputSource {
public:
    SeamInputSource(ops::FileSystem& file_system, core::UniqueFd fd, std::filesystem::path path, std::uint64_t size);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return static_cast<qpdf_offset_t>(position_); }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    size_t read(char* into, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Makes the window hold the byte at the position; false at the end of the file.
    bool load_window();
    // Reads at the offset straight into the buffer, as many reads as it takes.
    std::size_t read_at(std::uint64_t offset, char* into, std::size_t length);

    ops::FileSystem& file_system_;
    core::UniqueFd fd_;
    std::filesystem::path path_;
    std::string name_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::vector<char> window_;
    std::uint64_t window_start_ = 0;
    std::size_t window_length_ = 0;
};

}  // namespace tervane::media
