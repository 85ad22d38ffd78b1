/*
 * Lists the files of the user's templates folder as entries for new items. Paths are collected and
 * sorted first and turned into entries afterwards, so the order does not depend on the file
 * system.
 */
#include "shell_integration/new_item_templates.hpp"

#include <algorithm>

#include "tervane/core/file_names.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

namespace fs = std::filesystem;

std::vector<NewItemTemplate> list_new_templates(const core::Environment& environment) {
    std::vector<NewItemTemplate> out;
    const auto folder = core::xdg_user_dir(environment, "TEMPLATES");
    if (!folder) return out;
    std::vector<fs::path> files;
    std::error_code failed;
    // The error-code forms do not throw for file system errors. A failure in mid-listing ends the
    // loop, and the files found so far are still returned.
    for (fs::directory_iterator it(*folder, failed), end; !failed && it != end; it.increment(failed)) {
        std::error_code unreadable;
        if (it->path().filename().string().starts_with('.') || !fs::is_regular_file(it->path(), unreadable)) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    for (const auto& file : files) {
        const std::string name = file.filename().native();
        if (core::equals_ascii_ignore_case(name, "Thumbs.db") || core::equals_ascii_ignore_case(name, "desktop.ini"))
            continue;
        const auto [stem, extension] = core::split_name_extension(name);
        NewItemTemplate entry;
        entry.id = "xdg:" + name;
        entry.label = name;
        // The extension comes with its dot, which is cut off: "Report.ODT" gives "odt". Without an
        // extension the field stays none.
        if (!extension.empty()) entry.extension = core::ascii_lower(extension.substr(1));
        entry.template_path = file.native();
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace tervane::desktop

namespace tervane::core::json {
// The header declares this instantiation extern, so it has to be emitted here, once.
template struct Codec<desktop::NewItemTemplate>;
}  // namespace tervane::core::json
