/*
 * Turns one path into a PreviewDocument. An lstat decides what the item is: folders are listed
 * here, while regular files get metadata, a MIME type and a kind word, and go to the handler
 * stored under that word. Trouble along the way is answered as a document with a status and
 * message, so callers need no separate error path. The table and the metadata extractor arrive
 * through PreviewSources, and the words from classify_preview_kind must match the table's keys for
 * a handler to be found.
 */
#include "tervane/preview/preview_dispatcher.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/reader_helpers.hpp"
#include "tervane/preview/archive_preview.hpp"
#include "tervane/preview/media_previews.hpp"
#include "tervane/preview/office_preview.hpp"
#include "tervane/preview/preview_kind.hpp"
#include "tervane/preview/shortcut_preview.hpp"
#include "tervane/preview/svg_preview.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

constexpr std::string_view kOpenFailedMessage = "The item could not be opened for preview.";
constexpr std::string_view kLinkMissingMessage = "The linked item could not be found.";
constexpr std::string_view kFolderFailedMessage = "This folder could not be read.";
constexpr std::string_view kFolderKindLabel = "File folder";

// Drops trailing slashes and keeps the last component, so "/srv/docs/" gives "docs". The loop
// leaves at least one character, so "/" stays "/"; its last part is then empty and the whole path
// is returned, as it is for a path ending in "..".
std::string display_name(const std::string& path) {
    std::string_view text = path;
    while (text.size() > 1 && text.ends_with('/')) text.remove_suffix(1);
    const auto slash = text.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (last.empty() || last == "..") return path;
    return std::string(last);
}

// Whole milliseconds since the epoch: 12 s and 345678901 ns give 12345. A time before 1970 gives
// no value instead of a negative number.
std::optional<std::int64_t> modified_ms_of(const struct stat& info) {
    const std::int64_t ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    if (ms < 0) return std::nullopt;
    return ms;
}

std::string os_text(int error) { return core::io_error_from_errno(error).text; }

PreviewDocument cancelled_document(const std::string& kind, const std::string& path, const std::string& name) {
    return with_preview_message(new_preview_document(PreviewStatus::cancelled, kind, path, name),
                                std::string(kCancelledMessage));
}

// Lets unique_ptr close the stream on every return from preview_folder, a cancel in the middle of
// the listing included. The deleter is not run for a null pointer, so a failed opendir never
// reaches closedir.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Counts entries and keeps the first few as children. The two limits are separate: children stops
// growing at kFolderPreviewChildren while counting goes on, so item_count may be larger than the
// list. Children stand in readdir order, which is not sorted.
PreviewDocument preview_folder(const std::filesystem::path& system_path, const std::string& path,
                               const std::string& name, const struct stat& info, CancelSignal cancelled) {
    PreviewDocument document = new_preview_document(PreviewStatus::ready, "folder", path, name);
    document.modified_ms = modified_ms_of(info);
    document.mime = "inode/directory";
    document.metadata.kind_label = std::string(kFolderKindLabel);
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(system_path.c_str()));
    if (!dir) {
        document.status = PreviewStatus::error;
        document.message = std::string(kFolderFailedMessage);
        document.detail = os_text(errno);
        return document;
    }
    FolderContent content;
    // The descriptor belongs to the stream and must not be closed by itself. It lets fstatat look
    // up a child by bare name.
    const int dir_fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entry_name = entry->d_name;
        if (entry_name == "." || entry_name == "..") continue;
        // Checked for each entry so that a huge folder can be left early. The partial counts are
        // dropped with the document built so far.
        if (cancelled.load(std::memory_order_relaxed)) return cancelled_document("folder", path, name);
        // Tested before counting, so item_count stops exactly at the limit; a count equal to it
        // means that many items or more.
        if (content.item_count >= kFolderCountLimit) break;
        bool is_folder = entry->d_type == DT_DIR;
        // Some filesystems leave d_type unset, and then the item itself is asked. Links are not
        // followed, so a link to a folder counts as a file here just as DT_LNK does above; a child
        // that cannot be asked counts as a file too.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat child{};
            is_folder = ::fstatat(dir_fd, entry->d_name, &child, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(child.st_mode);
        }
        ++(is_folder ? content.folder_count : content.file_count);
        ++content.item_count;
        if (content.children.size() < kFolderPreviewChildren) {
            const std::string child_name = core::path_text_from_bytes(entry_name);
            // The root already ends in a slash: "/" with "etc" gives "/etc", not "//etc".
            const std::string parent = path.ends_with('/') ? path : path + "/";
            content.children.push_back(FolderChild{child_name, parent + child_name, is_folder ? "folder" : "file",
                                                   !is_folder && is_image_extension(lowercase_extension(child_name))});
        }
    }
    metadata::push_metadata_detail(document.metadata.details, "Kind", std::string(kFolderKindLabel));
    metadata::push_metadata_detail(document.metadata.details, "Items", std::to_string(content.item_count));
    // Moved only now, because the Items detail above still reads the count.
    document.content = std::move(content);
    return document;
}

// Changes only status and message, so the size, time, MIME type and metadata already gathered
// still reach the reader.
PreviewDocument unsupported(PreviewDocument base) {
    base.status = PreviewStatus::unsupported;
    base.message = std::string(kNoPreviewMessage);
    return base;
}

}  // namespace

