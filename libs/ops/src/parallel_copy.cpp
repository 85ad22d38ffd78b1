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

// What one copy of the batch gave; each slot is written by one thread and read after all ended.
struct Slot {
    bool ran = false;
    std::optional<core::TervaneError> error;
};

struct Batch {
    const Pairs& pairs;
    // Empty where the copies go to files without a name.
    const std::vector<fs::path>& parts;
    const FileCopyContext& copy;
    const JobFlags& flags;
    std::vector<Slot> slots;
    std::atomic<std::size_t> next{0};
};

void copy_worker(Batch& batch) {
    while (!batch.flags.cancel.load()) {
        const std::size_t index = batch.next.fetch_add(1);
        if (index >= batch.pairs.size()) return;
        const auto& [source, destination] = batch.pairs[index];
        auto copied = batch.parts.empty() ? copy_new_file_unnamed(source, destination, batch.copy)
                                          : copy_file_to_part(source, destination, batch.parts[index], batch.copy);
        Slot& slot = batch.slots[index];
        slot.ran = true;
        if (!copied) slot.error = std::move(copied).error();
    }
}

core::Unexpected<core::TervaneError> cancelled() { return core::fail(core::ErrorCode::Cancelled, kCancelledMessage); }

}  // namespace

core::Result<bool> copy_files_parallel(RunContext& context, const Pairs& pairs) {
    RunPort& port = context.port;
    const JobFlags& flags = *context.control.flags;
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

    Batch batch{pairs, parts, copy, flags, std::vector<Slot>(pairs.size()), {}};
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

    if (flags.cancel.load()) return cancelled();
    bool skipped = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Slot& slot = batch.slots[i];
        const auto& [source, destination] = pairs[i];
        if (!slot.ran) return cancelled();
        if (!slot.error) continue;
        if (slot.error->code == core::ErrorCode::Cancelled) return core::fail(*slot.error);
        StepOutcome outcome = StepOutcome::done;
        if (is_destination_taken(*slot.error, destination)) {
            // Asked as a conflict by the single copy, which meets the same name.
            TRY(outcome, copy_file_step(context, source, destination));
        } else {
            TRY(const ErrorAnswer answer,
                error_prompt(context, source.string(), destination.string(), *slot.error,
                             ElevationRequest{"copy", source.string(), destination.string()}));
            if (answer == ErrorAnswer::retry) {
                TRY(outcome, copy_file_step(context, source, destination));
            } else if (answer == ErrorAnswer::skipped) {
                outcome = StepOutcome::skipped;
            }
        }
        skipped = skipped || outcome == StepOutcome::skipped;
    }
    return skipped;
}

}  // namespace tervane::ops
