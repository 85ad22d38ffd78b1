// A ".trashinfo" file as the Trash listing reads it: the two keys, the decoded path and the
// deletion time. What reads is written again and reads back to the same path and moment.
#include "tervane/core/clock.hpp"
#include "tervane/ops/trash_info.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace ops = tervane::ops;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tervane::core::ManualClock clock(0, 5 * 3600 + 1800);
    const ops::TrashInfo info = ops::parse_trash_info(tervane::testing::fuzz_text(data, size));
    const auto path = info.path ? ops::decode_trash_path(*info.path) : std::nullopt;
    const auto moment = info.deletion_date ? ops::parse_deletion_date(*info.deletion_date, clock) : std::nullopt;
    if (!path || !moment) return 0;

    const std::string written = ops::trash_info_text(ops::encode_trash_path(*path),
                                                     ops::format_deletion_date(*moment, clock));
    const ops::TrashInfo again = ops::parse_trash_info(written);
    fuzz_require(again.path && ops::decode_trash_path(*again.path) == path, "the written path reads back");
    fuzz_require(again.deletion_date && ops::parse_deletion_date(*again.deletion_date, clock) == moment,
                 "the written time reads back");
    return 0;
}
