#pragma once
// Text in the Windows ANSI code page that Western systems use (Windows-1252), for the legacy
// fields of Windows file formats that carry no code page of their own.

#include <string>
#include <string_view>

namespace tervane::core {

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined become U+FFFD.
std::string windows_1252_to_utf8(std::string_view bytes);

// A legacy ANSI field: kept as it is when it is valid UTF-8 (as this program writes them), else
// read as Windows-1252.
std::string ansi_text_to_utf8(std::string_view bytes);

}  // namespace tervane::core
