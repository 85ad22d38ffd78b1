/*
 * Checks and normalises tag names and colours, and reads tag rows from a database its caller has
 * opened. The validators return a new trimmed string, so callers must store the result and not
 * their input. The two table readers hide failures behind an empty, partial or default result,
 * while content_db_error shapes the errors of callers that do report them.
 */
#include "content/tag_rules.hpp"

#include <algorithm>
#include <filesystem>

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

core::Result<std::string> validate_tag_name(std::string_view name) {
    const auto trimmed = core::trim_blanks(name);
    if (trimmed.empty()) return core::fail(core::ErrorCode::NameInvalid, kTagNameRequired);
    // Code points are counted, not bytes: 64 two-byte letters take 128 bytes and still pass.
    if (core::code_points(trimmed).size() > kMaxTagNameLength)
        return core::fail(core::ErrorCode::NameTooLong, kTagNameTooLong);
    return std::string(trimmed);
}

bool is_hex_color(std::string_view color) {
    return color.size() == 7 && color[0] == '#' && std::all_of(color.begin() + 1, color.end(), [](char c) {
               return core::is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

core::Result<std::string> validate_tag_color(std::string_view color) {
    const auto trimmed = core::trim_blanks(color);
    if (!is_hex_color(trimmed)) return core::fail(core::ErrorCode::InvalidInput, kTagColorInvalid);
    std::string lowered(trimmed);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::map<std::string, search::TagEntry, std::less<>> list_tags_from_store(core::sqlite::Database& db) {
    std::map<std::string, search::TagEntry, std::less<>> tags;
    auto select = db.prepare("SELECT id, name, color, builtin FROM tags");
    if (!select) return tags;
    while (true) {
        auto row = select->step();
        // A failed step ends the loop just as the last row does, so the map can be partial.
        if (!row || !*row) break;
        search::TagEntry tag{select->column_text(0), select->column_text(1), select->column_text(2),
                             select->column_int64(3) != 0, 0};
        // The key needs its own copy, because tag is moved into the map by the same call.
        auto id = tag.id;
        tags.emplace(std::move(id), std::move(tag));
    }
    return tags;
}

std::int64_t next_tag_sort_order(core::sqlite::Database& db) {
    // MAX over an empty table is NULL, which COALESCE turns into 0, so the first order is 1; after
    // a highest order of 7 comes 8.
    auto next = db.prepare("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM tags");
    if (!next) return 1;
    auto row = next->step();
    return row && *row ? next->column_int64(0) : 1;
}

bool is_taggable_path(std::string_view path) { return std::filesystem::path(path).is_absolute(); }

core::TervaneError content_db_error(const core::sqlite::Error& error) {
    if (error.is_busy()) {
        auto busy = core::new_tervane_error(core::ErrorCode::FileInUse, kContentDbBusy);
        busy.detail = error.text;
        return busy;
    }
    return core::sqlite::internal_error(kContentDbFailure, error);
}

}  // namespace tervane::desktop
