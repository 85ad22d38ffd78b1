// A user-dirs.dirs text, asked for the templates folder as the new-item menu asks.
#include "tervane/core/xdg_user_dirs.hpp"
#include "tervane/testing/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    (void)tervane::core::user_dir_from_config(text, "TEMPLATES", "/home/fuzz");
    (void)tervane::core::user_dir_from_config(text, "DESKTOP", "/home/fuzz");
    return 0;
}
