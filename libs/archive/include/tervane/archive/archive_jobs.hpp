#pragma once
// Extract and compress as jobs of the operation engine: their planning (checks in a fixed order,
// the items, the new archive's name), read only through the application's archive service, and
// the two task bodies. The password travels in the body alone, never in a record the engine keeps.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/compress_selection.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::archive {

// The warnings of an extraction, each with the entry's path in place of "{}".
inline constexpr std::string_view kUnsafeSelectedEntry = "Skipped archive entry with an unsafe destination path: {}";
inline constexpr std::string_view kUnsafeChildEntry = "Skipped unsafe archive entry path: {}";
inline constexpr std::string_view kLinkPolicy = "Skipped symbolic link '{}' (safe extraction policy).";
inline constexpr std::string_view kUnsupportedLink = "Skipped unsupported link '{}' inside the archive.";
inline constexpr std::string_view kEmptyLink = "Skipped symbolic link '{}' with an empty target.";
inline constexpr std::string_view kEscapingLink =
    "Blocked symbolic link '{}' because its target escapes the destination folder.";
inline constexpr std::string_view kSpecialFile = "Skipped special file: {}";
inline constexpr std::string_view kHardLinkOutside = "Skipped hard link '{}' because its target is not in the archive.";
// The entry, the path an earlier item holds, and that item's kind ("file", "folder", "link").
inline constexpr std::string_view kEntryClash =
    "Skipped archive entry '{}' because the archive already holds '{}' as a {}.";
inline constexpr std::string_view kRepeatedEntry =
    "Archive entry '{}' appears more than once; the later copy replaced the earlier one.";
// A link's target text is read from the entry's content up to this many bytes.
inline constexpr std::uint64_t kMaxLinkTextBytes = 4096;

struct ArchiveExtraction {
    std::string location;              // canonical location text
    std::vector<std::string> entries;  // one per item, in item order
    std::string destination;
    std::optional<std::string> password;
    bool allow_symlinks = false;
};

struct ArchiveCreation {
    std::vector<std::string> sources;  // absolute, in request order
    std::string output;
    CompressFormat format = CompressFormat::zip;
    CompressionLevel level = CompressionLevel::normal;
    std::optional<std::string> password;
};

// The base name with the format's extension, replacing one archive ending it already has.
std::string compress_output_name(std::string_view base_name, CompressFormat format);
// The folder joined with the name when nothing is there (links followed), else "stem (n)ext",
// where a ".tar.gz" stays whole; candidates are also passed over where `also_taken` says so.
std::filesystem::path unique_archive_path(const std::filesystem::path& folder, std::string_view name,
                                          const core::ChildTaken& also_taken = {});
// A kept row is encrypted, or a kept folder holds an encrypted row.
bool selection_needs_password(const std::vector<const ArchiveIndexEntry*>& kept, const ArchiveIndex& index);

// The planner of the two archive kinds, handed to the engine's planner at its construction.
class ArchiveJobPlanner final : public ops::OperationPlanner {
public:
    ArchiveJobPlanner(std::shared_ptr<ArchiveService> service, std::shared_ptr<ops::FileSystem> file_system)
        : service_(std::move(service)), file_system_(std::move(file_system)) {}
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view job_id) override;

private:
    std::shared_ptr<ArchiveService> service_;
    std::shared_ptr<ops::FileSystem> file_system_;
};

core::Result<void> run_extraction(ops::RunContext& context, ArchiveService& service, const ArchiveExtraction& plan);
core::Result<void> run_compression(ops::RunContext& context, const ArchiveCreation& plan);

}  // namespace tervane::archive
