/*
 * Cuts a key list into runs of bounded size and builds the question marks for a SQL list.
 */
#include "content/key_batches.hpp"

#include <algorithm>

namespace tervane::desktop {

// The spans view the caller's keys, which must outlive them. size must be above 0 or the loop
// would not advance; 5 keys by 2 give runs of 2, 2 and 1.
std::vector<std::span<const std::string>> split_key_batches(std::span<const std::string> keys, std::size_t size) {
    std::vector<std::span<const std::string>> batches;
    for (std::size_t start = 0; start < keys.size(); start += size)
        batches.push_back(keys.subspan(start, std::min(size, keys.size() - start)));
    return batches;
}

// 3 gives "?,?,?" and 0 an empty string.
std::string placeholder_list(std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ",?";
    return list;
}

}  // namespace tervane::desktop
