#pragma once
// The desktop's file manager: its FileManager1 service on the session bus, else the handler of
// folders that is not this program.

#include <string>
#include <string_view>

#include "session_bus.hpp"
#include "tervane/core/error.hpp"

namespace tervane::platform {

// One of FileManager1's methods for one item (ShowFolders, ShowItems, ShowItemProperties).
BusReply ask_file_manager(const char* method, const std::string& uri);

// Whether another program holds org.freedesktop.FileManager1 on the session bus.
bool other_file_manager_runs();

// Shows the folder at the address; INTERNAL `not_started` when no file manager takes it.
core::Result<void> show_address_in_file_manager(const std::string& uri, std::string_view not_started);

}  // namespace tervane::platform
