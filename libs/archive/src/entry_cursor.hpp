#pragma once
// What an entry cursor keeps between the entries of one archive.

#include <zip.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "tervane/archive/entry_extraction.hpp"
#include "tervane/archive/tar_reader.hpp"

namespace tervane::archive {

struct ZipDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscarder>;

struct EntryCursor::State {
    std::filesystem::path archive_path;
    ZipHandle zip;
    TarReader tar;
    // How many TAR headers of each path were read since the reader was opened at the stream's
    // start: those lie behind it. Not kept for a reader opened at an offset.
    std::unordered_map<std::string, std::size_t> passed;
    // A reader opened at this offset of the TAR stream, and where the last header it read starts.
    std::optional<std::uint64_t> tar_start;
    std::uint64_t tar_at = 0;

    // The cursor's state for this archive, emptied when it held another.
    static State* of(const ExtractRequest& request, const std::filesystem::path& archive_path) {
        if (!request.cursor) return nullptr;
        State& state = request.cursor->state();
        if (state.archive_path != archive_path) {
            state.zip.reset();
            state.tar.reset();
            state.passed.clear();
            state.tar_start.reset();
            state.archive_path = archive_path;
        }
        return &state;
    }
};

}  // namespace tervane::archive
