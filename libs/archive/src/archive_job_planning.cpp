// The planning of extract and compress: nothing is written, created or journalled here.

#include <unistd.h>

#include "tervane/archive/archive_jobs.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/tree_measure.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kDestinationRequired = "A destination folder is required.";
constexpr std::string_view kDefaultArchiveName = "Archive";
constexpr std::string_view kTarGz = ".tar.gz";
constexpr std::size_t kJobIdPrefix = 8;

bool trimmed_empty(std::string_view text) { return core::trim_blanks(text).empty(); }
bool absent_or_empty(const std::optional<std::string>& text) { return !text || trimmed_empty(*text); }

core::Unexpected<core::TervaneError> fail_at(ErrorCode code, std::string_view message, std::string_view path) {
    return core::fail(core::with_location(core::new_tervane_error(code, message), path));
}

std::string_view format_extension(CompressFormat format) {
    switch (format) {
        case CompressFormat::zip: return ".zip";
        case CompressFormat::seven_z: return ".7z";
        case CompressFormat::tar_gz: return kTarGz;
        case CompressFormat::tar: return ".tar";
    }
    return ".zip";
}

class ExtractBody final : public ops::TaskBody {
public:
    ExtractBody(std::shared_ptr<ArchiveService> service, ArchiveExtraction plan)
        : service_(std::move(service)), plan_(std::move(plan)) {}
    core::Result<void> run(ops::RunContext& context) override { return run_extraction(context, *service_, plan_); }

private:
    std::shared_ptr<ArchiveService> service_;
    ArchiveExtraction plan_;
};

class CompressBody final : public ops::TaskBody {
public:
    explicit CompressBody(ArchiveCreation plan) : plan_(std::move(plan)) {}
    core::Result<void> run(ops::RunContext& context) override { return run_compression(context, plan_); }

private:
    ArchiveCreation plan_;
};

class Planning {
public:
    Planning(const ops::OperationRequest& request, std::string_view job_id, ArchiveService& service,
             ops::FileSystem& file_system)
        : request_(request), job_id_(job_id), service_(service), file_system_(file_system) {}

    core::Result<ops::PlannedJob> extract(std::shared_ptr<ArchiveService> service);
    core::Result<ops::PlannedJob> compress();

private:
    ops::JobItem item(std::uint64_t index, std::string source, std::string destination, std::string name, bool folder,
                      std::uint64_t bytes) const {
        ops::JobItem made;
        made.id = "item-" + std::string(job_id_.substr(0, kJobIdPrefix)) + "-" + std::to_string(index);
        made.source = std::move(source);
        made.destination = std::move(destination);
        made.name = std::move(name);
        made.kind = folder ? "folder" : "file";
        made.bytes_total = bytes;
        return made;
    }
    core::Result<ops::ItemInfo> metadata(std::string_view path) {
        auto read = file_system_.metadata(path);
        if (!read) return core::fail(core::with_location(std::move(read).error().error, path));
        return *read;
    }
    core::Result<std::string> base_name(const std::vector<std::string>& sources);

    const ops::OperationRequest& request_;
    std::string_view job_id_;
    ArchiveService& service_;
    ops::FileSystem& file_system_;
};

