/*
 * Serialises a libqpdf document and moves it into place as a finished file. write_qpdf lets
 * QPDFWriter push its bytes through SinkPipeline, which passes them to a caller's sink in large
 * chunks and remembers the first failure. put_pdf_in_place supplies a sink that writes to a
 * temporary file, and commits that file to the target only after the whole document went through.
 * The commit runs directly, or through the undo store when the caller gives a label.
 */
#include "tervane/media/pdf_output.hpp"

#include "tervane/core/qpdf_headers.hpp"

#include <vector>

#include <fmt/format.h>

#include "pdf_qpdf.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/pending_outputs.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::size_t kSinkChunk = 1 << 20;

// Gathers libqpdf's many small writes into chunks for the sink. libqpdf finishes pipelines in
// destructors, where nothing may throw: a sink failure is kept, and what follows is dropped.
class SinkPipeline final : public Pipeline {
public:
    explicit SinkPipeline(const PdfSink& sink) : Pipeline("tervane-output", nullptr), sink_(sink) {
        buffer_.reserve(kSinkChunk);
    }
    void write(unsigned char const* data, size_t length) override {
        const auto* bytes = reinterpret_cast<const char*>(data);
        // Flushing first keeps the bytes in order and the buffer within its reserved size: with
        // 1048000 bytes held, a write of 1000 would pass 1048576, so the held bytes go out before
        // it.
        if (buffer_.size() + length > kSinkChunk) flush();
        // A block this large skips the buffer, which is empty by now.
        if (length >= kSinkChunk) {
            pass(std::span(bytes, length));
            return;
        }
        buffer_.insert(buffer_.end(), bytes, bytes + length);
    }
    void finish() override { flush(); }
    std::uint64_t written() const { return written_; }
    const std::optional<core::TervaneError>& failure() const { return failure_; }

private:
    void flush() {
        if (buffer_.empty()) return;
        pass(buffer_);
        buffer_.clear();
    }
    void pass(std::span<const char> bytes) {
        if (failure_) return;
        if (auto done = sink_(bytes); !done) {
            failure_ = std::move(done).error();
            return;
        }
        // Counts only bytes the sink accepted.
        written_ += bytes.size();
    }

    // Held by reference, so the sink must outlive the pipeline.
    const PdfSink& sink_;
    std::optional<core::TervaneError> failure_;
    std::vector<char> buffer_;
    std::uint64_t written_ = 0;
};

bool something_at(ops::FileSystem& file_system, const fs::path& path) {
    return static_cast<bool>(file_system.metadata(path));
}

}  // namespace

fs::path unique_output_path(ops::FileSystem& file_system, const fs::path& path) {
    return free_output_path(file_system, path, "document", ".pdf");
}

core::TervaneError pdf_output_exists_error(const fs::path& path) {
    return core::with_location(core::new_tervane_error(ErrorCode::AlreadyExists, "The output PDF already exists."),
                               path.string());
}

core::Result<std::uint64_t> write_qpdf(QPDF& qpdf, const PdfSink& sink) {
    return pdf_guarded<std::uint64_t>([&]() -> core::Result<std::uint64_t> {
        // Declared before the writer so that it is destroyed after it, as the writer keeps a
        // pointer to it.
        SinkPipeline pipeline(sink);
        QPDFWriter writer(qpdf);
        writer.setOutputPipeline(&pipeline);
        writer.setObjectStreamMode(qpdf_o_disable);
        // Stream data are copied as they stand: nothing decoded, nothing compressed anew.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setMinimumPDFVersion("1.4");
        writer.setDeterministicID(true);
        writer.write();
        // write() returns normally even when the sink failed, so the kept error has to be asked
        // for here.
        if (pipeline.failure()) return core::fail(*pipeline.failure());
        return pipeline.written();
    });
}

core::Result<WrittenPdf> put_pdf_in_place(const power::UndoStore& store, QPDF& qpdf, const fs::path& target,
                                          bool replace, std::optional<std::string_view> undo_label) {
    auto& file_system = store.file_system;
    // Refuses early, before any writing; commit_new covers an item that appears later.
    if (!replace && something_at(file_system, target)) return core::fail(pdf_output_exists_error(target));
    // The target may be the file the document is still being read from, so its bytes must stay in
    // place until the write is done.
    const fs::path temporary = power::temporary_output_path(target, power::epoch_nanoseconds());
    auto pending = power::PendingOutputs::begin(store);
    // Noted before the file is begun, so that it never exists without a note.
    pending.note(temporary);
    TRY(auto output, power::StreamedOutput::begin(file_system, target, temporary));
    TRY(const std::uint64_t bytes, write_qpdf(qpdf, [&](std::span<const char> chunk) { return output.write(chunk); }));
    const auto commit = [&]() -> core::Result<void> {
        if (replace) return std::move(output).commit();
        auto done = std::move(output).commit_new();
        // Gives a late collision the same error as the early check.
        if (!done && done.error().code == ErrorCode::AlreadyExists) return core::fail(pdf_output_exists_error(target));
        return done;
    };
    WrittenPdf written{.bytes = bytes, .replaced_undo_id = std::nullopt};
    if (!undo_label) {
        TRY_VOID(commit());
        return written;
    }
    TRY(written.replaced_undo_id, power::commit_output_with_undo(store, target, *undo_label, commit));
    return written;
}

}  // namespace tervane::media
