#pragma once
// What the image quick actions (conversion, images to PDF) and rotation share: their error codes,
// the input check, the image loader with its fixed limits and upright turn, the whole-file
// replace, and the backup folders ("quick-undo", "rotate-undo") that keep an image's bytes as read
// before it was replaced, so that an undo gives exactly those bytes back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/image_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::media {

// The quick actions' code words, each answered as its error code: corrupt content as
// INVALID_INPUT, links, non-files, formats and sizes as PROVIDER_UNSUPPORTED.
enum class QuickCode : std::uint8_t {
    not_found,
    access_denied,
    invalid_input,
    unsupported,
    corrupt,
    too_large,
    internal
};

core::TervaneError quick_error(QuickCode code, std::string_view message, std::optional<std::string> detail = {});
core::Unexpected<core::TervaneError> quick_fail(QuickCode code, std::string_view message,
                                                std::optional<std::string> detail = {});
// An I/O failure as a quick-action error: the system's own text as the message, NOT_FOUND and
// ACCESS_DENIED kept, every other kind INTERNAL; no location.
core::TervaneError quick_error_from_io(const core::TervaneError& io);

inline constexpr std::uint64_t kMaxQuickInputBytes = 268'435'456;
inline constexpr std::size_t kMaxQuickBackups = 30;
inline constexpr std::string_view kQuickUndoFolderName = "quick-undo";
inline constexpr std::string_view kRotateUndoFolderName = "rotate-undo";

// The texts of the input check, which rotation words its own way.
struct InputCheckTexts {
    std::string_view link;
    std::string_view not_a_file;
    std::string_view too_large;
};
inline constexpr InputCheckTexts kQuickInputTexts{"Quick Actions do not modify symbolic links.",
                                                  "Only image files are supported.",
                                                  "This image is too large to process safely."};

// The path's own metadata (a final link not followed): a regular file of at most 256 MiB.
core::Result<ops::ItemInfo> check_quick_action_input(ops::FileSystem& file_system, const std::filesystem::path& path,
                                                     const InputCheckTexts& texts = kQuickInputTexts);

// The EXIF orientation (1 to 8) of a JPEG file, from the metadata reader the program wires in.
using OrientationReader = std::function<std::optional<std::uint32_t>(const std::string& path)>;

struct LoadedImage {
    Picture picture;    // upright
    std::string bytes;  // the file as read
    ImageFormat format = ImageFormat::png;
    ImageSize stored;  // as the header gives it, before any turn
};

// Decodes read bytes: CORRUPT "The image appears to be damaged." when unrecognised or the header
// fails, TOO_LARGE with `too_large` over 200,000,000 pixels, CORRUPT "The image could not be
// decoded." when the pixels fail; a JPEG is then turned upright by its orientation.
core::Result<LoadedImage> decode_loaded_image(std::string bytes, ImageFormat format, const std::string& path,
                                              const OrientationReader& orientation, std::string_view too_large,
                                              const ForeignCodec& bmp = {});

// Checked, read whole, recognised and decoded upright.
core::Result<LoadedImage> load_quick_action_image(ops::FileSystem& file_system, const std::filesystem::path& path,
                                                  const OrientationReader& orientation, const ForeignCodec& bmp = {});

// The bytes put in place of the target in one rename (the atomic writer: flushed, mode bits
// kept); an error as quick_error_from_io with "replacing <target>" as detail.
core::Result<void> replace_file_atomically(ops::FileSystem& file_system, const std::filesystem::path& target,
                                           std::string_view bytes);

// One backup folder: "<id>.bin" the bytes, "<id>.json" the compact record, both on disk before
// the caller replaces the file; the 30 newest backups kept.
struct BackupFolder {
    ops::FileSystem& file_system;
    std::filesystem::path folder;
    const core::Clock& clock;
};

// Writes the backup, then the record that `record_json` makes of the new id and the time, then
// prunes. A record that cannot be written leaves its backup for pruning.
core::Result<std::string> save_backup(
    const BackupFolder& store, std::string_view bytes,
    const std::function<std::string(const std::string& id, std::int64_t ms)>& record_json);
// Keeps the 30 newest "<id>.bin" by their modification times (oldest removed first, each with
// its "<id>.json"); never fails.
void prune_backups(const BackupFolder& store);
// Removes a record and its backup, errors ignored.
void remove_backup(const BackupFolder& store, std::string_view id);

// The texts of a restore, which rotation words its own way.
struct RestoreTexts {
    std::string_view invalid_id;
    std::string_view gone;
    std::string_view damaged;
    std::string_view backup_missing;
    std::string_view bad_path;
    std::string_view folder_gone;
};

struct RestoredFile {
    std::string path;
    std::uint64_t bytes_written = 0;
};

// Puts a backup back at the path its record names, whatever is there now, then drops the
// record. `record_path` reads the path out of the record text, or says why it is damaged. A
// failed write keeps record and backup for another try.
core::Result<RestoredFile> restore_backup(
    const BackupFolder& store, std::string_view id, const RestoreTexts& texts,
    const std::function<core::Expected<std::string, std::string>(std::string_view)>& record_path);

struct QuickUndoRecord {
    std::string id;
    std::string path;
    std::int64_t created_ms = 0;
};

using QuickUndoResult = RestoredFile;

// Keeps the file's bytes before a conversion replaces it; answers the record id.
core::Result<std::string> save_quick_undo_record(const BackupFolder& store, const std::filesystem::path& path,
                                                 std::string_view bytes);
core::Result<QuickUndoResult> undo_quick_action(const BackupFolder& store, std::string_view id);

// The texts of a path (unrepresentable bytes replaced).
std::string path_text(const std::filesystem::path& path);

}  // namespace tervane::media

namespace tervane::core::json {

template <>
struct Fields<media::QuickUndoRecord> {
    using T = media::QuickUndoRecord;
    static constexpr std::string_view name = "QuickUndoRecord";
    static constexpr auto list = std::tuple{field("id", &T::id, required), field("path", &T::path, required),
                                            field("createdMs", &T::created_ms, required)};
};
extern template struct Codec<media::QuickUndoRecord>;

template <>
struct Fields<media::RestoredFile> {
    using T = media::RestoredFile;
    static constexpr std::string_view name = "RestoredFile";
    static constexpr auto list = std::tuple{field("path", &T::path), field("bytesWritten", &T::bytes_written)};
};
extern template struct Codec<media::RestoredFile>;

}  // namespace tervane::core::json
