#include "tervane/ops/operation_planner.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/path_safety.hpp"
#include "tervane/ops/trash_listing.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kFile = "file";
constexpr std::string_view kFolder = "folder";
constexpr std::string_view kDestinationRequired = "A destination folder is required.";
constexpr std::string_view kNotAFolder = "The destination is not a folder.";
constexpr std::string_view kSourceEmpty = "A source path is empty.";
constexpr std::string_view kNameRequired = "A name is required.";
constexpr std::string_view kAlreadyExists = "An item with that name already exists.";
constexpr std::size_t kJobIdPrefix = 8;

core::Unexpected<core::TervaneError> fail_at(ErrorCode code, std::string_view message, std::string_view path) {
    return core::fail(core::with_location(core::new_tervane_error(code, message), path));
}

bool trimmed_empty(std::string_view text) { return core::trim_blanks(text).empty(); }
bool absent_or_empty(const std::optional<std::string>& text) { return !text || trimmed_empty(*text); }

std::string kind_text(ItemType type) { return std::string(type == ItemType::folder ? kFolder : kFile); }

// A folder's and a link's size mean nothing to progress.
std::uint64_t planned_bytes(const ItemInfo& info) { return info.type == ItemType::file ? info.size : 0; }

std::string join(std::string_view folder, std::string_view name) { return (fs::path(folder) / name).string(); }

// One request's planning: the file system it reads and the items it makes under the job's id.
class Planning {
public:
    Planning(const OperationRequest& request, std::string_view job_id, const PlanningSeams& seams)
        : request_(request),
          job_id_(job_id),
          seams_(seams),
          file_system_(seams.file_system ? *seams.file_system : *linux_file_system()) {}

    core::Result<PlannedJob> plan();

private:
    core::Result<ItemInfo> metadata(std::string_view path) {
        auto read = file_system_.metadata(path);
        if (!read) return core::fail(core::with_location(std::move(read).error().error, path));
        return *read;
    }
    bool exists(std::string_view path) { return file_system_.metadata(path).has_value(); }

    JobItem item(std::string source, std::optional<std::string> destination, std::string name, std::string kind,
                 std::uint64_t bytes) {
        JobItem made;
        made.id = "item-" + std::string(job_id_.substr(0, kJobIdPrefix)) + "-" + std::to_string(next_index_++);
        made.source = std::move(source);
        made.destination = std::move(destination);
        made.name = std::move(name);
        made.kind = std::move(kind);
        made.bytes_total = bytes;
        return made;
    }

    std::shared_ptr<TaskList> body(std::vector<std::string> sources, std::optional<std::string> destination,
                                   std::optional<std::string> name = std::nullopt,
                                   std::optional<std::string> template_name = std::nullopt) {
        auto list = std::make_shared<TaskList>();
        list->sources = std::move(sources);
        list->destination = std::move(destination);
        list->name = std::move(name);
        list->template_name = std::move(template_name);
        list->kind = request_.kind;
        list->runners = seams_.runners;
        return list;
    }

    // Required, readable and a folder; the trimmed text, or the folder a link to one stands for.
    core::Result<std::string> destination_folder();
    core::Result<std::string> absolute_source(const std::string& source);

    core::Result<PlannedJob> copy_or_move();
    core::Result<PlannedJob> trash_or_delete();
    core::Result<PlannedJob> from_trash();
    core::Result<PlannedJob> empty_trash();
    core::Result<PlannedJob> create();
    core::Result<PlannedJob> rename();
    core::Result<PlannedJob> duplicate();
    core::Result<PlannedJob> new_folder_with_items();

    core::Result<std::vector<TrashItem>> list_trash() {
        if (seams_.list_trash) return seams_.list_trash();
        return list_recycle_bin(TrashContext{});
    }
    JobItem trash_item(const TrashItem& entry, bool restoring) {
        return item(entry.id, restoring ? std::optional(entry.original_path) : std::nullopt, entry.name,
                    std::string(entry.kind == kFolder ? kFolder : kFile), entry.size);
    }

    const OperationRequest& request_;
    std::string_view job_id_;
    const PlanningSeams& seams_;
    FileSystem& file_system_;
    std::uint64_t next_index_ = 0;
};

core::Result<std::string> Planning::destination_folder() {
    if (absent_or_empty(request_.destination)) return core::fail(ErrorCode::InvalidInput, kDestinationRequired);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    std::string destination(core::trim_blanks(*request_.destination));
    TRY(ItemInfo info, metadata(destination));
    if (info.type == ItemType::link) {
        // The job works in the folder itself, so that no step below it depends on the link;
        // links inside a copied tree are still never followed.
        std::string folder = resolve_for_comparison(destination);
        if (auto resolved = file_system_.metadata(folder); resolved && resolved->type == ItemType::folder)
            return folder;
    }
    if (info.type != ItemType::folder) return fail_at(ErrorCode::NotADirectory, kNotAFolder, destination);
    return destination;
}

core::Result<std::string> Planning::absolute_source(const std::string& source) {
    if (trimmed_empty(source)) return core::fail(ErrorCode::InvalidInput, kSourceEmpty);
    return absolute_path(source);
}

