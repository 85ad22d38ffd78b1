#pragma once
// The text of one file for the index: an extractor chosen by extension, size checks before any
// read, bounded reads, and a word saying why there is no text. Never fails; keeps no state, so
// any thread may extract at the same time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/metadata/metadata_files.hpp"
#include "tervane/metadata/zip_package.hpp"

namespace tervane::search {

inline constexpr std::uint64_t kExtractMaxFileBytes = 25165824;
inline constexpr std::uint64_t kExtractMaxPdfBytes = 16777216;
inline constexpr std::size_t kExtractTextReadBytes = 2097152;
inline constexpr std::size_t kExtractOfficePartBytes = 8388608;
inline constexpr std::size_t kExtractMaxOfficeParts = 64;
inline constexpr std::size_t kExtractMaxPdfStreams = 256;
inline constexpr std::size_t kExtractMaxChars = 200000;
inline constexpr std::chrono::milliseconds kExtractBudget{450};
inline constexpr std::size_t kBinaryTestBytes = 512;

inline constexpr std::string_view kExtractUnsupported = "unsupported";
inline constexpr std::string_view kExtractUnreadable = "unreadable";
inline constexpr std::string_view kExtractNotAFile = "not-a-file";
inline constexpr std::string_view kExtractTooLarge = "too-large";
inline constexpr std::string_view kExtractBinary = "binary";
inline constexpr std::string_view kExtractEncrypted = "encrypted";
inline constexpr std::string_view kExtractCorrupt = "corrupt";
inline constexpr std::string_view kExtractNotPdf = "not-pdf";
inline constexpr std::string_view kExtractNoText = "no-text";

enum class ContentExtractor { plain, markup, pdf, docx, xlsx, pptx, odf, unsupported };

// Text exactly on success; a status word exactly without it.
struct ExtractionOutcome {
    std::optional<std::string> text;
    std::optional<std::string_view> status;
    bool truncated = false;

    static ExtractionOutcome failed(std::string_view word) { return {std::nullopt, word, false}; }
    bool operator==(const ExtractionOutcome&) const = default;
};

// By the extension of the path's file name (a leading dot is no extension), ASCII case ignored.
ContentExtractor content_extractor_kind(std::string_view path);
bool is_content_indexable(std::string_view path);

// Office and PDF reading stops once the budget, counted from the start of the extraction, is
// spent; it is tested between parts and streams, never during one read.
class ExtractionBudget {
public:
    explicit ExtractionBudget(const core::Clock& clock) : clock_(clock), start_(clock.monotonic_now()) {}
    bool spent() const { return clock_.monotonic_now() - start_ > kExtractBudget; }

private:
    const core::Clock& clock_;
    std::chrono::steady_clock::time_point start_;
};

ExtractionOutcome extract_file_text(const std::string& path,
                                    const metadata::MetadataFiles& files = *metadata::host_metadata_files(),
                                    const core::Clock& clock = *core::system_clock());

// The pieces below work on bytes already read; they are the parsers the fuzz harness drives.

// More than one control byte in ten, or any zero byte, unless a byte-order mark leads.
bool looks_binary(std::string_view head);

// UTF-16 after its mark (either order), else UTF-8 with control characters blanked; cut at
// kExtractMaxChars. `cut` says the bytes were already cut at the read limit.
ExtractionOutcome decode_text_bytes(std::string_view bytes, bool cut);

// Tags dropped, script and style elements gone, a few entities decoded, white space collapsed.
ExtractionOutcome html_to_text(ExtractionOutcome read);

// The text of a whole PDF file's bytes from its uncompressed content streams, or from its string
// literals when those hold none.
ExtractionOutcome pdf_bytes_to_text(std::string_view bytes, const ExtractionBudget& budget);
std::string decode_pdf_literal(std::string_view bytes);

// The text of the parts of an Office package that `kind` reads, one part per line.
ExtractionOutcome office_package_text(const metadata::ZipPackage& package, ContentExtractor kind,
                                      const ExtractionBudget& budget);

// Characters below U+0020 other than TAB, LF and CR, and U+007F..U+009F, become blanks.
std::string replace_control_chars(std::string_view text);

// At most kExtractMaxChars characters; true when some were cut.
bool truncate_to_chars(std::string& text, std::size_t max_chars = kExtractMaxChars);

}  // namespace tervane::search
