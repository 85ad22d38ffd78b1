#include <limits>

#include "tervane/ops/task_list.hpp"
#include "tervane/ops/tree_measure.hpp"

namespace tervane::ops {

core::Result<void> measure_task_items(RunContext& context, const std::vector<std::string>& sources) {
    FileSystem& file_system = *context.control.file_system;
    const std::shared_ptr<JobFlags> flags = context.control.flags;
    std::vector<MeasuredItem> measured;
    std::uint64_t total = 0;
    for (const auto& source : sources) {
        TRY_VOID(context.port.checkpoint());
        MeasuredItem item{0, "file"};
        // What cannot be read counts nothing here; the runner meets the error again.
        if (auto info = file_system.metadata(source); info && info->type == ItemType::folder) {
            item.kind = "folder";
            // A pause does not hold the measure; a cancel ends it.
            auto tree = measure_tree(file_system, source, [&flags] { return flags->cancel.load(); });
            if (!tree && tree.error().code == core::ErrorCode::Cancelled) return core::fail(std::move(tree).error());
            if (tree) item.bytes = tree->bytes;
        } else if (info && info->type != ItemType::link) {
            item.bytes = info->size;
        }
        total = item.bytes > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + item.bytes;
        measured.push_back(item);
    }
    context.port.items_measured(measured, total, true);
    return {};
}

}  // namespace tervane::ops
