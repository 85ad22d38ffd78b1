/*
 * Records the addresses and paths it is asked to open and starts nothing; while a failure is
 * preset it returns that and records nothing.
 */
#include "tervane/platform/fake_external_opener.hpp"

namespace tervane::platform {

core::Result<void> FakeExternalOpener::open_url(std::string_view url) {
    if (failure) return core::fail(*failure);
    urls.emplace_back(url);
    return {};
}

core::Result<void> FakeExternalOpener::open_with_default_app(const std::filesystem::path& path) {
    if (failure) return core::fail(*failure);
    items.push_back(path);
    return {};
}

}  // namespace tervane::platform