core::Result<PlannedJob> Planning::copy_or_move() {
    TRY(const std::string destination, destination_folder());
    if (request_.sources.empty())
        return core::fail(ErrorCode::InvalidInput, "Select at least one item to copy or move.");
    PlannedJob planned{request_.sources, destination, {}, nullptr};
    for (const auto& source : request_.sources) {
        if (trimmed_empty(source)) return core::fail(ErrorCode::InvalidInput, kSourceEmpty);
        TRY(const ItemInfo info, metadata(source));
        const auto name = final_name(source);
        if (!name)
            return fail_at(ErrorCode::InvalidInput, "A drive or filesystem root cannot be copied or moved.", source);
        if (info.type == ItemType::folder && resolved_path_within(destination, source))
            return fail_at(ErrorCode::InvalidInput, "A folder cannot be copied or moved into itself.", source);
        planned.items.push_back(item(source, join(destination, *name), *name, kind_text(info.type), 0));
    }
    planned.body = body(request_.sources, destination);
    return planned;
}

core::Result<PlannedJob> Planning::trash_or_delete() {
    if (request_.sources.empty()) return core::fail(ErrorCode::InvalidInput, "Select at least one item to delete.");
    PlannedJob planned;
    for (const auto& source : request_.sources) {
        TRY(std::string absolute, absolute_source(source));
        TRY(const ItemInfo info, metadata(absolute));
        const auto name = final_name(absolute);
        if (!name) return fail_at(ErrorCode::InvalidInput, "A drive or filesystem root cannot be deleted.", absolute);
        planned.items.push_back(item(absolute, std::nullopt, *name, kind_text(info.type), 0));
        planned.sources.push_back(std::move(absolute));
    }
    planned.body = body(planned.sources, std::nullopt);
    return planned;
}

core::Result<PlannedJob> Planning::from_trash() {
    if (request_.sources.empty()) return core::fail(ErrorCode::InvalidInput, "Select at least one Trash item.");
    TRY(const std::vector<TrashItem> listing, list_trash());
    PlannedJob planned{request_.sources, std::nullopt, {}, nullptr};
    for (const auto& source : request_.sources) {
        const auto found = std::find_if(listing.begin(), listing.end(),
                                        [&](const TrashItem& entry) { return entry.id == source; });
        if (found == listing.end()) return core::fail(ErrorCode::NotFound, kTrashItemGone);
        planned.items.push_back(trash_item(*found, request_.kind == OperationKind::restore));
    }
    planned.body = body(request_.sources, std::nullopt);
    return planned;
}

core::Result<PlannedJob> Planning::empty_trash() {
    TRY(const std::vector<TrashItem> listing, list_trash());
    PlannedJob planned;
    for (const auto& entry : listing) planned.items.push_back(trash_item(entry, false));
    planned.body = body({}, std::nullopt);
    return planned;
}

core::Result<PlannedJob> Planning::create() {
    TRY(const std::string destination, destination_folder());
    if (absent_or_empty(request_.name)) return core::fail(ErrorCode::InvalidInput, kNameRequired);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    const std::string& name = *request_.name;
    TRY_VOID(validate_item_name(name));
    const std::string target = join(destination, name);
    if (exists(target)) return fail_at(ErrorCode::AlreadyExists, kAlreadyExists, target);
    const auto& template_name = request_.template_name;
    if (template_name && *template_name != "folder" && *template_name != "textDocument") {
        TRY(const ItemInfo info, metadata(*template_name));
        if (info.type == ItemType::folder || info.type == ItemType::link)
            return fail_at(ErrorCode::InvalidInput, "The selected template is not a file.", *template_name);
    }
    const bool folder = template_name && *template_name == "folder";
    PlannedJob planned{{target}, destination, {}, nullptr};
    planned.items.push_back(item(target, target, name, std::string(folder ? kFolder : kFile), 0));
    planned.body = body({target}, destination, name, template_name);
    return planned;
}

core::Result<PlannedJob> Planning::rename() {
    constexpr std::string_view kRootRename = "A drive or filesystem root cannot be renamed.";
    if (request_.sources.size() != 1) return core::fail(ErrorCode::InvalidInput, "Rename accepts exactly one item.");
    TRY(const std::string source, absolute_source(request_.sources.front()));
    TRY(const ItemInfo info, metadata(source));
    if (absent_or_empty(request_.name)) return core::fail(ErrorCode::InvalidInput, kNameRequired);
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    const std::string& name = *request_.name;
    TRY_VOID(validate_item_name(name));
    const auto current = final_name(source);
    if (!current) return core::fail(ErrorCode::InvalidInput, kRootRename);
    if (*current == name) return core::fail(ErrorCode::InvalidInput, "The name is unchanged.");
    const auto parent = core::parent_path_text(source, PathDialect::posix);
    if (!parent) return core::fail(ErrorCode::InvalidInput, kRootRename);
    const std::string target = join(*parent, name);
    // Another spelling of the item itself (a folder that ignores case) is no other item.
    if (exists(target) && !same_resolved_path(source, target) && !is_case_only_rename(source, target))
        return fail_at(ErrorCode::AlreadyExists, kAlreadyExists, target);
    PlannedJob planned{{source}, parent, {}, nullptr};
    planned.items.push_back(item(source, target, name, kind_text(info.type), planned_bytes(info)));
    planned.body = body({source}, target, name);
    return planned;
}

