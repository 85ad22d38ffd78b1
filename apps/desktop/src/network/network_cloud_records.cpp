#include "network/network_cloud_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in network_cloud_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::RecentServer>;
template struct Codec<desktop::SavedServers>;
template struct Codec<desktop::CloudPreferences>;
}  // namespace tervane::core::json
