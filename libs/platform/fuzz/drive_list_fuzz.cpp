// The kernel's mount table as the drive list reads it: every record it makes is found again by
// its own id.
#include "tervane/core/mount_table.hpp"
#include "tervane/platform/drive_rules.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::DriveSources sources;
    sources.mounts = tervane::core::parse_mount_table(tervane::testing::fuzz_text(data, size));
    const auto drives = platform::list_drive_records(sources, nullptr);
    for (const auto& drive : drives) {
        const auto* found = platform::find_listed_drive(drives, drive.info.id);
        tervane::testing::fuzz_require(found != nullptr, "a listed drive is found by its id");
    }
    (void)platform::bootstrap_roots(drives);
    return 0;
}
