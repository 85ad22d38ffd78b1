// The file list another program offers on the clipboard: the input, split at NUL bytes, gives
// the program's own payload, GNOME's copied files, KDE's cut mark and the URI list in turn (a
// missing piece is a target not offered).
#include "tervane/platform/clipboard_formats.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = tervane::testing::fuzz_pieces(tervane::testing::fuzz_text(data, size));
    const auto piece = [&pieces](std::size_t i) -> std::optional<std::string> {
        if (i < pieces.size()) return pieces[i];
        return std::nullopt;
    };
    (void)platform::read_clipboard_offer({.tervane_files = piece(0),
                                          .gnome_copied_files = piece(1),
                                          .kde_cut_selection = piece(2),
                                          .uri_list = piece(3)});
    return 0;
}
