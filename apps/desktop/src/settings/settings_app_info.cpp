/*
 * Builds the project links shown with the application information by joining the base address, the
 * trimmed repository name and fixed suffixes.
 */
#include "settings/settings_app_info.hpp"

#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {

RepositoryLinks repository_links(std::string_view repository, std::string_view code_host_base_url) {
    RepositoryLinks links;
    links.github_repo = std::string(core::trim_blanks(repository));
    // A blank name stops here; otherwise the links would point at the bare host.
    if (links.github_repo.empty()) return links;
    const std::string base = std::string(code_host_base_url) + "/" + links.github_repo;
    links.repository_url = base;
    links.releases_url = base + "/releases";
    links.issues_url = base + "/issues/new/choose";
    return links;
}

}  // namespace tervane::desktop
