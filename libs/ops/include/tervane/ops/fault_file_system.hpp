#pragma once
// A file system that fails or slows chosen steps of the body it wraps, driven by a list of rules.
// Tests run as root and Linux has no file in use, so refusals, full disks, busy files and slow
// steps are made here. A step is matched against the rules in order; the first rule for its
// operation whose pattern matches the absolute path (either path of a rename) and that has calls
// left takes the call: it waits its delay, then fails with its errno or, without one, lets the
// step through.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

// Names the JSON file of rules that the test tools install.
inline constexpr std::string_view kFaultRulesVariable = "TERVANE_TEST_FS_FAULTS";

struct FaultRule {
    FsOp op = FsOp::metadata;
    std::string path;                    // an fnmatch pattern without FNM_PATHNAME: "*" also spans "/"
    std::optional<int> error;            // an errno; none: delay only
    std::optional<std::uint64_t> count;  // the first N matching calls; none: all
    std::chrono::milliseconds delay{0};

    bool operator==(const FaultRule&) const = default;
};

// The errno of a name such as "EACCES".
std::optional<int> errno_from_name(std::string_view name);

// A JSON array of {"op", "path", "errno", "count", "delayMs"}; op and path are required.
core::Result<std::vector<FaultRule>> parse_fault_rules(std::string_view text);
core::Result<std::vector<FaultRule>> load_fault_rules(const std::filesystem::path& file);

class FaultFileSystem final : public FileSystem {
public:
    FaultFileSystem(std::shared_ptr<FileSystem> inner, std::vector<FaultRule> rules)
        : inner_(std::move(inner)), rules_(std::move(rules)), used_(rules_.size(), 0) {}

    FsResult<ItemInfo> metadata(const std::filesystem::path& path) override;
    FsResult<std::vector<std::string>> list(const std::filesystem::path& folder) override;
    FsResult<std::vector<FolderEntry>> read_folder(const std::filesystem::path& folder) override;
    FsResult<ItemInfo> resolved_metadata(const std::filesystem::path& path) override;
    FsResult<core::UniqueFd> open_file(const std::filesystem::path& path) override;
    FsResult<core::UniqueFd> create_file(const std::filesystem::path& path, mode_t mode) override;
    FsResult<core::UniqueFd> create_unnamed_file(const std::filesystem::path& folder, mode_t mode) override;
    FsResult<void> link_unnamed(int fd, const std::filesystem::path& name) override;
    FsResult<void> create_fifo(const std::filesystem::path& path, mode_t mode) override;
    FsResult<bool> clone_file(int from, int to, const std::filesystem::path& target) override;
    FsResult<std::uint64_t> copy_chunk(int from, int to, std::uint64_t offset, std::uint64_t length,
                                       const std::filesystem::path& target) override;
    FsResult<std::uint64_t> copy_range(int from, std::uint64_t from_offset, int to, std::uint64_t to_offset,
                                       std::uint64_t length, const std::filesystem::path& target) override;
    FsResult<std::size_t> read(int fd, std::span<char> buffer, const std::filesystem::path& path) override;
    FsResult<void> write(int fd, std::span<const char> bytes, const std::filesystem::path& path) override;
    FsResult<core::UniqueFd> open_for_overwrite(const std::filesystem::path& path) override;
    FsResult<void> sync_data(int fd, const std::filesystem::path& path) override;
    FsResult<void> sync_folder(const std::filesystem::path& folder) override;
    FsResult<void> sync_file_system(const std::filesystem::path& path) override;
    FsResult<void> copy_user_xattrs(int from, int to, const std::filesystem::path& target) override;
    FsResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to, RenameMode mode) override;
    FsResult<void> link(const std::filesystem::path& existing, const std::filesystem::path& name) override;
    FsResult<void> make_folder(const std::filesystem::path& path, mode_t mode) override;
    FsResult<void> remove_file(const std::filesystem::path& path) override;
    FsResult<void> remove_folder(const std::filesystem::path& path) override;
    FsResult<std::string> read_link(const std::filesystem::path& path) override;
    FsResult<void> create_symlink(const std::string& target, const std::filesystem::path& path) override;
    FsResult<void> set_times(const std::filesystem::path& path, const std::timespec& accessed,
                             const std::timespec& modified) override;
    FsResult<void> set_file_times(int fd, const std::timespec& accessed, const std::timespec& modified,
                                  const std::filesystem::path& path) override;
    FsResult<void> set_mode(int fd, mode_t mode, const std::filesystem::path& path) override;
    FsResult<std::uint64_t> free_space(const std::filesystem::path& path) override;
    FsResult<core::UniqueFd> open_folder_beneath(const std::filesystem::path& root,
                                                 const std::filesystem::path& relative, bool create) override;
    FsResult<ItemInfo> metadata_in(int folder, const std::string& name, const std::filesystem::path& shown) override;
    FsResult<core::UniqueFd> create_file_in(int folder, const std::string& name, mode_t mode,
                                            const std::filesystem::path& shown) override;
    FsResult<void> rename_in(int folder, const std::string& from, const std::string& to, RenameMode mode,
                             const std::filesystem::path& shown) override;
    FsResult<void> remove_file_in(int folder, const std::string& name, const std::filesystem::path& shown) override;

private:
    // The failure of the step, if a rule takes it; waits the rule's delay first.
    std::optional<FsError> fault(FsOp op, const std::filesystem::path& path,
                                 const std::filesystem::path* other = nullptr);

    std::shared_ptr<FileSystem> inner_;
    std::mutex mutex_;
    std::vector<FaultRule> rules_;
    std::vector<std::uint64_t> used_;
};

}  // namespace tervane::ops

namespace tervane::core::json {

template <>
struct EnumNames<ops::FsOp> {
    static constexpr auto names = enum_table<ops::FsOp, std::string_view>({
        "metadata",
        "list",
        "open",
        "create",
        "data",
        "rename",
        "mkdir",
        "remove",
        "symlink",
        "times",
        "mode",
        "space",
    });
};

}  // namespace tervane::core::json
