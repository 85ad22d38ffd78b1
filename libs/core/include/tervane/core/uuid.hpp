#pragma once
// Random (version 4) UUIDs from the system's cryptographic random source.

#include <string>

namespace tervane::core {

// 36 characters, lower-case and hyphenated ("1b4e28ba-2fa1-41d2-883f-0016d3cca427").
std::string new_uuid_v4();

}  // namespace tervane::core
