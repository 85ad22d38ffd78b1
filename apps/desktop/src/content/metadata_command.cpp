/*
 * Runs the cached metadata lookup for a list of paths as blocking work handed to the command
 * context, and gathers the records that exist into a map.
 */
#include "content/metadata_command.hpp"

#include <algorithm>

#include "content/metadata_cache.hpp"

namespace tervane::desktop {

MetadataByPath extract_metadata_for_paths(ContentStore& store, const metadata::MetadataFiles& files,
                                          const std::vector<std::string>& paths, bool force_refresh) {
    // A view of the caller's vector, without copying: 1200 paths give the first 1000, which also
    // bounds the work before any file is touched.
    const std::span<const std::string> taken(paths.data(), std::min(paths.size(), kExtractMetadataMaxPaths));
    auto records = get_cached_metadata_of(store, files, taken, force_refresh);
    MetadataByPath answer;
    // A repeated path text keeps its later record.
    for (std::size_t i = 0; i < taken.size(); ++i) {
        auto& record = records[i];
        if (record) answer.insert_or_assign(taken[i], std::move(*record));
    }
    return answer;
}

CommandTask<core::Result<MetadataByPath>> extract_metadata(CommandContext& context, ContentStore& store,
                                                           std::vector<std::string> paths,
                                                           std::optional<bool> force_refresh) {
    const bool force = force_refresh.value_or(false);
    const auto files = metadata::host_metadata_files();
    // The lambda captures by reference; `files`, `paths` and `force` live in the coroutine's
    // frame, which lasts until the awaited work is done.
    co_return co_await context.blocking(kExtractMetadataLabel,
                                        [&] { return extract_metadata_for_paths(store, *files, paths, force); });
}

}  // namespace tervane::desktop
