// A command line, its arguments split at NUL bytes, in both dialects.
#include "entry/launch_request.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace core = tervane::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto arguments = tervane::testing::fuzz_pieces(tervane::testing::fuzz_text(data, size));
    for (const auto dialect : {core::PathDialect::windows, core::PathDialect::posix})
        (void)tervane::desktop::parse_launch_request(arguments, dialect);
    return 0;
}
