// extract_archive_entry: the row looked up, folders answered at once, each format to its reader.
#include "entry_cursor.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/seven_zip_program.hpp"

namespace tervane::archive {

EntryCursor::EntryCursor() : state_(std::make_unique<State>()) {}
EntryCursor::~EntryCursor() = default;

void EntryCursor::read_ahead(const ArchiveIndex& index, const std::vector<const ArchiveIndexEntry*>& rows) {
    if (index.format != ArchiveFormat::zip) return;
    std::vector<const ArchiveIndexEntry*> ahead;
    for (const ArchiveIndexEntry* row : rows)
        if (readable_ahead(*row)) ahead.push_back(row);
    // The state is taken for this archive first, so that the new reads are not dropped with it.
    State* state = State::of(this, index.archive_path);
    // One entry is no gain: it would be waited for at once.
    if (ahead.size() < 2 && !state->zip_ahead) return;
    if (!state->zip_ahead) state->zip_ahead = std::make_unique<ZipReadAhead>(index);
    state->zip_ahead->add(ahead);
}

core::Result<std::uint64_t> extract_archive_entry(const ArchiveIndex& index, const ExtractRequest& request) {
    const std::string path = normalized_inner_path(request.entry_path);
    const ArchiveIndexEntry* row = request.row ? request.row : find_archive_entry(index, path);
    if (!row) return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
    if (row->is_dir) return std::uint64_t{0};
    const auto password = request.password && !request.password->empty() ? request.password : std::nullopt;
    switch (index.format) {
        case ArchiveFormat::zip: return extract_zip_entry(index, *row, password, request);
        case ArchiveFormat::seven_z: return extract_seven_z_entry(index, *row, password, request);
        case ArchiveFormat::tar:
        case ArchiveFormat::tar_gz: return extract_tar_entry(index, *row, request);
        case ArchiveFormat::gz: return extract_gz_entry(index, *row, request);
        case ArchiveFormat::rar: return extract_rar_entry(index, *row, password, request);
        case ArchiveFormat::unknown: break;
    }
    return core::fail(core::ErrorCode::InvalidInput, "This file is not a supported archive.");
}

}  // namespace tervane::archive
