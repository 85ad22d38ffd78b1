#pragma once
// TAR and TAR.GZ streams through libarchive, held to its tar format, so that no other format or
// filter it knows is ever parsed from a file named .tar; the gzip layer is taken off before it.
// RAR through libarchive's RAR readers, held to those the same way.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "tervane/core/error.hpp"

struct archive;

namespace tervane::archive {

struct TarReaderDeleter {
    void operator()(::archive* reader) const;
};
using TarReader = std::unique_ptr<::archive, TarReaderDeleter>;

struct GzipAccessMap;

// A reader positioned before the header at offset `from` of the TAR stream (the first, by default).
// The file is opened here (regular files only). Access points noted from this same unchanged file
// let its gzip layer be decoded in parallel, and entered part-way; without them a compressed
// stream is read only from its start.
core::Result<TarReader> open_tar_reader(const std::filesystem::path& path, bool compressed,
                                        std::shared_ptr<const GzipAccessMap> access = nullptr, std::uint64_t from = 0);

// RAR 4 and RAR 5 through libarchive's readers alone, for where 7-Zip has no RAR codec.
core::Result<TarReader> open_rar_reader(const std::filesystem::path& path);

}  // namespace tervane::archive
