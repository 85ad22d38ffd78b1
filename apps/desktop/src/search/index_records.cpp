/*
 * Folds a run of queued index jobs into one that covers them all, and holds the single
 * instantiation of the JSON codecs that the header declares extern.
 */
#include "search/index_records.hpp"

#include <algorithm>

#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {

IndexJob merge_index_jobs(IndexJob first, const std::vector<IndexJob>& waiting) {
    for (const auto& job : waiting) {
        if (job.rebuild) {
            first = IndexJob{std::nullopt, true};
        } else if (!job.scope) {
            // Only the scope goes, so a rebuild flag set earlier in the run survives. With the
            // scope absent, later scoped jobs add nothing.
            first.scope.reset();
        } else if (first.scope) {
            for (const auto& path : *job.scope) {
                const std::string key = search::index_path_key(path);
                const bool known = std::ranges::any_of(
                    *first.scope, [&](const std::string& have) { return search::index_path_key(have) == key; });
                if (!known) first.scope->push_back(path);
            }
        }
    }
    return first;
}

}  // namespace tervane::desktop

namespace tervane::core::json {
template struct Codec<desktop::IndexProgress>;
template struct Codec<desktop::IndexStatus>;
}  // namespace tervane::core::json
