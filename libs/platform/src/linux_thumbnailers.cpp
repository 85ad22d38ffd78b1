// The desktop's thumbnails: the shared cache first, then its thumbnailers (freedesktop
// .thumbnailer files under the data folders), then the item's icon. The thumbnailer
// of the item's type runs through the process runner, writes a PNG and is killed when it hangs;
// its output is read like any outside file, its declared size checked before it is decoded.
// Types the image layer reads are never handed to a thumbnailer.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "linux_launch_rules.hpp"
#include "pixbuf_image.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "thumbnail_cache.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMinThumbnail = 32;
constexpr std::uint32_t kMaxThumbnail = 512;
constexpr std::chrono::seconds kThumbnailerTimeLimit{10};
// This bounds width times height as the header states them. 12000 × 10000 is exactly the limit and
// still passes.
constexpr std::uint64_t kMaxThumbnailPixels = 120'000'000;
constexpr std::string_view kNoThumbnail = "The desktop has no thumbnail for this item.";
// Decoded in process by the image layer.
constexpr std::array<std::string_view, 6> kLayerTypes = {"image/jpeg", "image/png", "image/webp",
                                                         "image/tiff", "image/gif", "image/heif"};

// Each step that finds nothing gives this same error, which shell_thumbnail takes as the sign to
// go on to the icon.
core::Unexpected<core::TervaneError> no_thumbnail() {
    return core::fail(core::ErrorCode::ProviderUnsupported, kNoThumbnail);
}

// Owns one text allocated by GLib and frees it on every way out of the scope; g_free accepts null.
// A copy would free the same pointer twice, so values are made in place and not passed on.
template <class T>
struct Freed {
    T* value = nullptr;
    ~Freed() { g_free(value); }
};

// Gives none when the file cannot be queried or has no content type. The MIME name is copied into
// a std::string before GLib's text is freed.
std::optional<std::string> mime_type_of(const fs::path& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr,
                                        nullptr);
    g_object_unref(file);
    if (!info) return std::nullopt;
    std::optional<std::string> mime;
    if (const char* type = g_file_info_get_content_type(info)) {
        const Freed<gchar> name{g_content_type_get_mime_type(type)};
        if (name.value) mime = name.value;
    }
    g_object_unref(info);
    return mime;
}

// The Exec line of the first thumbnailer taking the type, split as the desktop splits it.
std::optional<std::vector<std::string>> thumbnailer_for(const std::string& mime, const core::Environment& environment) {
    // The order of the data folders is their precedence: a match in an earlier folder ends the
    // search before later ones are read.
    for (const auto& folder : core::xdg_data_folders(environment)) {
        // With an error code, a data folder that has no "thumbnailers" folder is passed over
        // instead of throwing.
        std::error_code error;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder / "thumbnailers", error))
            if (entry.path().extension() == ".thumbnailer") files.push_back(entry.path());
        // A directory is listed in no fixed order. Sorting makes the choice the same on each run
        // when two files take the same type.
        std::ranges::sort(files);
        for (const auto& file : files) {
            GKeyFile* keys = g_key_file_new();
            std::optional<std::vector<std::string>> found;
            if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
                gsize count = 0;
                gchar** types = g_key_file_get_string_list(keys, "Thumbnailer Entry", "MimeType", &count, nullptr);
                // The type must match exactly; a wildcard in the file is not expanded. The list is
                // null when the key is missing, so it is tested first, and the answer is worked
                // out before the list is freed.
                const bool takes = types &&
                                   std::any_of(types, types + count, [&](const gchar* t) { return mime == t; });
                g_strfreev(types);
                const Freed<gchar> exec{g_key_file_get_string(keys, "Thumbnailer Entry", "Exec", nullptr)};
                gint argc = 0;
                gchar** argv = nullptr;
                // Quoted parts stay together as in a shell, but no shell is run. argv is set just
                // when parsing succeeds, so it is freed inside this branch.
                if (takes && exec.value && g_shell_parse_argv(exec.value, &argc, &argv, nullptr)) {
                    found = std::vector<std::string>(argv, argv + argc);
                    g_strfreev(argv);
                }
            }
            g_key_file_unref(keys);
            // A file that takes the type but has no usable Exec line does not end the search; the
            // next file gets its turn.
            if (found && !found->empty()) return found;
        }
    }
    return std::nullopt;
}

