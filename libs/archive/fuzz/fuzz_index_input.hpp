#pragma once
// Hands one fuzz input to the index builder as a file (the readers work on files), then extracts
// every entry the index holds, so the entry readers meet the same bytes.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"

namespace tervane::archive::fuzz {

inline constexpr std::uint64_t kExtractedBytesLimit = 1u << 20;

inline void index_bytes(const std::uint8_t* data, std::size_t size, ArchiveFormat format, const char* name,
                        const core::Environment& environment = core::process_environment()) {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("tervane-fuzz-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A password, so that encrypted headers and entries are decrypted and decoded too.
    const auto index = build_archive_index(file, format, std::string("fuzz"), kMaxArchiveEntries, environment);
    if (!index) return;
    for (const auto& row : index->rows) {
        // Enough to pass several chunks, small enough to keep each run quick.
        BoundedWriter sink(kExtractedBytesLimit);
        (void)extract_archive_entry(
            *index, {.entry_path = row.path, .password = "fuzz", .sink = sink, .environment = environment});
    }
}

}  // namespace tervane::archive::fuzz
