/*
 * Turns the three browser data files into their lists and back, and writes them to disk. Favorites
 * and recents refuse repeated keys while they are parsed. The session file is parsed leniently and
 * then scanned a second time, because a repeated key is allowed among its window labels and
 * nowhere else.
 */
#include "browsing/browser_files.hpp"

#include <set>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {
namespace {

// Applies to every object of a text, which is why the session file, whose labels may repeat, is
// read without it.
constexpr core::json::ParseOptions kStrict{.refuse_duplicate_keys = true};

// Finds a key given twice in one object of session.json, except in the map of windows (the
// value of "windows", or the first element of the document in its array form), whose labels
// are map keys: there the later one wins, as the tree keeps it.
class SessionKeyCheck final : public nlohmann::json_sax<core::json::Value> {
public:
    // The first refused key; empty after a scan that found none.
    std::optional<std::string> duplicate;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        // A key occurs only inside an object, so a frame is open here. last_key is kept even for a
        // label map, and open reads it to learn which member of the document a nested object
        // belongs to.
        auto& frame = frames_.back();
        frame.last_key = name;
        if (frame.label_map || frame.keys.insert(name).second) return true;
        duplicate = name;
        // Returning false ends the scan at the first repeat.
        return false;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool object = false;
        bool label_map = false;
        std::size_t elements = 0;  // arrays: elements begun so far
        std::string last_key;
        std::set<std::string> keys;
    };

    bool value() {
        // Only arrays count their elements; in an object the last key already tells where the scan
        // stands.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().elements;
        return true;
    }
    bool open(bool object) {
        bool label_map = false;
        // One open frame means that this object sits directly in the document. So two "main"
        // labels inside "windows" pass, while a key repeated within the session of "main", one
        // level deeper, is refused.
        if (object && frames_.size() == 1) {
            const auto& document = frames_.front();
            label_map = document.object ? document.last_key == "windows" : document.elements == 0;
        }
        // Counts the new object or array in its parent, after the test above: for the first
        // element of an array document, elements must still be 0 there. It also has to precede the
        // push, which makes the new frame the last one.
        value();
        frames_.push_back({.object = object, .label_map = label_map, .elements = 0, .last_key = {}, .keys = {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
};

}  // namespace

core::json::ReadResult<std::vector<FavoriteItem>> parse_favorites_file(std::string_view text) {
    TRY(auto file, core::json::read_text<FavoritesFile>(text, kStrict));
    return std::move(file.items);
}

core::json::ReadResult<std::vector<RecentItem>> parse_recents_file(std::string_view text) {
    TRY(auto file, core::json::read_text<RecentsFile>(text, kStrict));
    return std::move(file.items);
}

core::json::ReadResult<WindowSessionMap> parse_window_session_map(std::string_view text) {
    // Malformed text or a wrong shape is reported from here, before any repeated key is looked
    // for.
    TRY(auto file, core::json::read_text<SessionFile>(text));
    // The text parsed above, so the second pass only looks for repeated keys.
    SessionKeyCheck check;
    (void)core::json::Value::sax_parse(text, &check);
    // The outcome is taken from duplicate, since the scan's own result is ignored.
    if (check.duplicate) return core::unexpected("duplicate key `" + core::json::echoed_text(*check.duplicate) + "`");
    return std::move(file.windows);
}

std::string favorites_file_text(const std::vector<FavoriteItem>& items) {
    return core::json::to_pretty(FavoritesFile{items});
}

std::string recents_file_text(const std::vector<RecentItem>& items) {
    return core::json::to_pretty(RecentsFile{items});
}

std::string session_file_text(const WindowSessionMap& windows) { return core::json::to_pretty(SessionFile{windows}); }

core::Result<void> save_browser_data_file(const std::filesystem::path& file, std::string_view text) {
    // The folder has to exist first, as the temporary file is created in it.
    TRY_VOID(core::local_file_writer().create_directories(file.parent_path()));
    return core::write_file_atomically(file, text);
}

}  // namespace tervane::desktop

namespace tervane::core::json {

ReadResult<desktop::WindowSessionMap> Codec<desktop::WindowSessionMap>::read(const Value& value) {
    if (!value.is_object()) return unexpected(invalid_type(value, "a map"));
    desktop::WindowSessionMap out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // One session that cannot be read fails the whole map; no partial map is returned.
        TRY(auto session, Codec<desktop::WindowSession>::read(it.value()));
        // emplace would keep the first of two equal labels, but the tree holds each label once,
        // with the later value already in place.
        out.emplace(it.key(), std::move(session));
    }
    return out;
}

}  // namespace tervane::core::json

// The codecs of the records declared in browser_files.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::FavoritesFile>;
template struct Codec<desktop::RecentsFile>;
template struct Codec<desktop::SessionFile>;
}  // namespace tervane::core::json
