#pragma once
// Moving one item into the Trash of its own file system. The metadata file is reserved first
// (created exclusively under a free name), then the item is renamed next to it without replacing
// anything, so two programs trashing at once never share an entry and the entry answered is the
// one just written, never an older entry of the same path.

#include <filesystem>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::ops {

// Fails with NOT_FOUND "The item could not be found." for a missing item, with the refusal of
// trash_refusal when its file system has no usable Trash (the item stays where it is), or with
// the error of the rename. Every step on the item and the Trash goes through `file_system`.
core::Result<TrashItem> recycle_path(const TrashContext& context, FileSystem& file_system,
                                     const std::filesystem::path& path);

}  // namespace tervane::ops
