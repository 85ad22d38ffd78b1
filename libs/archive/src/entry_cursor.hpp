#pragma once
// What an entry cursor keeps between the entries of one archive.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "tervane/archive/entry_extraction.hpp"
#include "tervane/archive/tar_reader.hpp"
#include "zip_read_ahead.hpp"

namespace tervane::archive {

struct EntryCursor::State {
    std::filesystem::path archive_path;
    ZipHandle zip;
    std::unique_ptr<ZipReadAhead> zip_ahead;
    TarReader tar;
    // How many TAR headers of each path were read since the reader was opened at the stream's
    // start: those lie behind it. Not kept for a reader opened at an offset.
    std::unordered_map<std::string, std::size_t> passed;
    // A reader opened at this offset of the TAR stream, and where the last header it read starts.
    std::optional<std::uint64_t> tar_start;
    std::uint64_t tar_at = 0;

    // The cursor's state for this archive, emptied when it held another.
    static State* of(EntryCursor* cursor, const std::filesystem::path& archive_path) {
        if (!cursor) return nullptr;
        State& state = cursor->state();
        if (state.archive_path != archive_path) {
            state.zip_ahead.reset();
            state.zip.reset();
            state.tar.reset();
            state.passed.clear();
            state.tar_start.reset();
            state.archive_path = archive_path;
        }
        return &state;
    }
    static State* of(const ExtractRequest& request, const std::filesystem::path& archive_path) {
        return of(request.cursor, archive_path);
    }
};

}  // namespace tervane::archive