// %i the input path, %u its URI, %o the output file, %s the size, %% a percent sign.
std::vector<std::string> filled(const std::vector<std::string>& exec, const fs::path& input, const fs::path& output,
                                std::uint32_t size) {
    // GLib makes a URI from absolute paths only. For a relative one this is null and %u becomes
    // empty.
    const Freed<gchar> uri{g_filename_to_uri(input.c_str(), nullptr, nullptr)};
    std::vector<std::string> arguments;
    // The words are already split when the codes are filled in, so a path with spaces stays one
    // argument. With size 128, {"tool", "-s", "%s", "%i"} becomes "tool", "-s", "128" and the
    // whole input path.
    for (const auto& part : exec) {
        std::string out;
        for (std::size_t i = 0; i < part.size(); ++i) {
            // A percent sign at the very end has no code after it and is kept as it is.
            if (part[i] != '%' || i + 1 == part.size()) {
                out.push_back(part[i]);
                continue;
            }
            switch (part[++i]) {
                case 'i': out += input.string(); break;
                case 'u': out += uri.value ? uri.value : ""; break;
                case 'o': out += output.string(); break;
                case 's': out += std::to_string(size); break;
                case '%': out.push_back('%'); break;
                // An unknown code disappears together with its percent sign, while the rest of the
                // word stays.
                default: break;
            }
        }
        arguments.push_back(std::move(out));
    }
    return arguments;
}

core::Result<ShellIcon> read_output(const fs::path& output, std::uint32_t size) {
    gint width = 0;
    gint height = 0;
    // This reads the header without decoding the pixels. The product is taken in 64 bits, as two
    // large int values would overflow.
    if (!gdk_pixbuf_get_file_info(output.c_str(), &width, &height) || width <= 0 || height <= 0 ||
        std::uint64_t(width) * std::uint64_t(height) > kMaxThumbnailPixels)
        return no_thumbnail();
    // The longer side limits the box, so a small picture is not blown up: 200 × 100 with size 256
    // gives an edge of 200. A 1024 × 512 output gets 256 and is loaded as 256 × 128, since the
    // loader keeps the proportions.
    const int edge = static_cast<int>(std::min<std::uint32_t>(size, std::uint32_t(std::max(width, height))));
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file_at_size(output.c_str(), edge, edge, nullptr);
    if (!loaded) return no_thumbnail();
    ShellIcon image = shell_image_of(loaded, "shell-thumbnail");
    g_object_unref(loaded);
    if (image.rgba.empty()) return no_thumbnail();
    return image;
}

// What the type's thumbnailer makes of the regular file, at most size × size.
core::Result<ShellIcon> thumbnailer_picture(const fs::path& path, std::uint32_t size,
                                            const core::Environment& environment) {
    struct stat info{};
    // stat follows links, so a link to a regular file is accepted. Folders, pipes and devices stop
    // here, before a program is started on them.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return no_thumbnail();
    const auto mime = mime_type_of(path);
    // An item of unknown type is turned away as well, since there is nothing to match a
    // thumbnailer by.
    if (!mime || std::ranges::find(kLayerTypes, *mime) != kLayerTypes.end()) return no_thumbnail();
    const auto exec = thumbnailer_for(*mime, environment);
    if (!exec) return no_thumbnail();

    std::string folder_template = (fs::temp_directory_path() / "tervane-thumbnailer-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself and creates a folder for this user alone. The
    // name must therefore be read after the call, as the next line does.
    if (!::mkdtemp(folder_template.data())) return no_thumbnail();
    const fs::path folder = folder_template;
    const fs::path output = folder / "thumbnail.png";
    core::ProcessSpec spec;
    spec.arguments = filled(*exec, path, output, size);
    spec.environment = core::chosen_environment(
        environment, {"PATH", "HOME", "LANG", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"});
    spec.time_limit = kThumbnailerTimeLimit;
    spec.output_limit = 64 * 1024;
    const auto run = core::run_process(spec);
    // The output counts only when the program ended well, so a half-written picture from a failed
    // run is ignored. It has to be read before the folder is removed below.
    auto image = run && run->succeeded() ? read_output(output, size) : no_thumbnail();
    std::error_code error;
    // A failed cleanup is let pass, so it does not cost the caller a finished picture.
    fs::remove_all(folder, error);
    return image;
}

}  // namespace

core::Result<ShellIcon> LinuxPlatform::shell_thumbnail(const Path& path, std::uint32_t size) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return core::fail(located_error(core::ErrorCode::NotFound, "The item could not be found.", path));
    // The cache and the thumbnailer both work with the clamped edge: 16 becomes 32 and 2000
    // becomes 512.
    const std::uint32_t edge = std::clamp(size, kMinThumbnail, kMaxThumbnail);
    if (auto cached = cached_thumbnail(path, edge, environment_)) return std::move(*cached);
    // The reason for a failure is dropped here, because the icon still follows.
    if (auto made = thumbnailer_picture(path, edge, environment_)) return made;
    // The icon keeps its own clamp of the size as asked.
    return extract_icon(path, size);
}

}  // namespace tervane::platform
