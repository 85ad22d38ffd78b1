/*
 * Keeps the bytes a file had before an action overwrote it and puts them back on request. A backup
 * is a pair of files in the store's folder that share one id: the .bin holds the old bytes and the
 * .json tells which path they belong to. save_backup writes the pair and prunes old ones;
 * restore_backup reads it, replaces the target and only then removes it. The input check and image
 * loading that come before an action are here too, and I/O errors are turned into the quick-action
 * codes on their way to the caller.
 */
#include "tervane/media/quick_undo.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/media/tiff_layout.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::core::json {
// An explicit instantiation has to stand in a namespace that encloses the template, so this block
// sits outside tervane::media.
template struct Codec<media::QuickUndoRecord>;
template struct Codec<media::RestoredFile>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

// The usual text form of a UUID is 36 characters, so the ids save_backup makes fit well within
// this.
constexpr std::size_t kMaxUndoIdLength = 80;

// Filled by position: the strings must keep the field order of RestoreTexts, since two swapped
// ones still compile and merely show the wrong message.
constexpr RestoreTexts kQuickRestoreTexts{
    "Invalid quick action undo id.",
    "That action can no longer be undone.",
    "The quick action undo record is damaged.",
    "The quick action undo backup is missing.",
    "The original path is not valid.",
    "The original folder no longer exists; the action cannot be undone.",
};

// Several quick codes share one core code, so damaged data and bad input both arrive as
// InvalidInput and only the message tells them apart. The switch has no default, which lets a
// compiler warn when an enumerator is added.
ErrorCode code_of(QuickCode code) {
    switch (code) {
        case QuickCode::not_found: return ErrorCode::NotFound;
        case QuickCode::access_denied: return ErrorCode::AccessDenied;
        case QuickCode::invalid_input:
        case QuickCode::corrupt: return ErrorCode::InvalidInput;
        case QuickCode::unsupported:
        case QuickCode::too_large: return ErrorCode::ProviderUnsupported;
        case QuickCode::internal: break;
    }
    // Reached by internal, and by a value outside the enumeration.
    return ErrorCode::Internal;
}

// The id becomes part of a file name in restore_backup, so only ASCII letters, digits and hyphens
// pass. An id such as "../x" fails at its first dot and cannot name something outside the backup
// folder.
bool valid_undo_id(std::string_view id) {
    return !id.empty() && id.size() <= kMaxUndoIdLength && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Id and extension are joined as text before the path operator is used; joining them with it would
// make the extension a separate path component. Id "ab" with ".bin" gives "ab.bin" in the store's
// folder.
fs::path member(const BackupFolder& store, std::string_view id, std::string_view extension) {
    return store.folder / (std::string(id) + std::string(extension));
}

// Translates the writer's error, so save_backup can pass a failure on unchanged.
core::Result<void> write_flushed(const BackupFolder& store, const fs::path& file, std::string_view bytes) {
    auto written = power::write_file_atomic(store.file_system, file, bytes);
    if (!written) return core::fail(quick_error_from_io(written.error()));
    return {};
}

}  // namespace

// Marks the error as not retryable whatever the code, including failures that began as I/O errors.
core::TervaneError quick_error(QuickCode code, std::string_view message, std::optional<std::string> detail) {
    core::TervaneError error = core::new_tervane_error(code_of(code), message);
    error.detail = std::move(detail);
    error.retryable = false;
    return error;
}

// Returns the bare Unexpected, which converts to a Result of whatever value type the calling
// function has.
core::Unexpected<core::TervaneError> quick_fail(QuickCode code, std::string_view message,
                                                std::optional<std::string> detail) {
    return core::fail(quick_error(code, message, std::move(detail)));
}

// Codes other than NotFound and AccessDenied become internal. The I/O error's detail, where it has
// one, is taken as the new message in preference to its general message.
core::TervaneError quick_error_from_io(const core::TervaneError& io) {
    const QuickCode code = io.code == ErrorCode::NotFound       ? QuickCode::not_found
                           : io.code == ErrorCode::AccessDenied ? QuickCode::access_denied
                                                                : QuickCode::internal;
    return quick_error(code, io.detail.value_or(io.message));
}

std::string path_text(const fs::path& path) { return core::utf8_lossy(path.native()); }

core::Result<ops::ItemInfo> check_quick_action_input(ops::FileSystem& file_system, const fs::path& path,
                                                     const InputCheckTexts& texts) {
    auto info = file_system.metadata(path);
    if (!info) {
        // A missing file may show as the system's error number or as the mapped code; either one
        // gets the fixed message instead of the I/O text.
        if (info.error().number == ENOENT || info.error().error.code == ErrorCode::NotFound)
            return quick_fail(QuickCode::not_found, "The image could not be found.");
        return core::fail(quick_error_from_io(info.error().error));
    }
    // Links are tested before the general type test, because a link is not a plain file either and
    // would otherwise get the not_a_file text.
    if (info->type == ops::ItemType::link) return quick_fail(QuickCode::unsupported, texts.link);
    if (info->type != ops::ItemType::file) return quick_fail(QuickCode::unsupported, texts.not_a_file);
    // The size comes from the metadata, so an oversized file is refused before its bytes are read.
    // A file of exactly the limit passes.
    if (info->size > kMaxQuickInputBytes) return quick_fail(QuickCode::too_large, texts.too_large);
    return std::move(info).value();
}

