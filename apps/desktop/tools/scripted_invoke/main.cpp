// tervane-invoke-scripted: tervane-invoke whose copy requests run a scripted task body, for the
// tests that drive a job through the tool before the engine plans copies itself. Each source is
// one item bound for the destination folder; an item whose target name is taken asks the
// conflict question, and nothing is written whatever the answer.

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "invoke/invoke_tool.hpp"
#include "operations/stand_in_planner.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/prompts.hpp"

namespace tervane::desktop::invoke {
namespace {

namespace fs = std::filesystem;

class ConflictingCopy final : public ops::TaskBody {
public:
    explicit ConflictingCopy(std::vector<ops::JobItem> items) : items_(std::move(items)) {}

    core::Result<void> run(ops::RunContext& context) override {
        for (std::uint64_t index = 0; index < items_.size(); ++index) {
            TRY_VOID(context.engine.check_pause_cancel(*context.control.flags));
            ops::mark_item_active(context, index);
            const fs::path target = *items_[index].destination;
            struct stat info {};
            auto status = ops::JobItemStatus::done;
            if (::lstat(target.c_str(), &info) == 0) {
                TRY(auto action, ops::conflict_prompt(context, items_[index].source, target, false));
                if (action == ops::ConflictAction::skip) status = ops::JobItemStatus::skipped;
            }
            ops::finish_item(context, index, status);
        }
        return {};
    }

private:
    std::vector<ops::JobItem> items_;
};

class ScriptedPlanner final : public ops::OperationPlanner {
public:
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view job_id) override {
        if (request.kind != ops::OperationKind::copy || !request.destination) return stand_in_.plan(request, job_id);
        ops::PlannedJob planned{request.sources, request.destination, {}, nullptr};
        for (const auto& source : request.sources) {
            const fs::path from(source);
            ops::JobItem item;
            item.id = "item-" + std::to_string(planned.items.size());
            item.source = source;
            item.destination = (fs::path(*request.destination) / from.filename()).string();
            item.name = from.filename().string();
            item.kind = "file";
            struct stat info {};
            if (::lstat(from.c_str(), &info) == 0) item.bytes_total = static_cast<std::uint64_t>(info.st_size);
            planned.items.push_back(std::move(item));
        }
        planned.body = std::make_shared<ConflictingCopy>(planned.items);
        return planned;
    }

private:
    StandInPlanner stand_in_;
};

}  // namespace
}  // namespace tervane::desktop::invoke

int main(int argc, char** argv) {
    using namespace tervane::desktop::invoke;
    return run_invoke_tool(argc, argv, std::make_shared<ScriptedPlanner>());
}
