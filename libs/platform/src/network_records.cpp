#include "tervane/platform/network_records.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in network_records.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::NetworkConnectionRequest>;
template struct Codec<platform::NetworkConnection>;
template struct Codec<platform::NetworkResource>;
template struct Codec<platform::NetworkDiscoveryResult>;
}  // namespace tervane::core::json
