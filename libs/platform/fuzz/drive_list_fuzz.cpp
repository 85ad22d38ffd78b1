// The kernel's mount table as the drive list reads it: every record whose id is written as the
// kernel writes mount points (no blanks at the ends, no trailing "/" but the root's) is found
// again by its id.
#include "tervane/core/mount_table.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/drive_rules.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::DriveSources sources;
    sources.mounts = tervane::core::parse_mount_table(tervane::testing::fuzz_text(data, size));
    const auto drives = platform::list_drive_records(sources, nullptr);
    for (const auto& drive : drives) {
        const std::string& id = drive.info.id;
        if (id.empty() || id != tervane::core::trim_blanks(id) || (id.size() > 1 && id.back() == '/')) continue;
        const auto* found = platform::find_listed_drive(drives, drive.info.id);
        tervane::testing::fuzz_require(found != nullptr, "a listed drive is found by its id");
    }
    (void)platform::bootstrap_roots(drives);
    return 0;
}
