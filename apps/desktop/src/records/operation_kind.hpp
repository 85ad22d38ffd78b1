#pragma once
// The thirteen kinds of file operation, by value, with the names jobs and history carry.

#include <cstdint>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

enum class OperationKind : std::uint8_t {
    copy,
    move,
    trash,
    delete_items,
    restore,
    delete_from_trash,
    empty_trash,
    create,
    rename,
    duplicate,
    new_folder_with_items,
    extract,
    compress,
    count,
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::OperationKind> {
    static constexpr auto names = enum_table<desktop::OperationKind, std::string_view>({
        "copy",   "move",   "trash",     "delete",             "restore", "deleteFromTrash", "emptyTrash",
        "create", "rename", "duplicate", "newFolderWithItems", "extract", "compress",
    });
};

}  // namespace tervane::core::json
