#pragma once
// The file forms of favorites.json, recents.json and session.json: one JSON object each, whose
// missing member gives an empty list or map and whose other members are ignored.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browser_items.hpp"
#include "browsing/window_session.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_shape.hpp"

namespace tervane::desktop {

using WindowSessionMap = std::map<std::string, WindowSession>;

struct FavoritesFile {
    std::vector<FavoriteItem> items;
};

struct RecentsFile {
    std::vector<RecentItem> items;
};

struct SessionFile {
    WindowSessionMap windows;
};

// Each reads a whole file text: one JSON value with nothing but white space after it. A key given
// twice in one record is refused; in session.json's map of windows a repeated label keeps its
// later session.
core::json::ReadResult<std::vector<FavoriteItem>> parse_favorites_file(std::string_view text);
core::json::ReadResult<std::vector<RecentItem>> parse_recents_file(std::string_view text);
core::json::ReadResult<WindowSessionMap> parse_window_session_map(std::string_view text);

// The pretty texts of the three files (two-space indent, no line feed after the last brace).
std::string favorites_file_text(const std::vector<FavoriteItem>& items);
std::string recents_file_text(const std::vector<RecentItem>& items);
std::string session_file_text(const WindowSessionMap& windows);

// Writes one of the three files whole, through a temporary file beside it that then replaces it.
// Callers hold core::file_write_mutex(file) from their change of the list to the end of the write,
// so that writes reach the file in the order the lists changed.
core::Result<void> save_browser_data_file(const std::filesystem::path& file, std::string_view text);

}  // namespace tervane::desktop

namespace tervane::core::json {

// A window label to its session; labels keep the map's byte order.
template <>
struct Codec<desktop::WindowSessionMap> {
    static ReadResult<desktop::WindowSessionMap> read(const Value& value);
    static void describe(TypeVisitor& visitor) { visitor.map(&json::describe<desktop::WindowSession>); }
    static void write(Writer& writer, const desktop::WindowSessionMap& value) {
        writer.begin_object();
        for (const auto& [label, session] : value) {
            writer.key(label);
            Codec<desktop::WindowSession>::write(writer, session);
        }
        writer.end_object();
    }
};

template <>
struct Fields<desktop::FavoritesFile> {
    static constexpr std::string_view name = "FavoritesFile";
    static constexpr auto list = std::tuple{field("items", &desktop::FavoritesFile::items)};
};
extern template struct Codec<desktop::FavoritesFile>;

template <>
struct Fields<desktop::RecentsFile> {
    static constexpr std::string_view name = "RecentsFile";
    static constexpr auto list = std::tuple{field("items", &desktop::RecentsFile::items)};
};
extern template struct Codec<desktop::RecentsFile>;

template <>
struct Fields<desktop::SessionFile> {
    static constexpr std::string_view name = "SessionFile";
    static constexpr auto list = std::tuple{field("windows", &desktop::SessionFile::windows)};
};
extern template struct Codec<desktop::SessionFile>;

}  // namespace tervane::core::json
