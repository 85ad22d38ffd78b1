/*
 * Previews an Office document in one of two ways. If a usable office suite is configured, it
 * converts the document to PDF in a private temporary folder, and the PDF is read into memory
 * before the folder is removed. Without a suite, or when the conversion yields no PDF, the text is
 * extracted from the zip package by an extractor chosen by extension. The cancel signal is polled
 * while the suite runs and checked again around the slower steps, so a cancelled request does not
 * return a finished preview by mistake.
 */
#include "tervane/preview/office_preview.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/zip_package.hpp"
#include "tervane/preview/native_icons.hpp"
#include "tervane/preview/office_text.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLegacyFormat =
    "This legacy or rich document format cannot be previewed in-app. Open it in the default app instead.";
constexpr std::string_view kExtractionOff = "Built-in Office document extraction is turned off in Settings → Preview.";
constexpr std::string_view kEncrypted = "This Office document is encrypted or password-protected.";
constexpr std::string_view kOpenFailed = "The document could not be opened.";
constexpr std::string_view kDamaged = "The Office document appears to be damaged.";
constexpr std::string_view kConvertedTooLarge = "The converted document is too large to preview safely.";
// Legacy binary Office files and password-protected packages both start with it.
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kFolderPrefix = "tervane-preview-lo-";
// What the suite may print before it is stopped; nothing of it is read.
constexpr std::size_t kSuiteOutputLimit = 1u << 20;

PreviewDocument cancelled_document(PreviewDocument base) {
    return with_preview_status(std::move(base), PreviewStatus::cancelled, kCancelledMessage);
}

// Only a regular executable file named soffice or libreoffice is run: a settings file from
// elsewhere must not be able to name any program at all.
std::optional<fs::path> office_suite(const std::optional<std::string>& configured) {
    if (!configured) return std::nullopt;
    const std::string_view text = core::trim_blanks(*configured);
    if (text.empty()) return std::nullopt;
    auto path = core::to_system_path(text);
    if (!path) return std::nullopt;
    const std::string name = path->filename().string();
    if (name != "soffice" && name != "libreoffice") return std::nullopt;
    // stat follows links, so a link named soffice is accepted when its target is a regular
    // executable file; the name test above applies to the link itself.
    struct stat info{};
    if (::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path->c_str(), X_OK) != 0)
        return std::nullopt;
    return std::move(*path);
}

// A fresh folder only this user can enter, so no other account can plant or read the PDF.
std::optional<fs::path> make_conversion_folder() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // A clock set before 1970 gives a negative count, and no folder is made then.
    if (nanoseconds < 0) return std::nullopt;
    std::string pattern = (temporary / (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-" +
                                        std::to_string(nanoseconds) + "-XXXXXX"))
                              .native();
    // mkdtemp replaces the six X in the string's own buffer, so pattern must be writable and names
    // the real folder afterwards. It creates the folder with mode 0700, which is what keeps other
    // accounts out.
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return fs::path(pattern);
}

// With no bytes and grew false there is no usable PDF, and the caller goes on to built-in text.
// With grew set, it reports the document as too large instead.
struct ConvertedPdf {
    std::optional<std::string> bytes;
    bool grew = false;  // it passed the limit while it was read
};

// Takes the first entry with a .pdf extension in any letter case, so it does not depend on how the
// suite names its output. Directory errors end the search like an empty folder.
ConvertedPdf find_converted_pdf(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (core::ascii_lower(it->path().extension().string()) != ".pdf") continue;
        auto read = read_file_prefix(it->path().string(), kConvertedPdfLimit);
        // A PDF already over the limit counts as no PDF, which leads to built-in text. This must
        // come before the truncated test, which then means that the file was within the limit when
        // measured but went past it during the read.
        if (!read || read->file_size > kConvertedPdfLimit) return {};
        if (read->truncated) return {std::nullopt, true};
        return {std::move(read->bytes), false};
    }
    return {};
}

struct Conversion {
    ConvertedPdf pdf;
    bool cut_short = false;  // ended by the cancel or the time limit
};

// Runs the suite on the document and collects the PDF. A missing folder, a failed start or a
// failed run gives an empty result rather than an error, so the caller can still try text
// extraction.
Conversion convert_to_pdf(const fs::path& suite, const std::string& document, CancelSignal cancelled,
                          std::chrono::milliseconds limit) {
    const auto folder = make_conversion_folder();
    if (!folder) return {};
    core::ProcessSpec spec;
    spec.arguments = {suite.native(), "--headless", "--norestore",    "--nolockcheck", "--convert-to",
                      "pdf",          "--outdir",   folder->native(), document};
    // The suite gets only these variables from the current environment, not the rest.
    spec.environment = core::chosen_environment(core::process_environment(),
                                                {"PATH", "HOME", "LANG", "LC_ALL", "TMPDIR", "XDG_RUNTIME_DIR"});
    spec.time_limit = limit;
    spec.output_limit = kSuiteOutputLimit;
    // Relaxed order is enough because the flag is only a request to stop and no other data is read
    // on the strength of it.
    const auto outcome = core::run_process(spec, [&] { return cancelled.load(std::memory_order_relaxed); });
    Conversion conversion;
    // Has to happen before the folder is removed below; the bytes are kept in memory.
    if (outcome && outcome->succeeded()) conversion.pdf = find_converted_pdf(*folder);
    // Stays false when the process could not be run at all, as that was neither a cancel nor a
    // time limit.
    conversion.cut_short = outcome &&
                           (outcome->end == core::ProcessEnd::cancelled || outcome->end == core::ProcessEnd::timed_out);
    // remove_all removes links themselves, never what they point at.
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    return conversion;
}

