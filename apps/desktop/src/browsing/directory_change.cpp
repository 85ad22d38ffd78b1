/*
 * Folds two change kinds into one by a fixed precedence, so a run of changes can be merged pair by
 * pair.
 */
#include "browsing/directory_change.hpp"

#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {

DirectoryChangeKind merge_change_kind(DirectoryChangeKind batch, DirectoryChangeKind next) {
    using Kind = DirectoryChangeKind;
    // Tested before the rename rule, so an overflow paired with a rename stays an overflow.
    if (batch == Kind::overflow || next == Kind::overflow) return Kind::overflow;
    if (batch == next) return batch;
    if (batch == Kind::renamed || next == Kind::renamed) return Kind::renamed;
    const bool created_modified = (batch == Kind::created && next == Kind::modified) ||
                                  (batch == Kind::modified && next == Kind::created);
    // Created, modified, removed folds to created after two changes and to modified after the
    // third.
    return created_modified ? Kind::created : Kind::modified;
}

}  // namespace tervane::desktop

// The codec of the record declared in directory_change.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::DirectoryChange>;
}  // namespace tervane::core::json
