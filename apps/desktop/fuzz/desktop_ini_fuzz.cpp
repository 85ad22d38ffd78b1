// desktop.ini: any bytes decoded, the icon set and removed, and written back.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file_info/desktop_ini_text.hpp"

// Both encoded texts are dropped, so the run looks for crashes, not for a round trip. Input that
// does not decode ends it early; the removal works on the lines the icon was just set in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane::desktop;
    const auto text = decode_desktop_ini(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    DesktopIniText changed = *text;
    changed.lines = lines_with_icon(changed.lines, "/icons/folder.ico");
    (void)encode_desktop_ini(changed);
    changed.lines = lines_without_icon(changed.lines);
    (void)encode_desktop_ini(changed);
    return 0;
}
