#pragma once
// One path turned into its preview document: the item looked at without following links, a
// folder previewed here, a file classified and handed to the handler of its kind. Never fails.

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

// Children a folder preview lists, and the entries it counts before it stops.
inline constexpr std::size_t kFolderPreviewChildren = 8;
inline constexpr std::uint64_t kFolderCountLimit = 100'000;

using CancelSignal = const std::atomic<bool>&;

struct HandlerCall {
    const std::string& path;
    PreviewDocument base;
    const std::string& kind;
    const PreviewOptions& options;
    CancelSignal cancelled;
};
using KindHandler = std::function<PreviewDocument(HandlerCall call)>;

// What the dispatcher reaches beyond the file system: the metadata extraction and the handler
// of each kind (a kind without one answers `unsupported` with the no-preview message).
struct PreviewSources {
    std::function<metadata::ExtractedMetadata(const std::string& path)> extract_metadata;
    std::map<std::string, KindHandler, std::less<>> handlers;
};

// The host's metadata extraction and the handlers built into the program.
PreviewSources builtin_preview_sources();

PreviewDocument build_preview_document(const PreviewSources& sources, const std::string& path,
                                       const PreviewOptions& options, CancelSignal cancelled);

}  // namespace tervane::preview
