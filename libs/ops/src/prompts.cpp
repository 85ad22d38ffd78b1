#include "tervane/ops/prompts.hpp"

#include <sys/stat.h>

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
ItemFacts item_facts(const std::filesystem::path& path) {
    ItemFacts facts;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return facts;
    if (S_ISDIR(info.st_mode)) facts.kind = "folder";
    facts.size = static_cast<std::uint64_t>(info.st_size);
    facts.modified_ms = system_time_to_epoch_ms(info.st_mtim);
    return facts;
}

core::Unexpected<core::TervaneError> cancelled() { return core::fail(core::ErrorCode::Cancelled, kCancelledMessage); }

std::optional<ConflictAction> remembered_answer(const RunContext& context, bool can_merge) {
    const auto& remembered = context.control.remembered_conflict;
    if (remembered && (*remembered != ConflictAction::merge || can_merge)) return remembered;
    return std::nullopt;
}

core::Result<ConflictAction> ask_conflict(RunContext& context, ConflictInfo info) {
    auto& engine = context.engine;
    engine.update_job(
        context.job_id,
        [&](OperationJob& job) {
            job.status = JobStatus::waiting_conflict;
            job.pending_conflict = info;
        },
        Announce::state_change);
    auto answer = engine.take_conflict_answer(info.id, *context.control.flags);
    engine.update_job(
        context.job_id,
        [](OperationJob& job) {
            job.pending_conflict.reset();
            job.status = JobStatus::running;
        },
        Announce::state_change);
    if (!answer) return cancelled();
    if (answer->action == ConflictAction::merge && !info.can_merge)
        return core::fail(core::ErrorCode::InvalidInput, kMergeRefused);
    if (answer->apply_to_all) context.control.remembered_conflict = answer->action;
    return answer->action;
}

}  // namespace

core::Result<ConflictAction> conflict_prompt(RunContext& context, const std::filesystem::path& source,
                                             const std::filesystem::path& target, bool merge_offered) {
    const ItemFacts from = item_facts(source);
    const ItemFacts to = item_facts(target);
    const bool can_merge = merge_offered && from.kind == "folder" && to.kind == "folder";
    if (auto remembered = remembered_answer(context, can_merge)) return *remembered;
    return ask_conflict(context, {core::new_uuid_v4(), source.string(), target.string(), from.kind, to.kind, from.size,
                                  to.size, from.modified_ms, to.modified_ms, can_merge});
}

core::Result<ConflictAction> entry_conflict_prompt(RunContext& context, const std::string& source_text,
                                                   const std::filesystem::path& target, std::uint64_t source_size,
                                                   bool source_is_folder, bool merge_offered) {
    const ItemFacts to = item_facts(target);
    const bool can_merge = merge_offered && source_is_folder && to.kind == "folder";
    if (auto remembered = remembered_answer(context, can_merge)) return *remembered;
    return ask_conflict(context, {core::new_uuid_v4(), source_text, target.string(),
                                  source_is_folder ? "folder" : "file", to.kind, source_size, to.size, std::nullopt,
                                  to.modified_ms, can_merge});
}

core::Result<ErrorAnswer> error_prompt(RunContext& context, const std::string& path,
                                       const std::optional<std::string>& destination, const core::TervaneError& error,
                                       const std::optional<ElevationRequest>& elevation) {
    auto& engine = context.engine;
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
        engine.update_job(
            context.job_id,
            [&](OperationJob& job) {
                job.status = JobStatus::waiting_error;
                job.pending_error = prompt;
            },
            Announce::state_change);
        auto answer = engine.take_error_answer(prompt.id, *control.flags);
        engine.update_job(
            context.job_id,
            [](OperationJob& job) {
                job.pending_error.reset();
                job.status = JobStatus::running;
            },
            Announce::state_change);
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
                    auto ran = control.runner->run(request, JobHandle{&engine, context.job_id});
                    if (ran) return ErrorAnswer::done_elevated;
                    current = std::move(ran).error();
                }
                break;
            case ErrorAction::count: break;
        }
    }
}

core::Result<bool> transient_retry(const OperationEngine& engine, const JobFlags& flags, core::ErrorCode code,
                                   std::uint32_t& attempt) {
    if (code != core::ErrorCode::FileInUse || attempt >= kTransientRetries) return false;
    const auto delay = kTransientRetryDelays[attempt];
    ++attempt;
    core::log_debug(kEngineLogTarget, "auto-retrying transient file error",
                    {core::log_field("code", std::string(core::error_code_name(code))),
                     core::log_number("delay_ms", delay.count())});
    for (auto waited = std::chrono::milliseconds{0}; waited < delay; waited += kPauseStep) {
        TRY_VOID(engine.check_pause_cancel(flags));
        engine.sleep(kPauseStep);
    }
    TRY_VOID(engine.check_pause_cancel(flags));
    return true;
}

}  // namespace tervane::ops
