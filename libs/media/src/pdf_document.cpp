/*
 * Opens PDF documents with libqpdf from a file or from bytes in memory, and turns what libqpdf
 * throws into error results. Both ways build an input source and pass it to open_document inside
 * pdf_guarded, which checks the header and the limits, parses, and stores the page list beside the
 * QPDF object. Warnings go to a counter that ends the work by throwing once there are too many.
 */
#include "tervane/media/pdf_document.hpp"

#include "tervane/core/qpdf_headers.hpp"

#include <algorithm>
#include <new>

#include "pdf_input.hpp"
#include "pdf_qpdf.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::media {
namespace {

using core::ErrorCode;

constexpr std::string_view kHeader = "%PDF-";

core::TervaneError encrypted_error() {
    return core::new_tervane_error(ErrorCode::ProviderUnsupported, "Encrypted PDFs are not supported by PDF actions.");
}

// Counts libqpdf's warnings (one line each) and gives up on a file past the limit, so that a
// file built to warn without end still gets an answer.
class WarningCounter final : public Pipeline {
public:
    WarningCounter() : Pipeline("tervane-warnings", nullptr) {}
    // One call may carry part of a line or several lines, so newlines are counted and not calls.
    // The exception passes up through libqpdf until pdf_boundary turns it into a result.
    void write(unsigned char const* data, size_t length) override {
        lines_ += static_cast<std::size_t>(std::count(data, data + length, '\n'));
        if (lines_ > kMaxPdfWarnings)
            throw PdfStepFailure{damaged_pdf_error("more than " + std::to_string(kMaxPdfWarnings) + " warnings")};
    }
    void finish() override {}

private:
    std::size_t lines_ = 0;
};

// The header must stand at the very first byte, and it and the size are checked before libqpdf
// parses anything. May throw, so it has to run under a guard.
core::Result<PdfDocument> open_document(const std::shared_ptr<InputSource>& source, std::uint64_t size) {
    char header[kHeader.size()] = {};
    source->seek(0, SEEK_SET);
    if (source->read(header, sizeof header) != sizeof header || std::string_view(header, sizeof header) != kHeader)
        return core::fail(ErrorCode::InvalidInput, "This file is not a PDF document.");
    if (size > kMaxPdfBytes)
        return core::fail(ErrorCode::InvalidInput, "PDF files larger than 512 MiB are not supported by PDF actions.");
    auto state = std::make_unique<PdfDocument::State>();
    state->qpdf = std::make_unique<QPDF>();
    // The logger must be set before parsing, or the warnings of the parse would miss the counter.
    // Each document gets its own logger, so its count starts at zero.
    state->qpdf->setLogger(quiet_pdf_logger());
    state->qpdf->processInputSource(source);
    // A file that opens without a password can still be encrypted, so a successful parse does not
    // settle this.
    if (state->qpdf->isEncrypted()) return core::fail(encrypted_error());
    state->pages = state->qpdf->getAllPages();
    if (state->pages.empty())
        return core::fail(ErrorCode::ProviderUnsupported, "No pages were found in this PDF document.");
    if (state->pages.size() > kMaxPdfPages)
        return core::fail(ErrorCode::InvalidInput, "PDF documents with more than 5000 pages are not supported.");
    return PdfDocument(std::move(state));
}

}  // namespace

// These members are defined here because destroying the unique_ptr needs the complete State type.
PdfDocument::PdfDocument(std::unique_ptr<State> state) : state_(std::move(state)) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

// A moved-from document has no state, so this must not be called on one.
std::size_t PdfDocument::page_count() const { return state_->pages.size(); }

std::shared_ptr<QPDFLogger> quiet_pdf_logger() {
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setError(logger->discard());
    logger->setWarn(std::make_shared<WarningCounter>());
    return logger;
}

core::TervaneError damaged_pdf_error(std::string detail) {
    auto error = core::new_tervane_error(ErrorCode::InvalidInput, "This PDF document is damaged and cannot be read.");
    error.detail = std::move(detail);
    return error;
}

// Runs work and lets no exception out. The order of the handlers matters: QPDFExc and bad_alloc
// both derive from std::exception, so the general handler has to come after them. A PdfStepFailure
// keeps the error it carries, so a failed read is not reported as a damaged document.
core::Result<void> pdf_boundary(const std::function<core::Result<void>()>& work) {
    try {
        return work();
    } catch (const PdfStepFailure& failure) {
        return core::fail(failure.error);
    } catch (const QPDFExc& e) {
        // A file that cannot be opened without its password ends here, with the same message as
        // one found encrypted after parsing.
        if (e.getErrorCode() == qpdf_e_password) return core::fail(encrypted_error());
        return core::fail(damaged_pdf_error(e.what()));
    } catch (const std::bad_alloc&) {
        return core::fail(damaged_pdf_error("out of memory"));
    } catch (const std::exception& e) {
        return core::fail(damaged_pdf_error(e.what()));
    } catch (...) {
        return core::fail(damaged_pdf_error("unknown failure"));
    }
}

core::Result<PdfDocument> load_pdf_document(ops::FileSystem& file_system, const std::filesystem::path& path) {
    std::filesystem::path file = path;
    // The seam never follows a link at the named item; a link to a PDF still names that PDF.
    if (auto own = file_system.metadata(path); own && own->type == ops::ItemType::link) {
        // If the target cannot be resolved, the path stays as given and the open below reports the
        // problem.
        std::error_code ignored;
        if (auto target = std::filesystem::canonical(path, ignored); !ignored) file = target;
    }
    TRY(auto fd, ops::plain_result(file_system.open_file(file)));
    TRY(const auto info, ops::plain_result(file_system.metadata(file)));
    // The source is given the caller's path, not the resolved one, so errors name the file the
    // caller asked for.
    auto source = std::make_shared<SeamInputSource>(file_system, std::move(fd), path, info.size);
    return pdf_guarded<PdfDocument>([&] { return open_document(source, info.size); });
}

core::Result<PdfDocument> parse_pdf_bytes(std::string_view bytes) {
    return pdf_guarded<PdfDocument>([&]() -> core::Result<PdfDocument> {
        // The bytes are copied into the source, so the caller's buffer may go away while the
        // document lives on. The copy is made under the guard because it can run out of memory.
        auto source = std::make_shared<BufferInputSource>("input", std::string(bytes));
        return open_document(source, bytes.size());
    });
}

}  // namespace tervane::media
