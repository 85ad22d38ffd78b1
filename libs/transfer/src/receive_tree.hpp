#pragma once
// The files and folders one receive run makes below its destination, reached only through
// openat/mkdirat without following links: a link planted below the destination is never
// followed, a name that is taken is never overwritten, and the clean-up removes only what this
// run made. Blocking calls: the receive loop runs them on the blocking pool.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/transfer/digest.hpp"

namespace tervane::transfer {

using Components = std::vector<std::string>;

class ReceiveTree {
public:
    // Creates the destination with its parents (the destination itself may be a link the user made).
    static core::Result<ReceiveTree> open(const std::string& destination);

    // Creates each missing folder of `folder`; the ones made are remembered for the clean-up.
    core::Result<void> make_folders(const Components& folder);

    // A new file for `file`'s content, under a temporary ".part" name.
    core::Result<void> start_file(const Components& file);
    core::Result<void> append(std::span<const std::uint8_t> bytes);
    // fsync, then the digest check, the time, and the move to a free final name.
    // False when the digest does not match (the ".part" file is left for the clean-up).
    core::Result<bool> finish_file(const std::optional<std::string>& sha256, std::optional<std::int64_t> modified_ms);

    void keep() { armed_ = false; }
    // Removes what this run made unless it was kept.
    void clean_up();

    ReceiveTree(ReceiveTree&&) noexcept = default;
    ReceiveTree& operator=(ReceiveTree&&) noexcept = default;
    ReceiveTree(const ReceiveTree&) = delete;
    ReceiveTree& operator=(const ReceiveTree&) = delete;
    ~ReceiveTree() = default;

private:
    explicit ReceiveTree(std::string destination, core::UniqueFd root)
        : destination_(std::move(destination)), root_(std::move(root)) {}
    // The folder at the components, opened below the root without following links.
    core::Result<core::UniqueFd> open_folder(std::span<const std::string> folder, bool create);
    core::TervaneError io_failure(int errno_value, std::span<const std::string> at) const;

    struct Open {
        Components folder;
        std::string final_name;
        std::string part_name;
        core::UniqueFd file;
        core::UniqueFd parent;
        std::unique_ptr<Sha256Stream> digest;
    };

    std::string destination_;
    core::UniqueFd root_;
    std::optional<Open> open_;
    std::vector<Components> made_files_;
    std::vector<Components> made_folders_;
    bool armed_ = true;
};

}  // namespace tervane::transfer
