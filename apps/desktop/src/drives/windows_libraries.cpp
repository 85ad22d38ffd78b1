#include "drives/windows_libraries.hpp"

#include <algorithm>
#include <filesystem>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// A library description is a few kilobytes; a larger file is not one.
constexpr std::size_t kLibraryFileMaxBytes = 1 << 20;

}  // namespace

std::vector<core::WindowsLibrary> list_libraries(const core::Environment& environment) {
    std::vector<core::WindowsLibrary> libraries;
    const auto app_data = environment.get("APPDATA");
    if (!app_data || app_data->empty()) return libraries;
    std::error_code failed;
    fs::directory_iterator entries(fs::path(*app_data) / "Microsoft" / "Windows" / "Libraries", failed);
    if (failed) return libraries;
    for (const auto& entry : entries) {
        const fs::path& file = entry.path();
        if (file.extension() != ".library-ms") continue;
        auto read = core::read_regular_file_within(file, kLibraryFileMaxBytes);
        if (!read) continue;
        const std::optional<std::string>& text = *read;
        if (!text || !core::is_valid_utf8(*text)) continue;
        libraries.push_back(core::read_windows_library(*text, core::utf8_lossy(file.stem().string())));
    }
    std::ranges::stable_sort(libraries, {},
                             [](const core::WindowsLibrary& library) { return core::to_lower_full(library.name); });
    return libraries;
}

}  // namespace tervane::desktop
