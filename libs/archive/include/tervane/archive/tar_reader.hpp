#pragma once
// TAR and TAR.GZ streams through libarchive, held to its tar format and (for TAR.GZ) its gzip
// filter, so that no other format it knows is ever parsed from a file named .tar.

#include <filesystem>
#include <memory>

#include "tervane/core/error.hpp"

struct archive;

namespace tervane::archive {

struct TarReaderDeleter {
    void operator()(::archive* reader) const;
};
using TarReader = std::unique_ptr<::archive, TarReaderDeleter>;

// A reader positioned before the first header. The file is opened here (regular files only).
core::Result<TarReader> open_tar_reader(const std::filesystem::path& path, bool compressed);

}  // namespace tervane::archive
