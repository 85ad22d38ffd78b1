/*
 * Gives test file systems a base whose methods pass their arguments to a wrapped file system and
 * return its result unchanged. A derived class overrides the step it wants to alter and inherits
 * the others. Because calls go to the wrapped object, steps that object takes internally do not
 * come back through the derived class's overrides.
 */
#pragma once
// A file system that hands every step to the one it wraps: the base of the tests' bodies that
// change one step and keep the rest.

#include <filesystem>
#include <memory>

#include "tervane/ops/file_system.hpp"

namespace tervane::ops::testing {

// Overriding one method affects just the calls made to it from outside. An override of `list`, for
// example, does not change `read_folder`, which goes straight to the inner object.
class ForwardingFileSystem : public FileSystem {
public:
    using path = std::filesystem::path;

    // Shares ownership, so the wrapped file system lives at least as long as this one. The pointer
    // must not be null: it is dereferenced without a check.
    explicit ForwardingFileSystem(std::shared_ptr<FileSystem> inner) : inner_(std::move(inner)) {}

// The parameter and argument lists are passed in their own parentheses, which keeps their commas
// from splitting the macro's arguments. `override` makes the compiler reject a line whose
// signature no longer matches the interface.
#define FORWARD(result, name, params, args) \
    result name params override { return inner_->name args; }
    // For a new method in the interface, add a line here with the arguments in declared order.
    // Swapped arguments of the same type, such as the two descriptors of `clone_file`, would still
    // compile.
    FORWARD(FsResult<ItemInfo>, metadata, (const path& p), (p))
    FORWARD(FsResult<std::vector<std::string>>, list, (const path& p), (p))
    FORWARD(FsResult<std::vector<FolderEntry>>, read_folder, (const path& p), (p))
    FORWARD(FsResult<ItemInfo>, resolved_metadata, (const path& p), (p))
    FORWARD(FsResult<core::UniqueFd>, open_file, (const path& p), (p))
    FORWARD(FsResult<core::UniqueFd>, create_file, (const path& p, mode_t m), (p, m))
    FORWARD(FsResult<core::UniqueFd>, create_unnamed_file, (const path& p, mode_t m), (p, m))
    FORWARD(FsResult<void>, link_unnamed, (int fd, const path& p), (fd, p))
    FORWARD(FsResult<void>, create_fifo, (const path& p, mode_t m), (p, m))
    FORWARD(FsResult<bool>, clone_file, (int a, int b, const path& p), (a, b, p))
    FORWARD(FsResult<std::uint64_t>, copy_chunk, (int a, int b, std::uint64_t o, std::uint64_t l, const path& p),
            (a, b, o, l, p))
    FORWARD(FsResult<std::uint64_t>, copy_range,
            (int a, std::uint64_t ao, int b, std::uint64_t bo, std::uint64_t l, const path& p), (a, ao, b, bo, l, p))
    FORWARD(FsResult<std::size_t>, read, (int fd, std::span<char> b, const path& p), (fd, b, p))
    FORWARD(FsResult<void>, write, (int fd, std::span<const char> b, const path& p), (fd, b, p))
    FORWARD(FsResult<core::UniqueFd>, open_for_overwrite, (const path& p), (p))
    FORWARD(FsResult<void>, sync_data, (int fd, const path& p), (fd, p))
    FORWARD(FsResult<void>, sync_folder, (const path& p), (p))
    FORWARD(FsResult<void>, sync_file_system, (const path& p), (p))
    FORWARD(FsResult<void>, copy_user_xattrs, (int a, int b, const path& p), (a, b, p))
    FORWARD(FsResult<void>, rename, (const path& a, const path& b, RenameMode m), (a, b, m))
    FORWARD(FsResult<void>, link, (const path& a, const path& b), (a, b))
    FORWARD(FsResult<void>, make_folder, (const path& p, mode_t m), (p, m))
    FORWARD(FsResult<void>, remove_file, (const path& p), (p))
    FORWARD(FsResult<void>, remove_folder, (const path& p), (p))
    FORWARD(FsResult<std::string>, read_link, (const path& p), (p))
    FORWARD(FsResult<void>, create_symlink, (const std::string& t, const path& p), (t, p))
    FORWARD(FsResult<void>, set_times, (const path& p, const std::timespec& a, const std::timespec& m), (p, a, m))
    FORWARD(FsResult<void>, set_file_times, (int fd, const std::timespec& a, const std::timespec& m, const path& p),
            (fd, a, m, p))
    FORWARD(FsResult<void>, set_mode, (int fd, mode_t m, const path& p), (fd, m, p))
    FORWARD(FsResult<std::uint64_t>, free_space, (const path& p), (p))
    FORWARD(FsResult<core::UniqueFd>, open_folder_beneath, (const path& r, const path& p, bool c), (r, p, c))
    FORWARD(FsResult<ItemInfo>, metadata_in, (int fd, const std::string& n, const path& p), (fd, n, p))
    FORWARD(FsResult<core::UniqueFd>, create_file_in, (int fd, const std::string& n, mode_t m, const path& p),
            (fd, n, m, p))
    FORWARD(FsResult<void>, rename_in,
            (int fd, const std::string& a, const std::string& b, RenameMode m, const path& p), (fd, a, b, m, p))
    FORWARD(FsResult<void>, remove_file_in, (int fd, const std::string& n, const path& p), (fd, n, p))
#undef FORWARD

protected:
    // Protected so that an override can do its own work and still call the real step.
    std::shared_ptr<FileSystem> inner_;
};

}  // namespace tervane::ops::testing