// Takes the bytes by value because they end up in the result: callers get the decoded picture
// together with the untouched file content, which rotate_image later hands to save_backup.
core::Result<LoadedImage> decode_loaded_image(std::string bytes, ImageFormat format, const std::string& path,
                                              const OrientationReader& orientation, std::string_view too_large,
                                              const ForeignCodec& bmp) {
    // This layout is refused ahead of the decoder, with a message of its own.
    if (format == ImageFormat::tiff && is_subsampled_ycbcr_tiff(bytes))
        return quick_fail(QuickCode::unsupported, kSubsampledTiffUnsupported);
    // The size as stored, read before any upright turn. A JPEG stored as 4000 × 3000 that needs a
    // quarter turn yields a 3000 × 4000 picture, while the stored size stays 4000 × 3000.
    auto size = read_image_size(bytes, format);
    if (!size) return quick_fail(QuickCode::corrupt, "The image appears to be damaged.", size.error().text);
    auto decoded = decode_image(bytes, format, bmp);
    if (!decoded) {
        // Only too_large uses the caller's wording. Unrecognised content and a bad header count as
        // damage, and a decode fault leaves the switch for the message below it.
        switch (decoded.error().fault) {
            case ImageFault::too_large: return quick_fail(QuickCode::too_large, too_large);
            case ImageFault::unrecognised:
            case ImageFault::header:
                return quick_fail(QuickCode::corrupt, "The image appears to be damaged.", decoded.error().text);
            case ImageFault::decode: break;
        }
        return quick_fail(QuickCode::corrupt, "The image could not be decoded.", decoded.error().text);
    }
    Picture picture = std::move(decoded).value();
    // An empty reader means no orientation is wanted, and a reader that answers nothing leaves the
    // picture as decoded.
    if (format == ImageFormat::jpeg && orientation) {
        if (const auto turn = orientation(path)) {
            auto upright = upright_picture(picture, *turn);
            if (!upright) return quick_fail(QuickCode::corrupt, "The image could not be decoded.", upright.error());
            picture = std::move(upright).value();
        }
    }
    return LoadedImage{std::move(picture), std::move(bytes), format, *size};
}

core::Result<LoadedImage> load_quick_action_image(ops::FileSystem& file_system, const fs::path& path,
                                                  const OrientationReader& orientation, const ForeignCodec& bmp) {
    // Runs before the read, so a link, a folder or an oversized file costs only a metadata lookup.
    TRY_VOID(check_quick_action_input(file_system, path));
    auto bytes = power::read_whole_file(file_system, path);
    if (!bytes) return core::fail(quick_error_from_io(bytes.error()));
    auto format = recognise_image_format(*bytes);
    if (!format) return quick_fail(QuickCode::corrupt, "The image appears to be damaged.", format.error());
    return decode_loaded_image(std::move(bytes).value(), *format, path_text(path), orientation,
                               kQuickInputTexts.too_large, bmp);
}

core::Result<void> replace_file_atomically(ops::FileSystem& file_system, const fs::path& target,
                                           std::string_view bytes) {
    auto written = power::write_file_atomic(file_system, target, bytes);
    if (!written) {
        core::TervaneError error = quick_error_from_io(written.error());
        // The I/O text is already in the message, so the detail is free to name the file that was
        // being replaced.
        error.detail = "replacing " + path_text(target);
        return core::fail(std::move(error));
    }
    return {};
}

// Returns the id under which the pair can be restored. The caller must do this before overwriting
// the file, and must give up the overwrite if it fails. record_json receives the new id and the
// time, because both are first known here.
core::Result<std::string> save_backup(
    const BackupFolder& store, std::string_view bytes,
    const std::function<std::string(const std::string& id, std::int64_t ms)>& record_json) {
    std::string id = core::new_uuid_v4();
    // The bytes go first: a failure here returns before a record is written that would point at a
    // missing backup.
    TRY_VOID(write_flushed(store, member(store, id, ".bin"), bytes));
    // A clock set before 1970 is held at 0, so the record's time is never negative; rotate_image
    // relies on this when it casts the value to an unsigned type.
    const std::int64_t now = std::max<std::int64_t>(0, store.clock.now_epoch_ms());
    TRY_VOID(write_flushed(store, member(store, id, ".json"), record_json(id, now)));
    // Pruning follows both writes, so the new backup is counted among those kept.
    prune_backups(store);
    return id;
}

