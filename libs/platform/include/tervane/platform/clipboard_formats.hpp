#pragma once
// The clipboard targets a file list is offered in on the Linux desktop, written and read as
// texts: the GNOME and KDE file managers' own, the standard URI list, plain text and the
// program's own payload.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/platform/clipboard_payload.hpp"

namespace tervane::platform {

inline constexpr std::string_view kGnomeCopiedFiles = "x-special/gnome-copied-files";
inline constexpr std::string_view kKdeCutSelection = "application/x-kde-cutselection";
inline constexpr std::string_view kUriList = "text/uri-list";
inline constexpr std::string_view kTervaneFiles = "application/x-tervane-files";

// "copy" or "cut", then one file URI a line.
std::string gnome_copied_files(const ClipboardPayload& payload);
// "1" for a cut, else "0".
std::string kde_cut_selection(bool cut);
// One file URI a line, each ended by CR LF.
std::string uri_list(const ClipboardPayload& payload);
// The paths, one a line.
std::string plain_text_paths(const ClipboardPayload& payload);
// The payload as compact JSON.
std::string tervane_files(const ClipboardPayload& payload);

// What another program offered, each target's content when it was offered and read.
struct ClipboardOffer {
    std::optional<std::string> tervane_files;
    std::optional<std::string> gnome_copied_files;
    std::optional<std::string> kde_cut_selection;
    std::optional<std::string> uri_list;
};

// The file list on offer: GNOME's list when it opens with "copy" or "cut", else the URI list
// (a cut when KDE's mark says "1"); only local file URIs count. The program's own payload is
// taken, with its interface text, only when its paths and cut agree with that list, so a
// stale or planted payload never stands in for what another program copied. No list: the
// empty payload. Plain text is never a file list.
ClipboardPayload read_clipboard_offer(const ClipboardOffer& offer);

}  // namespace tervane::platform
