// One 7z file's data through our reader: its folder decoded up to it, then its bytes.
#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/seven_z_reader.hpp"

namespace tervane::archive {
namespace {

// Puts a SevenZEntryReader behind the ByteSource interface, turning its errors into the program's
// own through map_7z_error. It keeps references only, so the reader and the index must outlive it.
class SevenZEntrySource final : public ByteSource {
public:
    SevenZEntrySource(SevenZEntryReader& reader, const ArchiveIndex& index, bool password_given)
        : reader_(reader), index_(index), password_given_(password_given) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        auto got = reader_.read(into, size);
        if (!got) return core::fail(map_7z_error(got.error(), index_.archive_path, password_given_));
        return *got;
    }

private:
    SevenZEntryReader& reader_;
    const ArchiveIndex& index_;
    bool password_given_;
};

}  // namespace

core::Result<std::uint64_t> extract_seven_z_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                  const std::optional<std::string>& password,
                                                  const ExtractRequest& request) {
    // An encrypted row without a password fails here, before the archive is opened.
    if (row.encrypted && !password) return core::fail(password_required_error(row.path));
    // A path the archive repeats: the row's own occurrence of it.
    std::size_t skip = occurrence_of(index, row);
    // open() asks about the files in directory order and stops at the first yes. The lambda holds
    // skip by reference, so the count lasts through the search: with skip at 2, two matching files
    // are passed over and the third is taken.
    auto opened = SevenZEntryReader::open(index.archive_path, password, kMaxArchiveEntries,
                                          [&](const SevenZFile& file) {
                                              if (file.is_anti || normalize_entry_path(file.name).path != row.path)
                                                  return false;
                                              if (skip > 0) {
                                                  --skip;
                                                  return false;
                                              }
                                              // A directory of the same path is turned down here,
                                              // and the search goes on to later files.
                                              return !file.is_dir;
                                          });
    if (!opened) return core::fail(map_7z_error(opened.error(), index.archive_path, password.has_value()));
    // An empty pointer means no match, not a failure to read.
    if (!*opened) return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
    SevenZEntrySource source(**opened, index, password.has_value());
    DeclaredSizeGuard guarded(source, row.size);
    return copy_with_progress(guarded, request.sink, request.progress, request.check);
}

}  // namespace tervane::archive