void prune_backups(const BackupFolder& store) {
    auto entries = store.file_system.read_folder(store.folder);
    // An unreadable folder just means no pruning this time; save_backup still succeeds.
    if (!entries) return;
    std::vector<ops::FolderEntry> backups;
    for (auto& entry : *entries) {
        // Only the .bin files are counted, so a pair counts once. The text after the last dot
        // decides, and a name without a dot is skipped.
        const auto dot = entry.name.rfind('.');
        if (dot != std::string::npos && entry.name.substr(dot + 1) == "bin" && entry.info.type == ops::ItemType::file)
            backups.push_back(std::move(entry));
    }
    // Also keeps the unsigned subtraction in the loop below from wrapping.
    if (backups.size() <= kMaxQuickBackups) return;
    // Oldest first, with nanoseconds separating files of the same second. With three backups over
    // the limit, the loop removes indexes 0 to 2.
    std::ranges::stable_sort(backups, [](const ops::FolderEntry& a, const ops::FolderEntry& b) {
        if (a.info.modified.tv_sec != b.info.modified.tv_sec) return a.info.modified.tv_sec < b.info.modified.tv_sec;
        return a.info.modified.tv_nsec < b.info.modified.tv_nsec;
    });
    for (std::size_t i = 0; i < backups.size() - kMaxQuickBackups; ++i) {
        // The record shares the stem of its backup, so "ab.bin" takes "ab.json" with it.
        const std::string& name = backups[i].name;
        (void)store.file_system.remove_file(store.folder / name);
        (void)store.file_system.remove_file(store.folder / (name.substr(0, name.rfind('.')) + ".json"));
    }
}

// Does not check the id itself: it must come from save_backup or have passed valid_undo_id. Failed
// removals are ignored, since the callers have already settled their outcome.
void remove_backup(const BackupFolder& store, std::string_view id) {
    (void)store.file_system.remove_file(member(store, id, ".bin"));
    (void)store.file_system.remove_file(member(store, id, ".json"));
}

core::Result<RestoredFile> restore_backup(
    const BackupFolder& store, std::string_view id, const RestoreTexts& texts,
    const std::function<core::Expected<std::string, std::string>(std::string_view)>& record_path) {
    // Must precede the first use of the id in a file name.
    if (!valid_undo_id(id)) return quick_fail(QuickCode::invalid_input, texts.invalid_id);
    auto record = power::read_whole_file(store.file_system, member(store, id, ".json"));
    if (!record) return quick_fail(QuickCode::not_found, texts.gone);
    auto path_text_read = record_path(*record);
    if (!path_text_read) return quick_fail(QuickCode::corrupt, texts.damaged, path_text_read.error());
    // The whole backup is in memory before the target is touched, so an unreadable one leaves the
    // target as it is.
    auto backup = power::read_whole_file(store.file_system, member(store, id, ".bin"));
    if (!backup) return quick_fail(QuickCode::not_found, texts.backup_missing);
    const fs::path path(*path_text_read);
    // A bare name such as "a.png" has no parent, and the root is its own parent; neither names a
    // file inside a known folder.
    if (!path.has_parent_path() || path.parent_path() == path)
        return quick_fail(QuickCode::invalid_input, texts.bad_path);
    if (!store.file_system.resolved_metadata(path.parent_path()))
        return quick_fail(QuickCode::not_found, texts.folder_gone);
    // A failure returns here with the pair still in place, so the same id can be tried again.
    // After success the pair is removed, which makes an undo a one-time step.
    TRY_VOID(replace_file_atomically(store.file_system, path, *backup));
    remove_backup(store, id);
    return RestoredFile{*path_text_read, backup->size()};
}

// Expects the bytes the file held before the action. The lambda may capture by reference because
// save_backup calls it before returning.
core::Result<std::string> save_quick_undo_record(const BackupFolder& store, const fs::path& path,
                                                 std::string_view bytes) {
    return save_backup(store, bytes, [&](const std::string& id, std::int64_t ms) {
        return core::json::to_compact(QuickUndoRecord{id, path_text(path), ms});
    });
}

core::Result<QuickUndoResult> undo_quick_action(const BackupFolder& store, std::string_view id) {
    return restore_backup(store, id, kQuickRestoreTexts,
                          [](std::string_view text) -> core::Expected<std::string, std::string> {
                              core::json::ParseOptions options;
                              // A record naming the path twice counts as damaged, instead of one
                              // of the two being picked silently.
                              options.refuse_duplicate_keys = true;
                              auto record = core::json::read_text<QuickUndoRecord>(text, options);
                              if (!record) return core::unexpected(std::move(record).error());
                              return std::move(record).value().path;
                          });
}

}  // namespace tervane::media
