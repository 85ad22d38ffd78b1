/*
 * Looks up variables in the real process environment or in a map that stands in for it, behind one
 * interface.
 */
#include "tervane/core/environment.hpp"

#include <cstdlib>

namespace tervane::core {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    // getenv needs a NUL-terminated name, which a string_view doesn't promise. A variable set to
    // nothing gives an empty string, not none.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MapEnvironment::unset(std::string_view name) {
    // An unknown name is ignored.
    if (auto it = values_.find(name); it != values_.end()) values_.erase(it);
}

const Environment& process_environment() {
    static const ProcessEnvironment environment;
    return environment;
}

}  // namespace tervane::core
