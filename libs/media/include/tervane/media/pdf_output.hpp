#pragma once
// Where the PDF tools put what they write: free output names, and the written document put in
// place through the atomic writer's temporary file, with or without a power-undo record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/media/tool_outputs.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {

// The path itself when nothing stands there; else the first free "stem (n).ext" beside it for
// n = 2 … 9999 (no stem: "document", no extension: "pdf"); else the path itself.
std::filesystem::path unique_output_path(ops::FileSystem& file_system, const std::filesystem::path& path);

// ALREADY_EXISTS "The output PDF already exists.", located at the path.
core::TervaneError pdf_output_exists_error(const std::filesystem::path& path);

}  // namespace tervane::media
