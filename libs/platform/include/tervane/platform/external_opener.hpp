#pragma once
// Leaving the program for the desktop: a link handed to the browser, an item (a folder too) to
// its default application. Behind an interface so tests never start either.

#include <filesystem>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::platform {

class ExternalOpener {
public:
    virtual ~ExternalOpener() = default;
    // Hands a link to the system's handler for links. Which links may go is the caller's check.
    virtual core::Result<void> open_url(std::string_view url) = 0;
    // Opens an item with its default handler (a folder in the file manager).
    virtual core::Result<void> open_with_default_app(const std::filesystem::path& path) = 0;
};

}  // namespace tervane::platform
