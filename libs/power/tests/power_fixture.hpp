#pragma once
// A fresh folder, the real file-system body (or its fault body over it) and an undo store in the
// folder's power-undo folder.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_store.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::power::testing {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

class PowerFixture {
protected:
    test_support::TempDir dir{"tervane-power"};
    std::shared_ptr<ops::FileSystem> real = ops::linux_file_system();
    std::shared_ptr<ops::FileSystem> file_system = real;
    core::ManualClock clock{1'700'000'000'000};

    fs::path root() const { return dir.path(); }
    fs::path undo_folder() const { return dir / "cache" / "power-undo"; }
    UndoStore store() { return {*file_system, undo_folder(), clock}; }
    // Later calls go through the fault body with these rules.
    void with_faults(std::vector<ops::FaultRule> rules) {
        file_system = std::make_shared<ops::FaultFileSystem>(real, std::move(rules));
    }
    std::string file(const std::string& name, const std::string& content = "x") {
        write_file(dir / name, content);
        return (dir / name).string();
    }
    bool exists(const fs::path& path) const { return fs::exists(fs::symlink_status(path)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "cache") out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The undo id a tool's answer carries ("" when it failed or carries none).
template <class R>
std::string undo_id_of(const R& result) {
    if (!result) return {};
    const std::optional<std::string>& id = result->undo_id;
    return id ? *id : std::string();
}
// The same for the answer of write_output_with_undo.
template <class R>
std::string made_id(const R& result) {
    if (!result) return {};
    const std::optional<std::string>& id = *result;
    return id ? *id : std::string();
}

inline ops::FaultRule fault(ops::FsOp op, std::string path, int error, std::uint64_t count = 1) {
    return ops::FaultRule{op, std::move(path), error, count, {}};
}

}  // namespace tervane::power::testing
