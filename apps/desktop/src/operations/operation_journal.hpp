#pragma once
// What the operation engine records in app.db while a job runs: the job's last state and the
// temporary files it made, so that a start after a crash can find both.

#include <cstdint>
#include <memory>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

class OperationJournal {
public:
    virtual ~OperationJournal() = default;
    // Stores the job's JSON form and status, replacing an earlier state of the same job.
    virtual core::Result<void> save_job(std::string_view job_id, std::string_view payload_json,
                                        std::string_view status, std::int64_t updated_at_ms) = 0;
    virtual core::Result<void> delete_job(std::string_view job_id) = 0;
    virtual core::Result<void> add_temp_file(std::string_view job_id, std::string_view path) = 0;
    virtual core::Result<void> remove_temp_file(std::string_view job_id, std::string_view path) = 0;
};

// The journal over the app.db connection that the application state keeps.
class SqliteOperationJournal final : public OperationJournal {
public:
    explicit SqliteOperationJournal(std::shared_ptr<core::sqlite::GuardedDatabase> connection)
        : connection_(std::move(connection)) {}

    core::Result<void> save_job(std::string_view job_id, std::string_view payload_json, std::string_view status,
                                std::int64_t updated_at_ms) override;
    core::Result<void> delete_job(std::string_view job_id) override;
    core::Result<void> add_temp_file(std::string_view job_id, std::string_view path) override;
    core::Result<void> remove_temp_file(std::string_view job_id, std::string_view path) override;

    const std::shared_ptr<core::sqlite::GuardedDatabase>& connection() const { return connection_; }

private:
    std::shared_ptr<core::sqlite::GuardedDatabase> connection_;
};

}  // namespace tervane::desktop
