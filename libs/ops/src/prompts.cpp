#include "tervane/ops/prompts.hpp"

#include "tervane/core/log.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/job_error.hpp"

namespace tervane::ops {
namespace {

struct ItemFacts {
    std::string kind = "file";
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;
};

// The item's own metadata, links not followed; an item that cannot be read is a file of size 0.
ItemFacts item_facts(FileSystem& file_system, const std::filesystem::path& path) {
    ItemFacts facts;
    const auto info = file_system.metadata(path);
    if (!info) return facts;
    if (info->type == ItemType::folder) facts.kind = "folder";
    facts.size = info->size;
    facts.modified_ms = system_time_to_epoch_ms(info->modified);
    return facts;
}

core::Unexpected<core::TervaneError> cancelled() { return core::fail(core::ErrorCode::Cancelled, kCancelledMessage); }

std::optional<ConflictAction> remembered_answer(const RunContext& context, bool can_merge) {
    const auto& remembered = context.control.remembered_conflict;
    if (remembered && (*remembered != ConflictAction::merge || can_merge)) return remembered;
    return std::nullopt;
}

core::Result<ConflictAction> ask_conflict(RunContext& context, const ConflictInfo& info) {
    auto answer = context.port.ask_conflict(info);
    if (!answer) return cancelled();
    if (answer->action == ConflictAction::merge && !info.can_merge)
        return core::fail(core::ErrorCode::InvalidInput, kMergeRefused);
    if (answer->apply_to_all) context.control.remembered_conflict = answer->action;
    return answer->action;
}

}  // namespace

core::Result<ConflictAction> conflict_prompt(RunContext& context, const std::filesystem::path& source,
                                             const std::filesystem::path& target, bool merge_offered) {
    FileSystem& file_system = *context.control.file_system;
    const ItemFacts from = item_facts(file_system, source);
    const ItemFacts to = item_facts(file_system, target);
    const bool can_merge = merge_offered && from.kind == "folder" && to.kind == "folder";
    if (auto remembered = remembered_answer(context, can_merge)) return *remembered;
    return ask_conflict(context, {core::new_uuid_v4(), source.string(), target.string(), from.kind, to.kind, from.size,
                                  to.size, from.modified_ms, to.modified_ms, can_merge});
}

core::Result<ConflictAction> entry_conflict_prompt(RunContext& context, const std::string& source_text,
                                                   const std::filesystem::path& target, std::uint64_t source_size,
                                                   bool source_is_folder, bool merge_offered) {
    const ItemFacts to = item_facts(*context.control.file_system, target);
    const bool can_merge = merge_offered && source_is_folder && to.kind == "folder";
    if (auto remembered = remembered_answer(context, can_merge)) return *remembered;
    return ask_conflict(
        context, {core::new_uuid_v4(), source_text, target.string(), source_is_folder ? "folder" : "file", to.kind,
                  source_size, to.size, std::nullopt, to.modified_ms, can_merge});
}

core::Result<ErrorAnswer> error_prompt(RunContext& context, const std::string& path,
                                       const std::optional<std::string>& destination, const core::TervaneError& error,
                                       const std::optional<ElevationRequest>& elevation) {
    auto& control = context.control;
    core::TervaneError current = error;
    for (;;) {
        if (control.flags->cancel.load()) return cancelled();
        JobErrorRecord record = job_error_record(path, current, destination);
        if (control.skip_all) {
            record_item_error(context, std::move(record));
            return ErrorAnswer::skipped;
        }
        const bool can_elevate = control.runner && current.code == core::ErrorCode::AccessDenied && elevation;
        ErrorPrompt prompt{core::new_uuid_v4(), path, destination, record, can_elevate};
        auto answer = context.port.ask_error(prompt);
        if (!answer) return cancelled();

        switch (answer->action) {
            case ErrorAction::retry: return ErrorAnswer::retry;
            case ErrorAction::skip_all: control.skip_all = true; [[fallthrough]];
            case ErrorAction::skip: record_item_error(context, std::move(record)); return ErrorAnswer::skipped;
            case ErrorAction::cancel: record_item_error(context, std::move(record)); return cancelled();
            case ErrorAction::retry_elevated:
                // Only a question that offered it runs the helper; any other is asked again.
                if (prompt.can_elevate) {
                    ElevationRequest request = *elevation;
                    request.preserve_timestamps = control.preserve_timestamps;
                    request.verify_copy = control.verify_copy;
                    auto ran = control.runner->run(request, JobHandle{&context.port});
                    if (ran) return ErrorAnswer::done_elevated;
                    current = std::move(ran).error();
                }
                break;
            case ErrorAction::count: break;
        }
    }
}

core::Result<bool> transient_retry(RunPort& port, core::ErrorCode code, std::uint32_t& attempt) {
    if (code != core::ErrorCode::FileInUse || attempt >= kTransientRetries) return false;
    const auto delay = kTransientRetryDelays[attempt];
    ++attempt;
    core::log_debug(kEngineLogTarget, "auto-retrying transient file error",
                    {core::log_field("code", std::string(core::error_code_name(code))),
                     core::log_number("delay_ms", delay.count())});
    for (auto waited = std::chrono::milliseconds{0}; waited < delay; waited += kRetryWaitStep) {
        TRY_VOID(port.checkpoint());
        port.sleep(kRetryWaitStep);
    }
    TRY_VOID(port.checkpoint());
    return true;
}

}  // namespace tervane::ops