core::Result<ops::PlannedJob> Planning::extract(std::shared_ptr<ArchiveService> service) {
    if (absent_or_empty(request_.destination)) return core::fail(ErrorCode::InvalidInput, kDestinationRequired);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    const std::string destination(core::trim_blanks(*request_.destination));
    if (absent_or_empty(request_.archive)) return core::fail(ErrorCode::InvalidInput, "An archive is required.");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    TRY(const ArchiveLocation location, parse_archive_location(core::trim_blanks(*request_.archive)));
    TRY(const OpenedArchive opened, open_archive_index(service_, location, request_.password));
    const ArchiveIndex& index = *opened.index;
    const std::optional<std::string> password = service_.lookup_password(opened.archive_path, request_.password);

    // Rows made up for folders without a row of their own live in `listed`.
    std::vector<ArchiveIndexEntry> listed;
    std::vector<const ArchiveIndexEntry*> selection;
    if (!request_.entries.empty()) {
        for (const auto& entry : request_.entries) {
            const ArchiveIndexEntry* row = find_archive_entry(index, normalized_inner_path(entry));
            if (!row) return core::fail(ErrorCode::NotFound, "The archive entry '" + entry + "' could not be found.");
            selection.push_back(row);
        }
    } else {
        listed = list_archive_folder(index.rows, location.inner_path);
        for (const auto& row : listed) selection.push_back(&row);
    }
    std::vector<const ArchiveIndexEntry*> kept;
    // Only the kept folders can contain a later row: a selection of many files never walks them.
    std::vector<const ArchiveIndexEntry*> kept_folders;
    for (const ArchiveIndexEntry* row : selection) {
        const bool contained = std::any_of(
            kept_folders.begin(), kept_folders.end(),
            [&](const ArchiveIndexEntry* folder) { return row->path.starts_with(folder->path + "/"); });
        if (contained) continue;
        kept.push_back(row);
        if (row->is_dir) kept_folders.push_back(row);
    }
    if (kept.empty() && !index.rows.empty())
        return core::fail(ErrorCode::InvalidInput, "Select at least one item to extract.");
    if (selection_needs_password(kept, index) && !password) {
        auto error = core::new_tervane_error(ErrorCode::ArchiveEncrypted,
                                             "Enter the archive password to extract encrypted items.");
        error.detail = "password-required";
        return core::fail(core::with_location(std::move(error), opened.archive_path));
    }

    const std::string archive_name = innermost_archive_name(location.chain);
    const std::string prefix = location.inner_path.empty() ? std::string() : location.inner_path + "/";
    ops::PlannedJob planned;
    planned.destination = destination;
    ArchiveExtraction plan{
        format_archive_location(location), {}, destination, password, request_.allow_symlinks.value_or(false)};
    std::uint64_t next = 1;
    for (const ArchiveIndexEntry* row : kept) {
        const std::uint64_t number = next++;
        const std::string relative = !prefix.empty() && row->path.starts_with(prefix) ? row->path.substr(prefix.size())
                                                                                      : row->path;
        if (relative.empty()) continue;
        const std::uint64_t bytes = row->is_dir       ? archive_folder_size(index.rows, row->path)
                                    : row->is_symlink ? 0
                                                      : row->size;
        planned.items.push_back(
            item(number, row->path, (fs::path(destination) / relative).string(), row->name, row->is_dir, bytes));
        planned.sources.push_back(archive_name + "::" + row->path);
        plan.entries.push_back(row->path);
    }
    planned.body = std::make_shared<ExtractBody>(std::move(service), std::move(plan));
    return planned;
}

core::Result<std::string> Planning::base_name(const std::vector<std::string>& sources) {
    if (!absent_or_empty(request_.name)) {
        // One name in the destination, as a rename takes it: never a path that leaves it.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
        std::string name(core::trim_blanks(*request_.name));
        TRY_VOID(ops::validate_item_name(name));
        return name;
    }
    if (sources.size() != 1) return std::string(kDefaultArchiveName);
    const auto name = ops::final_name(sources.front());
    if (!name) return std::string(kDefaultArchiveName);
    const auto info = file_system_.metadata(sources.front());
    if (info && info->type == ops::ItemType::folder) return *name;
    return core::split_name_extension(*name).first;
}

