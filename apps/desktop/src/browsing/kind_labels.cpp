/*
 * Maps an item's raw kind and extension to the kind and text shown to the user. Folders and
 * symbolic links get fixed texts; the rest goes through a table that is searched row by row, with
 * the upper-cased extension as the fallback.
 */
#include "browsing/kind_labels.hpp"

#include <array>
#include <initializer_list>

namespace tervane::desktop {
namespace {

struct LabelRow {
    std::string_view label;
    // Matched byte for byte, so the entries must be lower case, as the incoming extension is.
    std::initializer_list<std::string_view> extensions;
};

// An empty label means the upper-case extension followed by " Image".
constexpr std::string_view kImage = "";

const std::array<LabelRow, 12> kLabelRows = {{
    {"Text Document", {"txt", "log", "ini", "cfg", "md", "conf", "markdown"}},
    {"PDF Document", {"pdf"}},
    {"Word Document", {"doc", "odt", "rtf", "docx"}},
    {"Spreadsheet", {"xls", "ods", "csv", "xlsx"}},
    {"Presentation", {"ppt", "odp", "pptx"}},
    {kImage, {"png", "jpg", "gif", "bmp", "svg", "tif", "jpeg", "webp", "tiff", "avif", "heic"}},
    {"Audio file", {"mp3", "wav", "ogg", "m4a", "aac", "flac"}},
    {"Video file", {"mp4", "mkv", "avi", "mov", "wmv", "webm"}},
    {"Archive", {"zip", "rar", "tar", "tgz", "bz2", "zst", "7z", "gz", "xz"}},
    {"Application", {"exe", "msi"}},
    {"Shortcut", {"lnk"}},
    {"Desktop entry", {"desktop"}},
}};

// Changes only the bytes a to z; the bytes of non-ASCII UTF-8 characters pass through untouched.
std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// For example "pdf" gives "PDF Document", "webp" hits the image row and gives "WEBP Image", the
// unlisted "xyz" gives "XYZ File", and no extension gives "File".
std::string file_label(const std::optional<std::string>& extension) {
    if (!extension) return "File";
    for (const auto& row : kLabelRows)
        for (const auto candidate : row.extensions)
            if (candidate == *extension)
                return row.label == kImage ? ascii_upper(*extension) + " Image" : std::string(row.label);
    return ascii_upper(*extension) + " File";
}

}  // namespace

KindLabel kind_label(EntryKind kind, const std::optional<std::string>& extension) {
    switch (kind) {
        case EntryKind::folder: return {EntryKind::folder, "File folder"};
        case EntryKind::symlink: return {EntryKind::symlink, "Symbolic link"};
        // Any other raw kind, alias included, comes back as file.
        default: return {EntryKind::file, file_label(extension)};
    }
}

}  // namespace tervane::desktop
