// The compress job: the archive written whole into a part file beside its final name, which is
// renamed onto a free name only at the end, so a failure or a cancel leaves nothing behind and
// nothing that took the name meanwhile (a dangling link included) is ever replaced.

#include <cerrno>
#include <set>

#include "tervane/archive/archive_creation.hpp"
#include "tervane/archive/archive_jobs.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/job_error.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kArchiveMode = 0644;
constexpr std::string_view kDefaultArchiveFile = "Archive.zip";
// A name taken while the part is committed is passed over this many times before the job fails.
constexpr int kCommitAttempts = 100;

core::Unexpected<core::TervaneError> mapped(ops::FsError failure, const fs::path& path) {
    return core::fail(core::with_location(std::move(failure.error), path.string()));
}

fs::path free_archive_path(const fs::path& output, const core::ChildTaken& also_taken = {}) {
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    const std::string name = output.has_filename() ? output.filename().string() : std::string(kDefaultArchiveFile);
    return unique_archive_path(folder, name, also_taken);
}

// The part under the first free name. A name that refuses it (EEXIST: taken in between, or a
// dangling link, which counts as free but is never replaced) is passed over for the next one.
core::Result<fs::path> commit_archive(ops::FileSystem& file_system, const fs::path& part, const fs::path& output) {
    std::set<fs::path> refused;
    const auto was_refused = [&](const fs::path& candidate) { return refused.contains(candidate); };
    for (int attempt = 0;; ++attempt) {
        fs::path chosen = free_archive_path(output, was_refused);
        auto renamed = ops::rename_without_replacing(file_system, part, chosen);
        if (renamed) return chosen;
        if (renamed.error().number != EEXIST || attempt + 1 == kCommitAttempts)
            return mapped(std::move(renamed).error(), chosen);
        refused.insert(std::move(chosen));
    }
}

}  // namespace

core::Result<void> run_compression(ops::RunContext& context, const ArchiveCreation& plan) {
    ops::FileSystem& file_system = *context.control.file_system;
    const fs::path output(plan.output);
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) return core::fail(core::error_from_io(core::io_error_from_std(made), folder.string()));
    const fs::path final_path = free_archive_path(output);

    const fs::path part = ops::part_file_path(final_path, context.job_id);
    context.port.add_temp_files({part.string()});
    context.port.set_current_path(final_path.string());
    auto discard = [&](core::TervaneError error) -> core::Result<void> {
        (void)file_system.remove_file(part);
        context.port.remove_temp_files({part.string()});
        if (error.code != core::ErrorCode::Cancelled)
            ops::record_item_error(context, ops::job_error_record(plan.sources.empty() ? "" : plan.sources.front(),
                                                                  error, final_path.string()));
        return core::fail(std::move(error));
    };
    // Made new and never through a link, so the writer only ever fills this job's own file.
    if (auto created = file_system.create_file(part, kArchiveMode); !created)
        return discard(core::with_location(std::move(created).error().error, part.string()));

    std::vector<fs::path> sources(plan.sources.begin(), plan.sources.end());
    const CompressJob job{
        [&](std::uint64_t bytes) { context.port.report_bytes(static_cast<std::int64_t>(bytes)); },
        [&] { return context.port.checkpoint(); },
    };
    auto written = create_archive(sources, part, CompressOptions{plan.password, plan.format, plan.level}, job);
    if (!written) return discard(std::move(written).error());

    auto chosen = commit_archive(file_system, part, output);
    if (!chosen) return discard(std::move(chosen).error());
    context.port.remove_temp_files({part.string()});
    context.warnings.insert(context.warnings.end(), written->warnings.begin(), written->warnings.end());
    if (context.created_paths_seen.insert(chosen->string()).second) context.created_paths.push_back(chosen->string());
    context.port.all_items_written(chosen->string());
    return {};
}

}  // namespace tervane::archive
