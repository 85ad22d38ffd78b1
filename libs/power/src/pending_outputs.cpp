#include "tervane/power/pending_outputs.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"

namespace tervane::core::json {
template struct Codec<power::PendingOutput>;
}

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListPrefix = "pending-";
constexpr std::string_view kListSuffix = ".outputs";
// Only files under the names the tools give their temporary files are ever removed by name.
constexpr std::string_view kTemporaryPrefix = ".tervane-";

bool is_list_name(std::string_view name) { return name.starts_with(kListPrefix) && name.ends_with(kListSuffix); }

std::optional<std::pair<dev_t, ino_t>> identity_of(ops::FileSystem& file_system, const fs::path& file) {
    auto info = file_system.metadata(file);
    if (!info || info->type != ops::ItemType::file) return std::nullopt;
    return std::pair{info->device, info->inode};
}

// The lines of a list; a line torn by the kill, or one that does not read, is skipped.
std::vector<PendingOutput> read_list(int fd) {
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<PendingOutput> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) break;
        const std::string_view line(text.data() + start, end - start);
        if (core::is_valid_utf8(line))
            if (auto entry = core::json::read_text<PendingOutput>(line)) entries.push_back(std::move(entry).value());
        start = end + 1;
    }
    return entries;
}

std::uint64_t remove_leftovers(ops::FileSystem& file_system, const std::vector<PendingOutput>& entries) {
    std::uint64_t removed = 0;
    for (const auto& entry : entries) {
        const fs::path temporary(entry.temporary);
        if (temporary.filename().string().starts_with(kTemporaryPrefix) && identity_of(file_system, temporary) &&
            file_system.remove_file(temporary))
            ++removed;
        if (!entry.target || !entry.device || !entry.inode) continue;
        const auto now = identity_of(file_system, *entry.target);
        if (now && now->first == *entry.device && now->second == *entry.inode && file_system.remove_file(*entry.target))
            ++removed;
    }
    return removed;
}

}  // namespace

PendingOutputs PendingOutputs::begin(const UndoStore& store) {
    SeamFileWriter writer(store.file_system);
    const std::string stamp = std::to_string(::getpid()) + "-" + std::to_string(epoch_nanoseconds());
    const fs::path list = store.folder / (std::string(kListPrefix) + stamp + std::string(kListSuffix));
    // Locked under another name first, so that no start finds the list before its lock.
    const fs::path staged = store.folder / (std::string(kListPrefix) + stamp + ".new");
    if (writer.create_directories(store.folder)) {
        core::UniqueFd fd(::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0600));
        if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::rename(staged.c_str(), list.c_str()) == 0)
            return PendingOutputs(store.file_system, std::move(fd), list);
        if (fd.valid()) ::unlink(staged.c_str());
    }
    return PendingOutputs(store.file_system, core::UniqueFd(), fs::path());
}

PendingOutputs::~PendingOutputs() {
    if (!list_.empty()) ::unlink(list_.c_str());
}

void PendingOutputs::append(const PendingOutput& entry) {
    if (!fd_.valid()) return;
    // One write per line: a kill tears at most the last, which the reader skips.
    (void)core::write_all(fd_.get(), core::json::to_compact(entry) + "\n");
}

void PendingOutputs::note(const fs::path& temporary, const std::optional<fs::path>& target) {
    PendingOutput entry{.temporary = core::utf8_lossy(temporary.native())};
    if (target) entry.target = core::utf8_lossy(target->native());
    append(entry);
}

void PendingOutputs::note_created(const fs::path& temporary, const std::optional<fs::path>& target) {
    const auto identity = identity_of(*fs_, temporary);
    if (!identity) return;
    PendingOutput entry{.temporary = core::utf8_lossy(temporary.native())};
    if (target) entry.target = core::utf8_lossy(target->native());
    entry.device = static_cast<std::uint64_t>(identity->first);
    entry.inode = static_cast<std::uint64_t>(identity->second);
    append(entry);
}

PendingCleanup clean_pending_outputs(const UndoStore& store) {
    PendingCleanup cleanup;
    auto names = store.file_system.list(store.folder);
    if (!names) return cleanup;
    for (const auto& name : *names) {
        if (!is_list_name(name)) continue;
        const fs::path list = store.folder / name;
        core::UniqueFd fd(::open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // A list still locked belongs to a run that lives.
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        ++cleanup.lists;
        cleanup.removed += remove_leftovers(store.file_system, read_list(fd.get()));
        ::unlink(list.c_str());
    }
    return cleanup;
}

}  // namespace tervane::power
