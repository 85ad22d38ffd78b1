#include "tervane/core/atomic_file.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultStem = "index";

}  // namespace

std::optional<fs::path> quarantine_corrupt_index_db(const fs::path& index_path, const core::Clock& clock) {
    std::error_code ec;
    const auto status = fs::status(index_path, ec);
    if (ec || !fs::exists(status)) return std::nullopt;

    std::string stem = index_path.stem().string();
    if (stem.empty()) stem = kDefaultStem;
    auto target = index_path.parent_path() / (stem + ".corrupt-" + std::to_string(clock.now_epoch_ms()) + ".db");
    // Never over an earlier set-aside copy.
    if (!core::local_file_writer().rename_without_replacing(index_path, target)) return std::nullopt;

    // A stale log beside a new database would be replayed into it.
    fs::remove(index_path.string() + "-wal", ec);
    fs::remove(index_path.string() + "-shm", ec);
    return target;
}

}  // namespace tervane::search
