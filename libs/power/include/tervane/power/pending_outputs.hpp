#pragma once
// The files a tool run has begun and not finished, listed in the undo folder while it works. A
// run that ends (well or not) removes its list; a killed one leaves it, and the next start
// removes the files it names. A list stays locked while its run lives, so a second copy of the
// program never takes a running tool's files for leftovers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::power {

// One file of a run: a temporary file, and for a set of outputs that only counts whole (the
// parts of a split), the final name it takes. Once created, its identity is noted too: after the
// rename, only that same file is removed under the final name.
struct PendingOutput {
    std::string temporary{};
    std::optional<std::string> target{};
    std::optional<std::uint64_t> device{};
    std::optional<std::uint64_t> inode{};
    bool operator==(const PendingOutput&) const = default;
};

class PendingOutputs {
public:
    // Starts the list of one run. Without a list (a folder that cannot be written) the run goes
    // on: it loses only the clean-up after a kill.
    static PendingOutputs begin(const UndoStore& store);

    PendingOutputs(PendingOutputs&& other) noexcept
        : fs_(other.fs_), fd_(std::move(other.fd_)), list_(std::exchange(other.list_, {})) {}
    PendingOutputs& operator=(PendingOutputs&&) = delete;
    PendingOutputs(const PendingOutputs&) = delete;
    PendingOutputs& operator=(const PendingOutputs&) = delete;
    ~PendingOutputs();

    // Before the temporary file is created; `target` for an output that goes if its run does not end.
    void note(const std::filesystem::path& temporary, const std::optional<std::filesystem::path>& target = {});
    // After it is created.
    void note_created(const std::filesystem::path& temporary, const std::optional<std::filesystem::path>& target = {});

private:
    PendingOutputs(ops::FileSystem& file_system, core::UniqueFd fd, std::filesystem::path list)
        : fs_(&file_system), fd_(std::move(fd)), list_(std::move(list)) {}
    void append(const PendingOutput& entry);

    ops::FileSystem* fs_;
    core::UniqueFd fd_;
    std::filesystem::path list_;  // empty without a list
};

struct PendingCleanup {
    std::uint64_t lists = 0;    // runs found unfinished
    std::uint64_t removed = 0;  // files removed
};

// Removes what every list left by a run that no longer lives names, then the list.
PendingCleanup clean_pending_outputs(const UndoStore& store);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::PendingOutput> {
    using T = power::PendingOutput;
    static constexpr std::string_view name = "PendingOutput";
    static constexpr auto list = std::tuple{field("temporary", &T::temporary, required), field("target", &T::target),
                                            field("device", &T::device), field("inode", &T::inode)};
};
extern template struct Codec<power::PendingOutput>;

}  // namespace tervane::core::json
