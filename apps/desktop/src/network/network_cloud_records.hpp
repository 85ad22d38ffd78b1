/*
 * Plain records for the saved servers and the cloud-root preferences, each paired with a Fields
 * table that maps its members to JSON keys. The codec walks these tables in both directions, so a
 * key and its member are tied together here alone. The store loads SavedServers and
 * CloudPreferences whole, and RecentServer travels inside the first.
 */
#pragma once
// The contents of network.json (remembered servers) and cloud.json (cloud-root preferences).

#include <cstdint>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/platform/cloud_roots.hpp"

namespace tervane::desktop {

struct RecentServer {
    std::string uri;
    std::string label;
    // Epoch milliseconds; record_recent_server stores zero when the clock reads below it.
    std::int64_t last_used_ms = 0;

    bool operator==(const RecentServer&) const = default;
};

struct SavedServers {
    std::vector<RecentServer> servers;

    bool operator==(const SavedServers&) const = default;
};

using platform::CustomCloudRoot;

struct CloudPreferences {
    std::vector<std::string> hidden_ids;  // ids of cloud roots the user hid
    std::vector<CustomCloudRoot> custom_roots;

    bool operator==(const CloudPreferences&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::RecentServer> {
    using T = desktop::RecentServer;
    static constexpr std::string_view name = "RecentServer";
    static constexpr auto list = std::tuple{
        field("uri", &T::uri, required),
        field("label", &T::label, required),
        field("lastUsedMs", &T::last_used_ms, required),
    };
};
// Stops each including file from instantiating the codec itself; the one definition comes from
// network_cloud_records.cpp.
extern template struct Codec<desktop::RecentServer>;

template <>
struct Fields<desktop::SavedServers> {
    static constexpr std::string_view name = "SavedServers";
    // Not marked required, unlike the three keys of a single server.
    static constexpr auto list = std::tuple{field("servers", &desktop::SavedServers::servers)};
};
extern template struct Codec<desktop::SavedServers>;

template <>
struct Fields<desktop::CloudPreferences> {
    using T = desktop::CloudPreferences;
    static constexpr std::string_view name = "CloudPreferences";
    static constexpr auto list = std::tuple{
        field("hiddenIds", &T::hidden_ids),
        field("customRoots", &T::custom_roots),
    };
};
extern template struct Codec<desktop::CloudPreferences>;

}  // namespace tervane::core::json
