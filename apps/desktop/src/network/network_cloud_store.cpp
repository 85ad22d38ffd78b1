/*
 * Builds the store from the two JSON files of the config folder. Each file goes through the same
 * loader, so one that is corrupt falls back to its defaults without touching the other.
 */
#include "network/network_cloud_store.hpp"

#include "storage/data_file.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr DataFileWarning kCorrupt{kNetworkCloudTarget, kNetworkCloudCorrupt};

// A key given twice makes the file corrupt.
template <class T>
T load_or_default(const fs::path& file) {
    return read_data_file_or_default<T>(
        file,
        [](std::string_view text) {
            return core::json::read_text<T>(text, core::json::ParseOptions{.refuse_duplicate_keys = true});
        },
        kCorrupt);
}

}  // namespace

NetworkCloudStore load_network_cloud_store(const fs::path& config_dir) {
    // The paths are named first because the loads need them before they are moved into the store,
    // which later saves write back to.
    auto network_path = config_dir / kNetworkFileName;
    auto cloud_path = config_dir / kCloudFileName;
    auto servers = load_or_default<SavedServers>(network_path);
    auto cloud = load_or_default<CloudPreferences>(cloud_path);
    return NetworkCloudStore{
        .network_path = std::move(network_path),
        .cloud_path = std::move(cloud_path),
        .servers = core::SharedGuarded(std::move(servers)),
        .cloud = core::SharedGuarded(std::move(cloud)),
    };
}

}  // namespace tervane::desktop
