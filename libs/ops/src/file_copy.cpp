#include "tervane/ops/file_copy.hpp"

#include <fmt/format.h>
#include <cerrno>

#include <algorithm>
#include <atomic>
#include <vector>

#include "tervane/core/fnv_hash.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

// A fresh part is readable by its owner alone until it carries the source's bits.
constexpr mode_t kPartMode = 0600;

std::atomic<std::uint64_t> part_counter{0};

// The device of the last source whose file system could not share blocks: most copies of a
// job come from one file system, so the refused attempt is not repeated for every file.
std::atomic<dev_t> no_clone_device{static_cast<dev_t>(-1)};
bool may_clone(dev_t device) { return no_clone_device.load(std::memory_order_relaxed) != device; }
void clone_refused(dev_t device) { no_clone_device.store(device, std::memory_order_relaxed); }

core::Unexpected<core::TervaneError> fail_at(FsError failure, const fs::path& location) {
    return core::fail(core::with_location(std::move(failure.error), location.string()));
}

fs::path parent_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The part takes the destination's place; the old item is removed once the new data and the
// folder that names it are on disk.
FsResult<void> commit_replace(FileSystem& file_system, const core::UniqueFd& part_fd, const fs::path& part,
                              const fs::path& destination, std::string_view job_id) {
    if (part_fd.valid()) TRY_VOID(file_system.sync_data(part_fd.get(), part));
    const fs::path folder = parent_of(destination);
    auto swapped = file_system.rename(part, destination, RenameMode::exchange);
    if (swapped) {
        (void)file_system.sync_folder(folder);
        (void)delete_tree_quietly(file_system, part, never_stopped, 0);
        return {};
    }
    if (swapped.error().number == ENOENT) return rename_without_replacing(file_system, part, destination);
    if (!rename_mode_unsupported(swapped.error().number)) return swapped;
    // No swap on this file system: the old item is set aside, and comes back if the new one
    // cannot take its name.
    const fs::path backup = backup_path(destination, job_id);
    TRY_VOID(file_system.rename(destination, backup, RenameMode::no_replace));
    if (auto committed = rename_without_replacing(file_system, part, destination); !committed) {
        (void)file_system.rename(backup, destination, RenameMode::no_replace);
        return committed;
    }
    (void)file_system.sync_folder(folder);
    (void)delete_tree_quietly(file_system, backup, never_stopped, 0);
    return {};
}

std::string filtered_name(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (kept.size() == kPartNameChars) break;
        if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) kept += c;
    }
    return kept;
}

// The data of a regular file: shared blocks where the file system can, else chunks with a
// checkpoint between them.
core::Result<void> copy_data(const fs::path& source, const fs::path& part, const ItemInfo& info, int from, int to,
                             const FileCopyContext& context) {
    FileSystem& file_system = *context.file_system;
    if (info.size > 0 && may_clone(info.device)) {
        auto cloned = file_system.clone_file(from, to, part);
        if (!cloned) return fail_at(std::move(cloned).error(), source);
        if (*cloned) {
            if (context.bytes_copied) context.bytes_copied(info.size);
            return {};
        }
        clone_refused(info.device);
    }
    // To the end of the file, whatever its size said: a kernel file (/proc, /sys) reports 0
    // bytes and still has content.
    for (std::uint64_t offset = 0;;) {
        TRY_VOID(context.checkpoint());
        auto copied = file_system.copy_chunk(from, to, offset, kCopyChunkBytes, part);
        if (!copied) return fail_at(std::move(copied).error(), source);
        if (*copied == 0) return {};
        offset += *copied;
        if (context.bytes_copied) context.bytes_copied(*copied);
    }
}

std::string hex(std::uint64_t value) { return fmt::format("0x{:x}", value); }

// FNV-1a 64 from the descriptor's offset to the end of the file.
core::Result<std::uint64_t> hash_open_file(FileSystem& file_system, int fd, const fs::path& path,
                                           const Checkpoint& checkpoint) {
    std::vector<char> block(kHashBlockBytes);
    std::uint64_t hash = core::kFnv1aOffset;
    for (;;) {
        TRY_VOID(checkpoint());
        auto got = file_system.read(fd, block, path);
        if (!got) return core::fail(std::move(got).error().error);
        if (*got == 0) return hash;
        hash = core::fnv1a_64(std::string_view(block.data(), *got), hash);
    }
}

