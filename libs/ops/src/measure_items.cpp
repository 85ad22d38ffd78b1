#include <limits>

#include "tervane/ops/engine.hpp"
#include "tervane/ops/task_list.hpp"
#include "tervane/ops/tree_measure.hpp"

namespace tervane::ops {

core::Result<void> measure_task_items(RunContext& context, const std::vector<std::string>& sources) {
    FileSystem& file_system = *context.control.file_system;
    const std::shared_ptr<JobFlags> flags = context.control.flags;
    struct Measured {
        std::uint64_t bytes = 0;
        bool folder = false;
    };
    std::vector<Measured> measured;
    std::uint64_t total = 0;
    for (const auto& source : sources) {
        TRY_VOID(context.engine.check_pause_cancel(*flags));
        Measured item;
        // What cannot be read counts nothing here; the runner meets the error again.
        if (auto info = file_system.metadata(source); info && info->type == ItemType::folder) {
            item.folder = true;
            // A pause does not hold the measure; a cancel ends it.
            auto tree = measure_tree(source, [&flags] { return flags->cancel.load(); });
            if (!tree && tree.error().code == core::ErrorCode::Cancelled) return core::fail(std::move(tree).error());
            if (tree) item.bytes = tree->bytes;
        } else if (info && info->type != ItemType::link) {
            item.bytes = info->size;
        }
        total = item.bytes > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                               : total + item.bytes;
        measured.push_back(item);
    }
    context.engine.update_job(
        context.job_id,
        [&](OperationJob& job) {
            for (std::size_t i = 0; i < measured.size() && i < job.items.size(); ++i) {
                job.items[i].bytes_total = measured[i].bytes;
                job.items[i].kind = measured[i].folder ? "folder" : "file";
            }
            job.bytes_total = total;
            job.bytes_done = 0;
        },
        Announce::state_change);
    return {};
}

}  // namespace tervane::ops
