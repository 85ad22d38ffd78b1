// The text of /proc/self/mountinfo, and the lookup of the mount holding a path.
#include "tervane/ops/trash_mounts.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace ops = tervane::ops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto mounts = ops::parse_mount_table(tervane::testing::fuzz_text(data, size));
    for (const auto& mount : mounts) {
        (void)ops::can_hold_trash(mount);
        (void)ops::mount_holding(mounts, mount.mount_point + "/x");
    }
    return 0;
}