// The source as a copy finds it: anything but a folder.
core::Result<ItemInfo> look_at_source(const fs::path& source, const fs::path& destination,
                                      const FileCopyContext& context) {
    TRY_VOID(context.checkpoint());
    if (context.file_started) context.file_started(source, destination);
    auto looked = context.file_system->metadata(source);
    if (!looked) return fail_at(std::move(looked).error(), source);
    if (looked->type == ItemType::folder) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, kExpectedFile);
        return core::fail(core::with_location(std::move(error), source.string()));
    }
    return *looked;
}

// A regular file's data, user attributes, permission bits (read-only is the owner's write bit)
// and, when kept, times, into the open copy. The target names the copy in its errors.
core::Result<void> fill_copy(const fs::path& source, const fs::path& target, const ItemInfo& info, int from, int to,
                             const FileCopyContext& context) {
    FileSystem& file_system = *context.file_system;
    TRY_VOID(copy_data(source, target, info, from, to, context));
    if (auto xattrs = file_system.copy_user_xattrs(from, to, target); !xattrs)
        return core::fail(core::with_location(std::move(xattrs).error().error, source.string()));
    (void)file_system.set_mode(to, info.mode & 0777, target);
    // Without preserved times the copy keeps the time it was written; a time that cannot be set
    // does not fail the copy.
    if (context.preserve_timestamps) (void)file_system.set_file_times(to, info.accessed, info.modified, target);
    return {};
}

template <class HashCopy>
core::Result<void> verify_copy(FileSystem& file_system, const fs::path& source, const fs::path& destination,
                               const Checkpoint& checkpoint, HashCopy hash_copy) {
    TRY(const std::uint64_t source_hash, hash_file(file_system, source, checkpoint));
    TRY(const std::uint64_t copy_hash, hash_copy());
    if (source_hash == copy_hash) return {};
    auto error = core::new_tervane_error(core::ErrorCode::Internal, kVerifyFailed);
    error.detail = "checksum mismatch: source " + hex(source_hash) + ", copy " + hex(copy_hash);
    return core::fail(core::with_location(std::move(error), destination.string()));
}

// The copy into a part whose journal entry the caller holds, once the source was looked at.
core::Result<void> copy_into_part(const fs::path& source, const fs::path& destination, const fs::path& part,
                                  const ItemInfo& info, const FileCopyContext& context, CopyCommit commit) {
    FileSystem& file_system = *context.file_system;
    // From here on every failure leaves no part behind.
    bool part_made = false;
    auto discard = [&](core::TervaneError error) -> core::Result<void> {
        if (part_made) (void)file_system.remove_file(part);
        return core::fail(std::move(error));
    };
    TRY_VOID(context.checkpoint());

    core::UniqueFd out;
    if (info.type == ItemType::file) {
        auto in = file_system.open_file(source);
        if (!in) return fail_at(std::move(in).error(), source);
        auto created = file_system.create_file(part, kPartMode);
        if (!created) return fail_at(std::move(created).error(), source);
        part_made = true;
        out = std::move(created).value();
        if (auto filled = fill_copy(source, part, info, in->get(), out.get(), context); !filled)
            return discard(std::move(filled).error());
    } else if (info.type == ItemType::fifo) {
        // A FIFO has no content to read: a new one takes its place.
        if (auto made = file_system.create_fifo(part, info.mode & 0777); !made)
            return fail_at(std::move(made).error(), source);
        part_made = true;
    } else if (info.type == ItemType::link) {
        auto target = file_system.read_link(source);
        if (!target) return fail_at(std::move(target).error(), source);
        if (auto made = file_system.create_symlink(*target, part); !made)
            return fail_at(std::move(made).error(), source);
        part_made = true;
    } else {
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_input, "not a regular file"), source.string()));
    }
    if (info.type != ItemType::file && context.preserve_timestamps)
        (void)file_system.set_times(part, info.accessed, info.modified);

    if (context.verify_copy && info.type == ItemType::file) {
        auto verified = verify_copy(file_system, source, destination, context.checkpoint,
                                    [&] { return hash_file(file_system, part, context.checkpoint); });
        if (!verified) return discard(std::move(verified).error());
    }

    auto committed = commit == CopyCommit::replace ? commit_replace(file_system, out, part, destination, context.job_id)
                                                   : rename_without_replacing(file_system, part, destination);
    if (!committed) return discard(std::move(committed).error().error);
    return {};
}

