#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "tervane/core/log.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

using Pairs = std::vector<std::pair<fs::path, fs::path>>;

struct Batch {
    const Pairs& pairs;
    // Empty where the copies go to files without a name.
    const std::vector<fs::path>& parts;
    const FileCopyContext& copy;
    const JobFlags& flags;
    std::vector<BatchCopy> copies;
    std::atomic<std::size_t> next{0};
};

void copy_worker(Batch& batch) {
    while (!batch.flags.cancel.load()) {
        const std::size_t index = batch.next.fetch_add(1);
        if (index >= batch.pairs.size()) return;
        const auto& [source, destination] = batch.pairs[index];
        auto copied = batch.parts.empty() ? copy_new_file_unnamed(source, destination, batch.copy)
                                          : copy_file_to_part(source, destination, batch.parts[index], batch.copy);
        BatchCopy& slot = batch.copies[index];
        slot.ran = true;
        if (!copied) slot.error = std::move(copied).error();
    }
}

core::Unexpected<core::TervaneError> cancelled() { return core::fail(core::ErrorCode::Cancelled, kCancelledMessage); }

}  // namespace

std::vector<BatchCopy> copy_files_batch(RunContext& context, const Pairs& pairs) {
    RunPort& port = context.port;
    FileCopyContext copy = job_file_copy_context(context);
    // A batch goes to one folder. Files without a name there need no part names and no journal
    // rows; else the batch's parts are journalled together, outside the threads.
    std::vector<fs::path> parts;
    std::vector<std::string> part_texts;
    if (!takes_unnamed_files(*copy.file_system, pairs.front().second.parent_path())) {
        copy.register_part = nullptr;
        copy.release_part = nullptr;
        parts.reserve(pairs.size());
        for (const auto& pair : pairs) {
            parts.push_back(part_file_path(pair.second, context.job_id));
            part_texts.push_back(parts.back().string());
        }
        port.add_temp_files(part_texts);
    }

    Batch batch{pairs, parts, copy, *context.control.flags, std::vector<BatchCopy>(pairs.size()), {}};
    const std::size_t count = std::min(pairs.size(), kCopyThreads);
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            threads.emplace_back([&batch, &port] {
                core::run_guarded("tervane-ops copy", [&batch, &port] {
                    port.copy_thread_started();
                    copy_worker(batch);
                });
            });
        } catch (const std::system_error&) {
            break;  // the threads that started share the work; none at all: the job's thread copies
        }
    }
    if (threads.empty()) copy_worker(batch);
    for (auto& thread : threads) thread.join();
    port.remove_temp_files(part_texts);
    return std::move(batch.copies);
}

core::Result<StepOutcome> settle_batch_copy(RunContext& context, const fs::path& source, const fs::path& destination,
                                            const BatchCopy& copy) {
    if (!copy.ran) return cancelled();
    if (!copy.error) return StepOutcome::done;
    if (copy.error->code == core::ErrorCode::Cancelled) return core::fail(*copy.error);
    // Asked as a conflict by the single copy, which meets the same name.
    if (is_destination_taken(*copy.error, destination)) return copy_file_step(context, source, destination);
    TRY(const ErrorAnswer answer, error_prompt(context, source.string(), destination.string(), *copy.error,
                                               ElevationRequest{"copy", source.string(), destination.string()}));
    if (answer == ErrorAnswer::retry) return copy_file_step(context, source, destination);
    return answer == ErrorAnswer::skipped ? StepOutcome::skipped : StepOutcome::done;
}

core::Result<bool> copy_files_parallel(RunContext& context, const Pairs& pairs) {
    const std::vector<BatchCopy> copies = copy_files_batch(context, pairs);
    if (context.control.flags->cancel.load()) return cancelled();
    bool skipped = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        TRY(const StepOutcome outcome, settle_batch_copy(context, pairs[i].first, pairs[i].second, copies[i]));
        skipped = skipped || outcome == StepOutcome::skipped;
    }
    return skipped;
}

}  // namespace tervane::ops
