// Typed network addresses as connecting and discovery read them: an accepted UNC path starts
// with two backslashes, and an accepted address becomes a URI of a network-folder scheme.
#include "tervane/core/environment.hpp"
#include "tervane/platform/network_folder_address.hpp"
#include "tervane/platform/network_paths.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(tervane::testing::fuzz_text(data, size));
    static const tervane::core::MapEnvironment no_variables;
    if (const auto unc = platform::parse_network_path(text, no_variables)) {
        tervane::testing::fuzz_require(unc->starts_with("\\\\"), "a UNC path starts with two backslashes");
    }
    if (const auto uri = platform::network_connection_uri(text))
        tervane::testing::fuzz_require(platform::names_network_folder(*uri), "an address becomes a network URI");
    (void)platform::request_drive_letter(text);
    (void)platform::connection_id_drive(text);
    (void)platform::network_keyring_key(text);
    return 0;
}
