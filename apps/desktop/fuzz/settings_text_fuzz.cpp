// A settings text, as settings.json is loaded at start-up and as an export is imported: parsed,
// migrated, read and validated. Settings that load are written and load back equal.
#include "settings/settings_file.hpp"
#include "settings/settings_record.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings = desktop::load_settings_text(tervane::testing::fuzz_text(data, size));
    if (!settings) return 0;
    const auto again = desktop::load_settings_text(desktop::write_settings_pretty(*settings));
    tervane::testing::fuzz_require(again && *again == *settings, "written settings load back equal");
    return 0;
}
