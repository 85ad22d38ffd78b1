#pragma once
// What the PDF engine's units share behind its headers: the parsed document as libqpdf holds it,
// the one boundary where libqpdf's exceptions become error values, and the writer settings of
// every file the engine writes.

#include "tervane/core/qpdf_headers.hpp"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/media/pdf_document.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

struct PdfDocument::State {
    std::unique_ptr<QPDF> qpdf;
    std::vector<QPDFObjectHandle> pages;
};

// Thrown through libqpdf by the engine's own input and output steps, and caught at the boundary
// with the error they carry. Not a std::exception, so that libqpdf's recovery never swallows it.
struct PdfStepFailure {
    core::TervaneError error;
};

// A logger that prints nothing and counts warnings, for every QPDF the engine makes.
std::shared_ptr<QPDFLogger> quiet_pdf_logger();

// The answer for a document libqpdf could not read, with its own text as the detail.
core::TervaneError damaged_pdf_error(std::string detail);

// Runs `work`, turning every exception libqpdf (or the engine's steps inside it) throws into an
// error value: a wrong password is an encrypted file, anything else a damaged one.
core::Result<void> pdf_boundary(const std::function<core::Result<void>()>& work);

template <class T>
core::Result<T> pdf_guarded(const std::function<core::Result<T>()>& work) {
    std::optional<core::Result<T>> answer;
    auto ran = pdf_boundary([&]() -> core::Result<void> {
        answer.emplace(work());
        return {};
    });
    if (!ran) return core::fail(std::move(ran).error());
    if (!answer) return core::fail(core::ErrorCode::Internal, "An unexpected error occurred.");
    return std::move(*answer);
}

// Writes the whole document through `sink` as the engine's files are written: PDF 1.4 at least,
// a classic cross-reference table without object streams, stream data as they stand, and an /ID
// made from the content. Answers the bytes written.
using PdfSink = std::function<core::Result<void>(std::span<const char>)>;
core::Result<std::uint64_t> write_qpdf(QPDF& qpdf, const PdfSink& sink);

struct WrittenPdf {
    std::uint64_t bytes = 0;
    std::optional<std::string> replaced_undo_id;  // a replaced file's record
};

// Writes the document into a temporary file beside the target, then renames it over the target.
// Without `replace` an item found at the target, before or during the write, is refused. With an
// undo label a replaced file is first kept in the power-undo store under a "replaceFile" record.
core::Result<WrittenPdf> put_pdf_in_place(const power::UndoStore& store, QPDF& qpdf,
                                          const std::filesystem::path& target, bool replace,
                                          std::optional<std::string_view> undo_label);

}  // namespace tervane::media
