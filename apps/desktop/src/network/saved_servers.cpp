/*
 * Keeps the list of recent servers in memory and in network.json together. Recording, removing and
 * clearing each pass a small edit to change_saved_servers, which copies the list, edits the copy,
 * publishes it and then writes the file. Reading takes a snapshot of the guarded list and never
 * touches the disk. Addresses lose their user part before they are stored, and entries are matched
 * by address without regard to ASCII case.
 */
#include "network/saved_servers.hpp"

#include <algorithm>
#include <functional>
#include <mutex>
#include <system_error>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/network_folder_address.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kSchemeMark = "://";

// One change at a time: the file's writer lock covers the change, the write and the swap, so
// two quick changes both stay and the file ends as the last of them made it.
core::Result<SavedServers> change_saved_servers(NetworkCloudStore& store,
                                                const std::function<void(SavedServers&)>& change) {
    // Taken before the snapshot: two changes starting from the same list would otherwise lose one
    // of the two edits.
    const std::lock_guard writing(core::file_write_mutex(store.network_path));
    SavedServers next = store.servers.snapshot();
    change(next);
    // The list in memory keeps the change even when the file cannot take it.
    store.servers.replace(next);
    std::error_code failed;
    // The config folder may not exist before the first save; an existing one is no error.
    std::filesystem::create_directories(store.network_path.parent_path(), failed);
    if (failed) return core::fail(core::error_from_errno(failed.value(), store.network_path.parent_path().string()));
    if (auto written = core::write_file_atomically(store.network_path, core::json::to_pretty(next)); !written)
        return core::fail(written.error());
    return next;
}

}  // namespace

std::string server_label(std::string_view uri) {
    std::string_view text = core::trim_blanks(uri);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    const std::string_view trimmed = text;
    if (const std::size_t scheme = text.find(kSchemeMark); scheme != std::string_view::npos)
        text = text.substr(scheme + kSchemeMark.size());
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) text = text.substr(at + 1);
    if (text.empty()) text = uri;
    text = core::trim_blanks(text);
    return std::string(text.empty() ? trimmed : text);
}

core::Result<void> record_recent_server(NetworkCloudStore& store, const core::Clock& clock, std::string_view uri) {
    // The user part goes before the comparison and the save, so the same server under two user
    // names is one entry.
    const std::string address = platform::without_user(core::trim_blanks(uri));
    if (address.empty()) return core::fail(core::ErrorCode::InvalidInput, "Server address is empty.");
    const RecentServer entry{address, server_label(address), std::max<std::int64_t>(clock.now_epoch_ms(), 0)};
    auto saved = change_saved_servers(store, [&](SavedServers& list) {
        // Erasing first makes a repeated address move to the front. With 30 entries a known
        // address ends at 30 again, while a new one makes 31 and the last, oldest entry is cut.
        std::erase_if(list.servers,
                      [&](const RecentServer& server) { return core::equals_ascii_ignore_case(server.uri, address); });
        list.servers.insert(list.servers.begin(), entry);
        if (list.servers.size() > kMaxRecentServers) list.servers.resize(kMaxRecentServers);
    });
    if (!saved) return core::fail(saved.error());
    return {};
}

std::vector<RecentServer> get_recent_servers(const NetworkCloudStore& store) {
    return store.servers.snapshot().servers;
}

// The uri is compared as given, so it should be the form get_recent_servers returned. When nothing
// matches, the unchanged list is still saved and returned.
core::Result<std::vector<RecentServer>> remove_recent_server(NetworkCloudStore& store, const std::string& uri) {
    auto saved = change_saved_servers(store, [&](SavedServers& list) {
        std::erase_if(list.servers,
                      [&](const RecentServer& server) { return core::equals_ascii_ignore_case(server.uri, uri); });
    });
    if (!saved) return core::fail(saved.error());
    return std::move(saved->servers);
}

// Saves an empty list; the file itself stays.
core::Result<void> clear_recent_servers(NetworkCloudStore& store) {
    auto saved = change_saved_servers(store, [](SavedServers& list) { list.servers.clear(); });
    if (!saved) return core::fail(saved.error());
    return {};
}

}  // namespace tervane::desktop
