#include "live_folder_read.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "entry_info.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

// The entries are read relative to the folder. The listing tells folders from files; an entry's
// own information is read first only when the query tests it or the file system does not say,
// else for a match alone. Each entry's path is built in one buffer, and its name screened before
// a row is made.
LiveFolderRead read_live_folder(const LiveReadContext& context, const LiveFolder& folder) {
    LiveFolderRead out;
    const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        out.open_error = errno != 0 ? errno : EIO;
        return out;
    }
    struct stat self{};
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return out;
    }
    out.device = self.st_dev;
    out.inode = self.st_ino;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return out;
    }
    out.listed = true;
    const LiveScanRequest& request = *context.request;
    const bool separated = folder.path.ends_with('/');
    std::string path = core::utf8_lossy(folder.path);
    if (!separated) path += '/';
    const std::size_t prefix_size = path.size();
    NameScreen::Folder screen(*context.screen, path);
    const bool enters = folder.recursive && folder.depth <= kLiveMaxEnterDepth;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view raw_name = entry->d_name;
        if (raw_name == "." || raw_name == "..") continue;
        const std::size_t position = out.entries++;
        // The walk has ended: nobody takes what is left.
        if (context.abandon->load(std::memory_order_relaxed)) break;
        if (entry->d_type == DT_LNK) continue;
        std::optional<EntryInfo> read;
        LiveFileInfo file;
        if (context.info_first || entry->d_type == DT_UNKNOWN) {
            read = read_entry_info(fd, entry->d_name, false);
            if (!read || read->is_link) continue;
            file = read->file;
        } else {
            file.is_folder = entry->d_type == DT_DIR;
        }
        path.resize(prefix_size);
        if (core::is_valid_utf8(raw_name))
            path += raw_name;
        else
            path += core::utf8_lossy(raw_name);
        const std::string_view name = std::string_view(path).substr(prefix_size);
        if (context.excluded->excludes(path, name)) continue;
        LiveEntryInfo info = context.hooks->lookup ? context.hooks->lookup(path) : LiveEntryInfo{};
        const bool hidden = info.hidden.value_or(is_dot_hidden(name));
        if ((hidden && !request.include_hidden) || (info.system && !request.include_system)) continue;
        info.hidden = hidden;
        LiveFolderRead::Admitted admitted{position, false, false};
        if (screen.may_match(name, !info.tags.empty() || !info.comment.empty())) {
            auto row = build_live_search_item(path, name, file, info, context.query, context.now, context.utc_offset);
            if (row && !read) {
                read = read_entry_info(fd, entry->d_name, false);
                row = read && !read->is_link ? build_live_search_item(path, name, read->file, info, context.query,
                                                                      context.now, context.utc_offset)
                                             : std::nullopt;
            }
            if (row) {
                out.rows.push_back(std::move(*row));
                admitted.row = true;
            }
        }
        if (file.is_folder && enters) {
            out.subfolders.push_back(separated ? folder.path + std::string(raw_name)
                                               : folder.path + "/" + std::string(raw_name));
            admitted.subfolder = true;
        }
        out.admitted.push_back(admitted);
    }
    return out;
}

}  // namespace tervane::search
