/*
 * Copies what is left in the legacy config folder into the current one, adding files and never
 * replacing one. The entry function walks the top level and passes over the listed names and
 * temporary files; copy_entry and copy_missing_tree then call each other to descend through
 * subfolders. Counts of copied files travel back up and become the note, while the first reported
 * error ends the step.
 */
#include "legacy_import/legacy_config_files.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "tervane/core/expected.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Handled by the other steps, or the import's own marker.
constexpr std::array<std::string_view, 12> kHandledNames = {
    "settings.json",
    "settings.backup.json",
    "content.db",
    "content.db-wal",
    "content.db-shm",
    "view_memory.sqlite3",
    "view_memory.sqlite3-wal",
    "view_memory.sqlite3-shm",
    "favorites.json",
    "recents.json",
    "session.json",
    ".legacy-quellin2-migrated",
};

using Copied = core::Expected<std::size_t, std::string>;

// Looks at the name itself and not at where a link leads, so even a dangling link at the target
// counts as present and is left alone.
bool exists_any(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// One entry; links are never followed, so only what is itself a regular file or folder counts.
Copied copy_entry(const fs::directory_entry& entry, const fs::path& target);

// Folders are made even when nothing in them needs copying, but only files count: three files of
// which one is already there give 2.
Copied copy_missing_tree(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return core::Unexpected<std::string>("create " + target.string() + ": " + error.message());
    fs::directory_iterator entries(source, error);
    if (error) return core::Unexpected<std::string>("read " + source.string() + ": " + error.message());
    std::size_t copied = 0;
    for (const auto& entry : entries) {
        TRY(std::size_t count, copy_entry(entry, target / entry.path().filename()));
        copied += count;
    }
    return copied;
}

Copied copy_entry(const fs::directory_entry& entry, const fs::path& target) {
    std::error_code error;
    const auto status = entry.symlink_status(error);
    if (error) return std::size_t{0};
    if (fs::is_directory(status)) return copy_missing_tree(entry.path(), target);
    if (!fs::is_regular_file(status) || exists_any(target)) return std::size_t{0};
    fs::create_directories(target.parent_path(), error);
    if (error) return core::Unexpected<std::string>("create " + target.parent_path().string() + ": " + error.message());
    // With the option none, a target that appeared since the check above gives an error and is not
    // overwritten.
    fs::copy_file(entry.path(), target, fs::copy_options::none, error);
    if (error)
        return core::Unexpected<std::string>("copy " + entry.path().string() + " -> " + target.string() + ": " +
                                             error.message());
    return std::size_t{1};
}

}  // namespace

StepOutcome import_legacy_config_files(const core::AppDirectories& root, const core::AppDirectories& current) {
    std::error_code error;
    fs::directory_iterator entries(root.config, error);
    if (error) return NothingImported{};
    std::size_t copied = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // These names are skipped at the top level only; a settings.json inside a subfolder is
        // copied like any other file.
        if (name.ends_with(".tmp") ||
            std::find(kHandledNames.begin(), kHandledNames.end(), name) != kHandledNames.end())
            continue;
        auto count = copy_entry(entry, current.config / name);
        // Files copied before the failure stay, and a later run passes over them as present.
        if (!count) return StepFailure{count.error()};
        copied += *count;
    }
    if (copied == 0) return NothingImported{};
    return StepNote{std::to_string(copied) + " additional config files"};
}

}  // namespace tervane::desktop
