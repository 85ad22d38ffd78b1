// The "$I" record of a Windows Recycle Bin entry.
#include "tervane/ops/trash_recycle_bin_record.hpp"
#include "tervane/testing/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::ops::read_recycle_bin_record(tervane::testing::fuzz_text(data, size));
    return 0;
}