// Fills the table from kind word to handler. "unknown" and "executable" have no entry on purpose
// of the lookup: build_preview_document answers a missing entry with unsupported().
PreviewSources builtin_preview_sources() {
    PreviewSources sources;
    sources.extract_metadata = [files = metadata::host_metadata_files()](const std::string& path) {
        return metadata::extract_file_metadata(*files, path);
    };
    // One handler serves three kinds, so call.kind is passed on to tell them apart.
    const KindHandler text = [](HandlerCall call) {
        return preview_text_file(call.path, std::move(call.base), call.kind, call.options.text_read_limit);
    };
    for (const char* kind : {"text", "html", "markdown"}) sources.handlers.emplace(kind, text);
    sources.handlers.emplace("csv", [](HandlerCall call) {
        return preview_csv_file(call.path, std::move(call.base), call.options.text_read_limit);
    });
    sources.handlers.emplace("json", [](HandlerCall call) {
        return preview_json_file(call.path, std::move(call.base), call.options.text_read_limit);
    });
    // These functions share one signature and get neither the options nor the cancel signal.
    const std::pair<const char*, PreviewDocument (*)(const std::string&, PreviewDocument)> whole_file_kinds[] = {
        {"pdf", preview_pdf_file},           {"audio", preview_audio_file}, {"video", preview_video_file},
        {"font", preview_font_file},         {"image", preview_image_file}, {"svg", preview_svg_file},
        {"shortcut", preview_shortcut_file},
    };
    for (const auto& [kind, handler] : whole_file_kinds)
        sources.handlers.emplace(kind,
                                 [handler](HandlerCall call) { return handler(call.path, std::move(call.base)); });
    sources.handlers.emplace("xml", [](HandlerCall call) {
        return preview_xml_file(call.path, std::move(call.base), call.options.text_read_limit);
    });
    sources.handlers.emplace("office", [](HandlerCall call) {
        return preview_office_document(std::move(call.base), call.path, call.options, call.cancelled);
    });
    sources.handlers.emplace("archive", [](HandlerCall call) {
        return preview_archive_file(call.path, std::move(call.base), call.cancelled);
    });
    return sources;
}

PreviewDocument build_preview_document(const PreviewSources& sources, const std::string& path,
                                       const PreviewOptions& options, CancelSignal cancelled) {
    const std::string name = display_name(path);
    // The kind is "unknown" because these failures come before classification.
    auto failed = [&](PreviewStatus status, std::string_view message, std::optional<std::string> detail) {
        PreviewDocument document = new_preview_document(status, "unknown", path, name);
        document.message = std::string(message);
        document.detail = std::move(detail);
        return document;
    };
    auto system_path = core::to_system_path(path);
    if (!system_path) return failed(PreviewStatus::error, kOpenFailedMessage, system_path.error().message);
    struct stat info{};
    // lstat describes a link itself, which lets a broken link be told from a path that does not
    // exist.
    if (::lstat(system_path->c_str(), &info) != 0) {
        // Saved at once, since later calls may overwrite errno and both the status and the detail
        // depend on it.
        const int error = errno;
        // ENOTDIR arises when a middle part of the path is a plain file, as in "/a/b.txt/c", so
        // nothing can exist there either.
        const bool missing = error == ENOENT || error == ENOTDIR;
        return failed(missing ? PreviewStatus::not_found : PreviewStatus::error, kOpenFailedMessage, os_text(error));
    }
    if (S_ISLNK(info.st_mode)) {
        // A link whose target is there is previewed as itself, with its own size and time.
        struct stat target{};
        if (::stat(system_path->c_str(), &target) != 0)
            return failed(PreviewStatus::not_found, kLinkMissingMessage, std::nullopt);
    } else if (S_ISDIR(info.st_mode)) {
        return preview_folder(*system_path, path, name, info, cancelled);
    } else if (!S_ISREG(info.st_mode)) {
        // A FIFO, socket or device would block the first read: never opened.
        PreviewDocument document = new_preview_document(PreviewStatus::unsupported, "unknown", path, name);
        document.modified_ms = modified_ms_of(info);
        document.message = std::string(kNoPreviewMessage);
        return document;
    }
    metadata::ExtractedMetadata extracted = sources.extract_metadata(path);
    const std::string extension = lowercase_extension(path);
    // The extracted type wins and the extension table only fills a gap. With neither, an empty
    // type is classified and the extension alone decides.
    std::optional<std::string> mime = extracted.mime ? extracted.mime : fallback_mime_type(extension);
    const std::string kind = classify_preview_kind(mime.value_or(""), extension);
    // Extraction may have taken a while, so the signal is looked at before a handler starts. The
    // kind is known by now and goes into the answer.
    if (cancelled.load(std::memory_order_relaxed)) return cancelled_document(kind, path, name);
    // Starts as ready, so a handler that cannot deliver has to change the status itself.
    PreviewDocument base = new_preview_document(PreviewStatus::ready, kind, path, name);
    base.size = static_cast<std::uint64_t>(info.st_size);
    base.modified_ms = modified_ms_of(info);
    base.mime = std::move(mime);
    base.metadata = std::move(extracted);
    const auto handler = sources.handlers.find(kind);
    if (handler == sources.handlers.end()) return unsupported(std::move(base));
    return handler->second(HandlerCall{path, std::move(base), kind, options, cancelled});
}

}  // namespace tervane::preview
