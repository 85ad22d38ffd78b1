// A call from the page, as the test host reads a request body and the desktop host a numbered
// message.
#include "bridge/page_message.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    (void)desktop::read_page_message(text);
    (void)desktop::read_numbered_page_message(text);
    return 0;
}
