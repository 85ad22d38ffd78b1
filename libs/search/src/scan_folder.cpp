/*
 * Lists one folder through a file descriptor and decides which of its entries a scan may take. The
 * listing opens the folder, notes its device and inode, stops at virtual file systems and then
 * gathers the entries with their details and comparison texts. The rules work on those gathered
 * texts, so they do no file access of their own.
 */
#include "scan_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search::detail {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

// Joins without doubling the slash: "/" and "etc" give "/etc". An empty name gives the folder with
// a trailing slash.
std::string child_path(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

ListedFolder list_folder(const std::string& path, bool is_root) {
    ListedFolder out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW));
    if (fd < 0) return out;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close. The descriptor stays usable for the calls below while `dir` lives.
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return out;
    }
    out.opened = true;
    struct stat self{};
    struct statfs kind{};
    // The folder counts as opened here but has no identity, so callers check both.
    if (::fstat(fd, &self) != 0) return out;
    out.identity = FolderIdentity{self.st_dev, self.st_ino};
    if (::fstatfs(fd, &kind) == 0 && is_virtual_file_system(static_cast<std::int64_t>(kind.f_type))) {
        out.is_virtual = true;
        return out;
    }
    while (true) {
        // readdir returns null both at the end and on failure, and errno tells them apart only if
        // it was cleared first.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            out.read_error = errno != 0;
            break;
        }
        const std::string_view raw_name = entry->d_name;
        if (raw_name == "." || raw_name == "..") continue;
        ListedEntry& listed = out.entries.emplace_back();
        listed.native = child_path(path, raw_name);
        listed.info = read_entry_info(fd, entry->d_name, false);
        // Links and entries without details stay in the list with empty texts; `passes` turns them
        // away before it reads those texts.
        if (!listed.info || listed.info->is_link) continue;
        listed.path = core::utf8_lossy(listed.native);
        listed.name = core::utf8_lossy(raw_name);
        listed.key = index_path_key(listed.path);
    }
    return out;
}

EntryRules::EntryRules(const RootScanOptions& options)
    : excluded_(options.exclusion_patterns), admit_hidden_(options.admit_hidden) {
    for (const auto& folder : options.skip_folders)
        if (!folder.empty()) skip_keys_.push_back(index_path_key(folder));
}

bool EntryRules::passes(const ListedEntry& entry) const {
    if (!entry.info || entry.info->is_link) return false;
    if (excluded_.excludes(entry.path, entry.name)) return false;
    for (const auto& skip : skip_keys_)
        if (key_within(entry.key, skip)) return false;
    return true;
}

bool EntryRules::admits_by_name(const ListedEntry& entry) const {
    return passes(entry) && (admit_hidden_ || entry.name.empty() || entry.name.front() != '.');
}

}  // namespace tervane::search::detail