// The part name is journalled from before the part is made until after it is gone.
template <class CopyInto>
core::Result<void> through_part(const fs::path& destination, const FileCopyContext& context, CopyInto copy_into) {
    const fs::path part = part_file_path(destination, context.job_id);
    if (context.register_part) context.register_part(part);
    auto copied = copy_into(part);
    if (context.release_part) context.release_part(part);
    return copied;
}

}  // namespace

core::Result<void> never_stopped() { return {}; }

FileCopyContext job_file_copy_context(RunContext& context) {
    RunPort& port = context.port;
    FileCopyContext copy;
    copy.file_system = context.control.file_system ? context.control.file_system : linux_file_system();
    copy.job_id = context.job_id;
    copy.checkpoint = [&port] { return port.checkpoint(); };
    copy.bytes_copied = [&port](std::uint64_t bytes) { port.report_bytes(static_cast<std::int64_t>(bytes)); };
    copy.file_started = [&port](const fs::path& source, const fs::path&) { port.set_current_path(source.string()); };
    copy.register_part = [&port](const fs::path& part) { port.add_temp_files({part.string()}); };
    copy.release_part = [&port](const fs::path& part) { port.remove_temp_files({part.string()}); };
    copy.preserve_timestamps = context.control.preserve_timestamps;
    copy.verify_copy = context.control.verify_copy;
    return copy;
}

fs::path part_file_path(const fs::path& target, std::string_view name_text) {
    const std::uint64_t n = part_counter.fetch_add(1) + 1;
    return parent_of(target) / (std::string(kPartPrefix) + filtered_name(name_text) + "-" + std::to_string(n));
}

fs::path backup_path(const fs::path& destination, std::string_view job_id) {
    const std::uint64_t n = part_counter.fetch_add(1) + 1;
    return parent_of(destination) / (std::string(kBackupPrefix) + filtered_name(job_id) + "-" + std::to_string(n));
}

bool is_destination_taken(const core::TervaneError& error, const fs::path& destination) {
    return error.code == core::ErrorCode::AlreadyExists && error.location == destination.string();
}

bool takes_unnamed_files(FileSystem& file_system, const fs::path& folder) {
    return file_system.create_unnamed_file(folder, kPartMode).has_value();
}

core::Result<void> copy_file(const fs::path& source, const fs::path& destination, const FileCopyContext& context,
                             CopyCommit commit) {
    return through_part(destination, context, [&](const fs::path& part) {
        return copy_file_to_part(source, destination, part, context, commit);
    });
}

core::Result<void> copy_file_to_part(const fs::path& source, const fs::path& destination, const fs::path& part,
                                     const FileCopyContext& context, CopyCommit commit) {
    TRY(const ItemInfo info, look_at_source(source, destination, context));
    return copy_into_part(source, destination, part, info, context, commit);
}

core::Result<void> copy_new_file_unnamed(const fs::path& source, const fs::path& destination,
                                         const FileCopyContext& context) {
    FileSystem& file_system = *context.file_system;
    TRY(const ItemInfo info, look_at_source(source, destination, context));
    // Only a regular file has data to write into a file without a name.
    if (info.type != ItemType::file)
        return through_part(destination, context, [&](const fs::path& part) {
            return copy_into_part(source, destination, part, info, context, CopyCommit::create_new);
        });
    TRY_VOID(context.checkpoint());
    auto in = file_system.open_file(source);
    if (!in) return fail_at(std::move(in).error(), source);
    auto out = file_system.create_unnamed_file(parent_of(destination), kPartMode);
    if (!out) return fail_at(std::move(out).error(), source);
    // Any failure from here closes the copy, which takes it away.
    TRY_VOID(fill_copy(source, destination, info, in->get(), out->get(), context));
    if (context.verify_copy) {
        // The copy wrote at explicit offsets, so the descriptor still reads from the start.
        TRY_VOID(verify_copy(file_system, source, destination, context.checkpoint,
                             [&] { return hash_open_file(file_system, out->get(), destination, context.checkpoint); }));
    }
    if (auto named = file_system.link_unnamed(out->get(), destination); !named)
        return core::fail(std::move(named).error().error);
    return {};
}

core::Result<std::uint64_t> hash_file(FileSystem& file_system, const fs::path& path, const Checkpoint& checkpoint) {
    auto opened = file_system.open_file(path);
    if (!opened) return core::fail(std::move(opened).error().error);
    return hash_open_file(file_system, opened->get(), path, checkpoint);
}

}  // namespace tervane::ops
