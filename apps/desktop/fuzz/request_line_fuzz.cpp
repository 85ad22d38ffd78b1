// One request line of tervane-invoke.
#include "invoke/request_line.hpp"
#include "tervane/testing/fuzz_input.hpp"

// The result is dropped: a refused line is as good an outcome as a parsed one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::desktop::invoke::parse_request_line(tervane::testing::fuzz_text(data, size));
    return 0;
}
