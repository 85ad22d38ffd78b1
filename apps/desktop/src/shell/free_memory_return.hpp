#pragma once
// Hands the allocator's free memory back to the system once a large delivery to the pages has
// gone quiet. A listing's batches are written on the worker threads, each into its own malloc
// arena, and freed here once the page has them; an arena gives memory back only from its top,
// so after a large folder tens of megabytes of freed batches stayed resident in the program.

#include <glib.h>

#include <cstddef>
#include <cstdint>

namespace tervane::desktop::shell {

// What has to have gone since the last return for the next to be worth its walk of the arenas.
inline constexpr std::size_t kFreeMemoryReturnBytes = std::size_t{8} << 20;
// How long the deliveries must pause first, so that a listing still streaming is not walked
// again and again.
inline constexpr std::int64_t kFreeMemoryReturnQuietMs = 500;

// Main thread only.
class FreeMemoryReturn {
public:
    FreeMemoryReturn() = default;
    FreeMemoryReturn(const FreeMemoryReturn&) = delete;
    FreeMemoryReturn& operator=(const FreeMemoryReturn&) = delete;
    ~FreeMemoryReturn();

    // A script of this many bytes went to a page.
    void delivered(std::size_t bytes);

private:
    static gboolean on_quiet(gpointer self);
    void arm(std::int64_t delay_ms);

    std::size_t since_return_ = 0;
    std::int64_t last_delivery_us_ = 0;
    guint source_ = 0;
};

}  // namespace tervane::desktop::shell
