#pragma once
// The members of the application information that come from the settings: the configured
// release repository and the project links built from it.

#include <optional>
#include <string>
#include <string_view>

namespace tervane::desktop {

struct RepositoryLinks {
    std::string github_repo;  // updates.repository trimmed; may be empty
    std::optional<std::string> repository_url;
    std::optional<std::string> releases_url;
    std::optional<std::string> issues_url;
    bool operator==(const RepositoryLinks&) const = default;
};

// With no repository configured every link is absent (null in the answer).
RepositoryLinks repository_links(std::string_view repository, std::string_view code_host_base_url);

}  // namespace tervane::desktop
