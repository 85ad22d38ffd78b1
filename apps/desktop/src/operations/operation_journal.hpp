#pragma once
// The engine's journal on app.db: each unfinished job's last state and the temporary files it
// made, so that a start after a crash can find both.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/engine_hooks.hpp"

namespace tervane::desktop {

class SqliteOperationJournal final : public ops::OperationJournal {
public:
    SqliteOperationJournal(std::shared_ptr<core::sqlite::GuardedDatabase> connection,
                           std::shared_ptr<const core::Clock> clock = core::system_clock())
        : connection_(std::move(connection)), clock_(std::move(clock)) {}

    // The payload is the job as serialize_operation_job writes it; the status column names the
    // status as the log does ("Running"); updated_at is the time of the save.
    core::Result<void> save_job(const ops::OperationJob& job) override;
    core::Result<void> delete_job(std::string_view job_id) override;
    core::Result<void> add_temp_file(std::string_view job_id, std::string_view path) override;
    core::Result<void> remove_temp_file(std::string_view job_id, std::string_view path) override;
    // Each list is one transaction.
    core::Result<void> add_temp_files(std::string_view job_id, const std::vector<std::string>& paths) override;
    core::Result<void> remove_temp_files(std::string_view job_id, const std::vector<std::string>& paths) override;
    core::Result<void> replace_temp_files(std::string_view job_id, const std::vector<std::string>& removed,
                                          const std::vector<std::string>& added) override;

private:
    std::shared_ptr<core::sqlite::GuardedDatabase> connection_;
    std::shared_ptr<const core::Clock> clock_;
};

}  // namespace tervane::desktop
