#pragma once
// What an injected service reaches outside the process. A handler that takes one such service
// runs on the blocking pool: the table test refuses a serial or control row whose handler takes
// one.

#include <type_traits>

namespace tervane::desktop {

enum class Reach : unsigned { none = 0, disk = 1u << 0, network = 1u << 1, platform = 1u << 2 };

constexpr Reach operator|(Reach a, Reach b) {
    return static_cast<Reach>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Specialised beside a service's injection (TERVANE_REACHES); a service nobody declared reaches
// nothing.
template <class T>
inline constexpr Reach kServiceReach = Reach::none;

#define TERVANE_REACHES(T, reach) \
    template <>                   \
    inline constexpr Reach kServiceReach<T> = (reach)

}  // namespace tervane::desktop