bool starts_with_compound_file(const std::string& path) {
    const auto head = read_file_prefix(path, kCompoundFileSignature.size());
    // The whole views are compared, so a file shorter than the signature does not match.
    return head && std::string_view(head->bytes) == kCompoundFileSignature;
}

// The order of the checks decides the message: an extension without an extractor is reported as
// unsupported even when extraction is turned off, and both answers come before the file is opened.
PreviewDocument built_in_text(PreviewDocument base, const std::string& path, const PreviewOptions& options,
                              CancelSignal cancelled) {
    const std::string extension = lowercase_extension(path);
    const auto extractor = office_extractor(extension);
    if (!extractor) return with_preview_status(std::move(base), PreviewStatus::unsupported, kLegacyFormat);
    if (!options.builtin_office_extraction)
        return with_preview_status(std::move(base), PreviewStatus::unsupported, kExtractionOff);
    if (cancelled.load(std::memory_order_relaxed)) return cancelled_document(std::move(base));
    // Extensions without an extractor have already returned, so this signature under one that
    // expects a zip package is taken as password protection.
    if (starts_with_compound_file(path))
        return with_preview_status(std::move(base), PreviewStatus::encrypted, kEncrypted);
    // Moves base out through the reference, so it may be called once at most and its result must
    // be returned at once.
    auto open_failed = [&](const core::TervaneError& error) {
        return with_preview_status(std::move(base), PreviewStatus::error, kOpenFailed, preview_error_detail(error));
    };
    auto system_path = core::to_system_path(path);
    if (!system_path) return open_failed(system_path.error());
    auto file = core::open_regular_file(*system_path, O_RDONLY);
    if (!file) return open_failed(file.error());
    const auto package = metadata::ZipPackage::open(std::move(*file));
    if (!package) return with_preview_status(std::move(base), PreviewStatus::corrupt, kDamaged);
    auto extracted = (*extractor)(*package);
    if (!extracted) {
        // The extractor's error text doubles as the message shown, and comparing it with
        // kOfficeUnsafeToRead separates content refused for its size from damage.
        const auto status = extracted.error() == kOfficeUnsafeToRead ? PreviewStatus::too_large
                                                                     : PreviewStatus::corrupt;
        return with_preview_status(std::move(base), status, extracted.error());
    }
    // The extractor is not given the cancel signal, so a cancel during its work is noticed only
    // here.
    if (cancelled.load(std::memory_order_relaxed)) return cancelled_document(std::move(base));
    base.truncated = extracted->truncated;
    base.content = OfficeContent{extension, std::move(extracted->sections), extracted->truncated};
    return base;
}

}  // namespace

// Tries the suite first and falls through to built-in text when it gives nothing. The uncacheable
// mark is set on base before any of the returns below, so text shown after a timed-out conversion
// carries it too.
PreviewDocument preview_office_document(PreviewDocument base, const std::string& path, const PreviewOptions& options,
                                        CancelSignal cancelled, std::chrono::milliseconds conversion_limit) {
    if (const auto suite = office_suite(options.office_suite_path)) {
        auto system_path = core::to_system_path(path);
        // A path that cannot be turned into a system path skips the conversion; built_in_text then
        // meets the same failure and reports it if it gets that far.
        const Conversion conversion = system_path
                                          ? convert_to_pdf(*suite, system_path->native(), cancelled, conversion_limit)
                                          : Conversion{};
        // What a stopped conversion leaves says nothing lasting: the next request converts again.
        base.uncacheable = conversion.cut_short;
        if (conversion.pdf.grew) {
            if (cancelled.load(std::memory_order_relaxed)) return cancelled_document(std::move(base));
            return with_preview_status(std::move(base), PreviewStatus::too_large, kConvertedTooLarge);
        }
        if (const auto& bytes = conversion.pdf.bytes) {
            if (cancelled.load(std::memory_order_relaxed)) return cancelled_document(std::move(base));
            const bool encrypted = bytes->find("/Encrypt") != std::string::npos;
            base.content = PdfContent{base64_encode(*bytes), bytes->size(), encrypted, base.metadata.page_count};
            return base;
        }
    }
    return built_in_text(std::move(base), path, options, cancelled);
}

}  // namespace tervane::preview