core::Result<ops::PlannedJob> Planning::compress() {
    const auto format = parse_archive_format(request_.format.value_or("zip"));
    if (!format) return core::fail(ErrorCode::InvalidInput, "Unknown archive format.");
    const auto level = parse_compression_level(request_.level.value_or("normal"));
    if (!level) return core::fail(ErrorCode::InvalidInput, "Unknown compression level.");
    if (request_.sources.empty())
        return core::fail(ErrorCode::InvalidInput, "Select at least one file or folder to compress.");
    if (absent_or_empty(request_.destination)) return core::fail(ErrorCode::InvalidInput, kDestinationRequired);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    const std::string destination(core::trim_blanks(*request_.destination));
    TRY(const ops::ItemInfo folder, metadata(destination));
    if (folder.type != ops::ItemType::folder)
        return fail_at(ErrorCode::NotADirectory, "The destination is not a folder.", destination);

    std::vector<std::string> sources;
    std::vector<fs::path> paths;
    for (const auto& source : request_.sources) {
        if (trimmed_empty(source)) return core::fail(ErrorCode::InvalidInput, "A source path is empty.");
        TRY(std::string absolute, ops::absolute_path(source));
        TRY_VOID(metadata(absolute));
        paths.emplace_back(absolute);
        sources.push_back(std::move(absolute));
    }
    TRY_VOID(summarize_compress_selection(paths));

    TRY(const std::string base, base_name(sources));
    const fs::path output = unique_archive_path(destination, compress_output_name(base, *format));
    ops::PlannedJob planned{sources, output.string(), {}, nullptr};
    for (std::uint64_t index = 0; index < sources.size(); ++index) {
        const std::string& source = sources[index];
        TRY(const ops::ItemInfo info, metadata(source));
        const bool real_folder = info.type == ops::ItemType::folder;
        std::uint64_t bytes = info.type == ops::ItemType::link ? 0 : info.size;
        if (real_folder) {
            // A tree that cannot be measured only shows no byte progress.
            auto measured = ops::measure_tree(file_system_, source, [] { return false; });
            bytes = measured ? measured->bytes : 0;
        }
        planned.items.push_back(
            item(index, source, output.string(), ops::final_name(source).value_or(source), real_folder, bytes));
    }
    ArchiveCreation plan{sources, output.string(), *format, *level,
                         request_.password && !request_.password->empty() ? request_.password : std::nullopt};
    planned.body = std::make_shared<CompressBody>(std::move(plan));
    return planned;
}

}  // namespace

std::string compress_output_name(std::string_view base_name, CompressFormat format) {
    std::string name(core::trim_blanks(base_name));
    const std::string lower = core::ascii_lower(name);
    const std::string_view extension = format_extension(format);
    if (lower.ends_with(extension) || (format == CompressFormat::tar_gz && lower.ends_with(".tgz"))) return name;
    for (std::string_view known : {kTarGz, std::string_view(".tgz"), std::string_view(".zip"), std::string_view(".7z"),
                                   std::string_view(".tar"), std::string_view(".gz")})
        if (lower.ends_with(known)) {
            name.resize(name.size() - known.size());
            break;
        }
    if (trimmed_empty(name)) name = kDefaultArchiveName;
    return name + std::string(extension);
}

fs::path unique_archive_path(const fs::path& folder, std::string_view name, const core::ChildTaken& also_taken) {
    const std::string lower = core::ascii_lower(name);
    if (lower.ends_with(kTarGz) && lower.size() > kTarGz.size())
        return core::unique_child_path(folder, name,
                                       {std::string(name.substr(0, name.size() - kTarGz.size())),
                                        std::string(name.substr(name.size() - kTarGz.size()))},
                                       also_taken);
    return core::unique_child_path(folder, name, core::split_name_extension(name), also_taken);
}

bool selection_needs_password(const std::vector<const ArchiveIndexEntry*>& kept, const ArchiveIndex& index) {
    for (const ArchiveIndexEntry* row : kept) {
        if (row->encrypted) return true;
        if (!row->is_dir) continue;
        for (const ArchiveIndexEntry& inside : entries_under_archive_folder(index.rows, row->path))
            if (inside.encrypted) return true;
    }
    return false;
}

core::Result<ops::PlannedJob> ArchiveJobPlanner::plan(const ops::OperationRequest& request, std::string_view job_id) {
    ops::FileSystem& file_system = file_system_ ? *file_system_ : *ops::linux_file_system();
    Planning planning(request, job_id, *service_, file_system);
    if (request.kind == ops::OperationKind::extract) return planning.extract(service_);
    return planning.compress();
}

}  // namespace tervane::archive
