/*
 * Checks and stores one folder's colour, label and icon as a single row under the folder's path
 * key. The values are trimmed and validated before the lock is taken, so a rejected call leaves
 * the database untouched. One statement then either deletes the row or writes it whole, and the
 * trimmed values go back to the caller.
 */
#include "content/folder_customization_command.hpp"

#include "content/content_keys.hpp"
#include "content/tag_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Turning blank text into nullopt is what lets the test for three absent values choose the delete.
std::optional<std::string> trimmed(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const auto text = core::trim_blanks(*value);
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

}  // namespace

core::Result<FolderCustomization> set_folder_customization(ContentStore& store, const std::string& path,
                                                           const std::optional<std::string>& color,
                                                           const std::optional<std::string>& label,
                                                           const std::optional<std::string>& icon) {
    FolderCustomization custom{trimmed(color), trimmed(label), trimmed(icon)};
    if (custom.color && !is_hex_color(*custom.color))
        return core::fail(core::ErrorCode::InvalidInput, kFolderColorInvalid);
    // Counts code points and not bytes: 64 two-byte letters pass although they take 128 bytes in
    // UTF-8.
    if (custom.label && core::code_points(*custom.label).size() > kMaxFolderLabelLength)
        return core::fail(core::ErrorCode::NameTooLong, kFolderLabelTooLong);
    const auto key = content_path_key(path);
    auto locked = store.lock();
    // A call with only a colour also clears a stored label and icon, since the conflict branch
    // overwrites those columns with the absent values. Deleting a row that does not exist is no
    // error in SQL.
    const auto stored = !custom.color && !custom.label && !custom.icon
                            ? locked->run("DELETE FROM folder_customizations WHERE path_key = ?1", key)
                            : locked->run(
                                  "INSERT INTO folder_customizations (path_key, path, color, label, icon, updated_at)\n"
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)\n"
                                  "ON CONFLICT(path_key) DO UPDATE SET\n"
                                  "path = excluded.path,\n"
                                  "color = excluded.color,\n"
                                  "label = excluded.label,\n"
                                  "icon = excluded.icon,\n"
                                  "updated_at = excluded.updated_at",
                                  key, path, custom.color, custom.label, custom.icon, store.clock().now_epoch_ms());
    if (!stored) return core::fail(content_db_error(stored.error()));
    return custom;
}

}  // namespace tervane::desktop
