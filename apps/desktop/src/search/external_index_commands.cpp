/*
 * Lists the external index connectors and runs a search through one, both against the same host
 * object. The search goes to the blocking pool, while the listing runs on the calling thread.
 */
#include "search/external_index_commands.hpp"

namespace tervane::desktop {
namespace {

// No desktop indexer of this host is plainly the same service as Windows Search.
const search::WindowsSearchHost& host_windows_search() {
    static const search::WindowsSearchHost host{};
    return host;
}

}  // namespace

std::vector<search::ExternalIndexConnector> list_external_index_connectors() {
    return search::list_external_index_connectors(host_windows_search());
}

CommandTask<core::Result<search::ExternalIndexResult>> search_external_index(CommandContext& context,
                                                                             const core::Clock& clock,
                                                                             std::string connector, std::string query,
                                                                             std::optional<std::uint64_t> limit) {
    // The lambda may refer to the parameters because the coroutine frame holds them until the
    // awaited work ends; clock belongs to the caller and must live as long.
    co_return co_await context.blocking("External index search", [&clock, &connector, &query, &limit] {
        return search::run_external_index_search(connector, query, limit, host_windows_search(), clock);
    });
}

}  // namespace tervane::desktop
