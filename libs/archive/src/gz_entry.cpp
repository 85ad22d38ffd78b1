// A GZ file's one entry: the decoded stream (every member, as gunzip gives), its real length held
// to the index's size and expansion limits because the stored length is only modulo 2^32.
#include <fcntl.h>

#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/gzip_stream.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {

core::Result<std::uint64_t> extract_gz_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                             const ExtractRequest& request) {
    TRY(auto fd, core::open_regular_file(index.archive_path, O_RDONLY));
    GzipSource source(std::move(fd));
    ExpansionGuard guarded(source, row.name, row.packed_size.value_or(0));
    auto copied = copy_with_progress(guarded, request.sink, request.progress, request.check);
    if (!copied && copied.error().code == core::ErrorCode::InvalidInput) {
        auto error = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "The GZip file appears to be damaged.");
        error.detail = copied.error().detail.value_or("The GZip stream could not be decoded.");
        return core::fail(std::move(error));
    }
    return copied;
}

}  // namespace tervane::archive
