#pragma once
// A ZIP, TAR or 7z file previewed as a flat list of its first entries with sizes and folder
// marks, read through the archive library's own readers; nothing is ever extracted.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tervane/preview/preview_dispatcher.hpp"

namespace tervane::preview {

inline constexpr std::uint64_t kArchivePreviewSizeLimit = 200ULL * 1024 * 1024;
inline constexpr std::size_t kArchivePreviewEntries = 500;

PreviewDocument preview_archive_file(const std::string& path, PreviewDocument base, CancelSignal cancelled);

}  // namespace tervane::preview
