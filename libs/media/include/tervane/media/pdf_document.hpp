#pragma once
// A PDF document opened for the PDF tools: read through libqpdf from the open file (never loaded
// whole), with its pages found through the page tree. What the tools cannot handle is refused
// here: a file that is not a PDF, larger than 512 MiB, encrypted, damaged beyond libqpdf's
// recovery, without pages or with more than 5000.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::media {

inline constexpr std::uint64_t kMaxPdfBytes = 512ULL << 20;
inline constexpr std::size_t kMaxPdfPages = 5000;
// A file that makes libqpdf warn more often than this counts as damaged.
inline constexpr std::size_t kMaxPdfWarnings = 1000;

class PdfDocument {
public:
    struct State;

    explicit PdfDocument(std::unique_ptr<State> state);
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    ~PdfDocument();

    std::size_t page_count() const;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

// Opens the file through the seam (a failure is the seam's error, located at the path) and reads
// its structure; the file stays open while the document lives.
core::Result<PdfDocument> load_pdf_document(ops::FileSystem& file_system, const std::filesystem::path& path);

// The same checks over bytes in memory, for the fuzz target and the hostile-input tests.
core::Result<PdfDocument> parse_pdf_bytes(std::string_view bytes);

}  // namespace tervane::media
