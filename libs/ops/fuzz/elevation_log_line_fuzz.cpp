// One progress line of the administrator helper's log; what reads is written and reads back equal.
#include "tervane/ops/elevation_protocol.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace ops = tervane::ops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto line = ops::read_log_line(tervane::testing::fuzz_text(data, size));
    if (!line) return 0;
    const auto again = ops::read_log_line(ops::write_log_line(*line));
    tervane::testing::fuzz_require(again && *again == *line, "the written line reads back equal");
    if (line->type == ops::LogLineType::error) (void)ops::error_from_helper_log(line->code, line->message);
    return 0;
}
