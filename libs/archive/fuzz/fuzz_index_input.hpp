#pragma once
// Hands one fuzz input to the index builder as a file (the readers work on files).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tervane/archive/archive_index.hpp"

namespace tervane::archive::fuzz {

inline void index_bytes(const std::uint8_t* data, std::size_t size, ArchiveFormat format, const char* name) {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("tervane-fuzz-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A password, so that encrypted 7z headers are decrypted and decoded too.
    (void)build_archive_index(file, format, std::string("fuzz"), kMaxArchiveEntries);
}

}  // namespace tervane::archive::fuzz
