#pragma once
// The PDF page tools: the page count, and merge, split and extract, each of which copies chosen
// pages into a fresh document (their inherited boxes, resources and rotation kept on the page)
// and writes it as a new file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

inline constexpr std::size_t kMaxMergeInputs = 200;

struct MergePdfRequest {
    std::vector<std::string> input_paths{};
    std::string output_path{};
};

struct PdfPageRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

struct SplitPdfRequest {
    std::string input_path{};
    std::string output_dir{};
    std::optional<std::string> name_prefix{};
    std::vector<PdfPageRange> ranges{};
    bool replace = false;
};

struct ExtractPdfPagesRequest {
    std::string input_path{};
    std::string output_path{};
    std::vector<std::uint32_t> pages{};
    bool replace = false;
};

struct PdfToolResult {
    std::vector<std::string> paths{};
    std::uint32_t pages = 0;
    std::uint64_t bytes_written = 0;
    std::vector<std::string> undo_ids{};
};

core::Result<std::uint32_t> count_pdf_pages(ops::FileSystem& file_system, const std::filesystem::path& path);

// Every page of every input in order, under a free variant of the output name; no undo.
core::Result<PdfToolResult> merge_pdfs(const power::UndoStore& store, const MergePdfRequest& request);
// One file per range (one per page without ranges). The parts that replaced files have one
// record each; the new parts share one record that removes them all.
core::Result<PdfToolResult> split_pdf(const power::UndoStore& store, const SplitPdfRequest& request);
// The pages in the order given (a page named twice is written twice), with an undo record.
core::Result<PdfToolResult> extract_pdf_pages(const power::UndoStore& store, const ExtractPdfPagesRequest& request);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::MergePdfRequest> {
    using T = media::MergePdfRequest;
    static constexpr std::string_view name = "MergePdfRequest";
    static constexpr auto list = std::tuple{field("inputPaths", &T::input_paths, required),
                                            field("outputPath", &T::output_path, required)};
};
extern template struct Codec<media::MergePdfRequest>;

template <>
struct Fields<media::PdfPageRange> {
    using T = media::PdfPageRange;
    static constexpr std::string_view name = "PdfPageRange";
    static constexpr auto list = std::tuple{field("start", &T::start, required), field("end", &T::end, required)};
};
extern template struct Codec<media::PdfPageRange>;

template <>
struct Fields<media::SplitPdfRequest> {
    using T = media::SplitPdfRequest;
    static constexpr std::string_view name = "SplitPdfRequest";
    static constexpr auto list = std::tuple{
        field("inputPath", &T::input_path, required), field("outputDir", &T::output_dir, required),
        field("namePrefix", &T::name_prefix),         field("ranges", &T::ranges),
        field("replace", &T::replace, required),
    };
};
extern template struct Codec<media::SplitPdfRequest>;

template <>
struct Fields<media::ExtractPdfPagesRequest> {
    using T = media::ExtractPdfPagesRequest;
    static constexpr std::string_view name = "ExtractPdfPagesRequest";
    static constexpr auto list = std::tuple{field("inputPath", &T::input_path, required),
                                            field("outputPath", &T::output_path, required),
                                            field("pages", &T::pages, required), field("replace", &T::replace)};
};
extern template struct Codec<media::ExtractPdfPagesRequest>;

template <>
struct Fields<media::PdfToolResult> {
    using T = media::PdfToolResult;
    static constexpr std::string_view name = "PdfToolResult";
    static constexpr auto list = std::tuple{field("paths", &T::paths), field("pages", &T::pages),
                                            field("bytesWritten", &T::bytes_written),
                                            field("undoIds", &T::undo_ids, omit_empty)};
};
extern template struct Codec<media::PdfToolResult>;

}  // namespace tervane::core::json
