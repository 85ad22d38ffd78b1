/*
 * Translates a list of copied or cut files to and from the texts that file managers put on the
 * clipboard. The writers each produce one format from a payload. Reading goes the other way:
 * `standard_list` takes the GNOME text if it is well formed, else the URI list with KDE's cut
 * flag, and Tervane's own record is accepted if it agrees with that result.
 */
#include "tervane/platform/clipboard_formats.hpp"

#include "tervane/core/file_uri.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<platform::ClipboardPayload>;
}  // namespace tervane::core::json

namespace tervane::platform {
namespace {

// Returns views into `text`, which must outlive them. One carriage return is cut from each line,
// and a final newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// The local paths of the file URIs among the lines; other lines are skipped.
std::vector<std::string> local_paths(std::span<const std::string_view> uris) {
    std::vector<std::string> paths;
    for (const std::string_view line : uris) {
        if (line.empty() || line.starts_with('#')) continue;
        if (auto path = core::file_uri_to_path(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

// The first line must be exactly "copy" or "cut"; anything else gives null, and the caller falls
// back to the URI list.
std::optional<ClipboardPayload> gnome_list(const std::string& text) {
    const auto all = split_lines(text);
    if (all.empty() || (all.front() != "copy" && all.front() != "cut")) return std::nullopt;
    return ClipboardPayload{local_paths(std::span(all).subspan(1)), all.front() == "cut", std::nullopt};
}

ClipboardPayload standard_list(const ClipboardOffer& offer) {
    if (offer.gnome_copied_files) {
        if (auto list = gnome_list(*offer.gnome_copied_files)) return *list;
    }
    if (!offer.uri_list) return {};
    const auto all = split_lines(*offer.uri_list);
    const bool cut = offer.kde_cut_selection && core::trim_blanks(*offer.kde_cut_selection) == "1";
    ClipboardPayload list{local_paths(all), cut, std::nullopt};
    // With no local path left the cut flag is dropped too, so the result equals an empty payload.
    if (list.paths.empty()) return {};
    return list;
}

}  // namespace

std::string gnome_copied_files(const ClipboardPayload& payload) {
    std::string out = payload.cut ? "cut" : "copy";
    for (const auto& path : payload.paths) out += "\n" + core::path_to_file_uri(path);
    return out;
}

std::string kde_cut_selection(bool cut) { return cut ? "1" : "0"; }

// Each URI ends in CRLF, the last one included.
std::string uri_list(const ClipboardPayload& payload) {
    std::string out;
    for (const auto& path : payload.paths) out += core::path_to_file_uri(path) + "\r\n";
    return out;
}

std::string plain_text_paths(const ClipboardPayload& payload) {
    std::string out;
    for (std::size_t i = 0; i < payload.paths.size(); ++i) out += (i == 0 ? "" : "\n") + payload.paths[i];
    return out;
}

std::string tervane_files(const ClipboardPayload& payload) { return core::json::to_compact(payload); }

ClipboardPayload read_clipboard_offer(const ClipboardOffer& offer) {
    ClipboardPayload standard = standard_list(offer);
    if (offer.tervane_files && core::is_valid_utf8(*offer.tervane_files)) {
        auto own = core::json::read_text<ClipboardPayload>(*offer.tervane_files);
        // Paths and cut flag must both match the standard formats, else those win. Tervane's
        // record can thus add its extra field but cannot change which files are pasted or whether
        // they are moved.
        if (own && own->paths == standard.paths && own->cut == standard.cut) return std::move(*own);
    }
    return standard;
}

}  // namespace tervane::platform
