#pragma once
// The administrator helper's copy and move of one item: no prompts, no retries, no parallel
// batches; the first error ends the walk. Files go through copy_file with the caller's context,
// so its byte callback sees every chunk.

#include <cstdint>
#include <filesystem>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_copy.hpp"

namespace tervane::ops {

// Folder entries in byte order; a folder deeper than kMaxTreeDepth fails the walk, so a tree
// made to exhaust the stack cannot.
core::Result<void> copy_tree_quietly(const std::filesystem::path& source, const std::filesystem::path& destination,
                                     const FileCopyContext& context, std::uint32_t depth = 0);

// A rename that replaces nothing; on another file system a copy, made durable, then the delete
// of the source. The copy stays when the delete fails, and the delete's error is returned.
core::Result<void> move_tree_quietly(const std::filesystem::path& source, const std::filesystem::path& destination,
                                     const FileCopyContext& context);

}  // namespace tervane::ops