core::Result<PlannedJob> Planning::duplicate() {
    if (request_.sources.empty()) return core::fail(ErrorCode::InvalidInput, "Select at least one item to duplicate.");
    PlannedJob planned;
    for (const auto& source : request_.sources) {
        TRY(std::string absolute, absolute_source(source));
        TRY(const ItemInfo info, metadata(absolute));
        const auto name = final_name(absolute);
        if (!name)
            return fail_at(ErrorCode::InvalidInput, "A drive or filesystem root cannot be duplicated.", absolute);
        const std::string parent = core::parent_path_text(absolute, PathDialect::posix).value_or("/");
        const auto [stem, extension] = split_stem_extension(*name, info.type == ItemType::folder);
        const std::string tail = extension.value_or("");
        std::string copy_name = fmt::format("{} - Copy{}", stem, tail);
        for (unsigned n = 2; exists(join(parent, copy_name)); ++n) {
            if (n > kLastFreeNameNumber) {
                std::string uuid = core::new_uuid_v4();
                std::erase(uuid, '-');
                copy_name = fmt::format("{} - Copy ({})", stem, uuid);
                break;
            }
            copy_name = fmt::format("{} - Copy ({}){}", stem, n, tail);
        }
        planned.items.push_back(
            item(absolute, join(parent, copy_name), copy_name, kind_text(info.type), planned_bytes(info)));
        planned.sources.push_back(std::move(absolute));
    }
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): item() gives every duplicate a destination
    planned.destination = core::parent_path_text(*planned.items.front().destination, PathDialect::posix).value_or(".");
    planned.body = body(planned.sources, std::nullopt);
    return planned;
}

core::Result<PlannedJob> Planning::new_folder_with_items() {
    TRY(const std::string destination, destination_folder());
    if (request_.sources.empty())
        return core::fail(ErrorCode::InvalidInput, "Select at least one item for the new folder.");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): absent_or_empty tested it
    const std::string name = absent_or_empty(request_.name) ? std::string(kNewFolderWithItemsName) : *request_.name;
    TRY_VOID(validate_item_name(name));
    const fs::path folder = unique_folder_path(destination, name,
                                               [&](const fs::path& candidate) { return exists(candidate.string()); });
    const std::string folder_name = folder.filename().string();

    PlannedJob planned{{}, destination, {}, nullptr};
    planned.items.push_back(item(folder.string(), folder.string(), folder_name, std::string(kFolder), 0));
    for (const auto& source : request_.sources) {
        TRY(std::string absolute, absolute_source(source));
        TRY(const ItemInfo info, metadata(absolute));
        if (info.type == ItemType::folder && resolved_path_within(folder, absolute))
            return fail_at(ErrorCode::InvalidInput, "A folder cannot be moved into itself.", absolute);
        const auto item_name = final_name(absolute);
        if (!item_name)
            return fail_at(ErrorCode::InvalidInput, "A drive or filesystem root cannot be moved.", absolute);
        planned.items.push_back(item(absolute, (folder / *item_name).string(), *item_name, kind_text(info.type), 0));
        planned.sources.push_back(std::move(absolute));
    }
    planned.body = body(planned.sources, destination, folder_name);
    return planned;
}

core::Result<PlannedJob> Planning::plan() {
    switch (request_.kind) {
        case OperationKind::copy:
        case OperationKind::move: return copy_or_move();
        case OperationKind::trash:
        case OperationKind::delete_items: return trash_or_delete();
        case OperationKind::restore:
        case OperationKind::delete_from_trash: return from_trash();
        case OperationKind::empty_trash: return empty_trash();
        case OperationKind::create: return create();
        case OperationKind::rename: return rename();
        case OperationKind::duplicate: return duplicate();
        case OperationKind::new_folder_with_items: return new_folder_with_items();
        case OperationKind::extract:
        case OperationKind::compress:
            if (seams_.archive_kinds) return seams_.archive_kinds->plan(request_, job_id_);
            break;
        case OperationKind::count: break;
    }
    return core::fail(ErrorCode::Internal, kNoRunner);
}

}  // namespace

core::Result<std::string> absolute_path(std::string_view path) {
    const fs::path given(path);
    if (given.is_absolute()) return std::string(path);
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) return core::fail(core::error_from_io(core::io_error_from_std(error), path));
    return (current / given).string();
}

core::Result<PlannedJob> plan_operation(const OperationRequest& request, std::string_view job_id,
                                        const PlanningSeams& seams) {
    return Planning(request, job_id, seams).plan();
}

TaskPlanner::TaskPlanner(PlanningSeams seams) : seams_(std::move(seams)) {}

core::Result<PlannedJob> TaskPlanner::plan(const OperationRequest& request, std::string_view job_id) {
    return plan_operation(request, job_id, seams_);
}

}  // namespace tervane::ops
