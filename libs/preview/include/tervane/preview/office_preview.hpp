#pragma once
// Office documents: converted to PDF by the office suite the user configured, in a private
// temporary folder, when that works; otherwise the built-in text of the six package formats,
// and for every other case a document that says why there is no preview. Never fails.

#include <chrono>
#include <cstdint>
#include <string>

#include "tervane/preview/preview_dispatcher.hpp"

namespace tervane::preview {

inline constexpr std::uint64_t kConvertedPdfLimit = 104'857'600;
// A conversion still running after this is stuck: killed with its process group.
inline constexpr std::chrono::milliseconds kOfficeConversionLimit{20'000};

PreviewDocument preview_office_document(PreviewDocument base, const std::string& path, const PreviewOptions& options,
                                        CancelSignal cancelled,
                                        std::chrono::milliseconds conversion_limit = kOfficeConversionLimit);

}  // namespace tervane::preview
