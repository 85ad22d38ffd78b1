#pragma once
// The opener of tests: records what it was handed and opens nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tervane/platform/external_opener.hpp"

namespace tervane::platform {

class FakeExternalOpener final : public ExternalOpener {
public:
    // Links as received and items as given, in the order they came.
    std::vector<std::string> urls;
    std::vector<std::filesystem::path> items;
    // When set, every call answers it and records nothing.
    std::optional<core::TervaneError> failure;

    core::Result<void> open_url(std::string_view url) override;
    core::Result<void> open_with_default_app(const std::filesystem::path& path) override;
};

}  // namespace tervane::platform
