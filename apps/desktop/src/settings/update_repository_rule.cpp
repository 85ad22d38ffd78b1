/*
 * Decides whether a text may be used as the update repository, splitting it at the first slash and
 * testing both parts by one rule.
 */
#include "settings/update_repository_rule.hpp"

#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {
namespace {

bool is_valid_part(std::string_view part) {
    return !part.empty() && part.size() <= kRepositoryPartMaxChars && core::all_id_chars(part) && part != "." &&
           part != "..";
}

}  // namespace

bool is_valid_update_repository(std::string_view repository) {
    const std::string_view trimmed = core::trim_blanks(repository);
    if (trimmed.empty()) return true;
    // A shorter trimmed text means there was white space around it, so " a/b" is refused.
    if (trimmed.size() != repository.size() || repository.size() > kRepositoryMaxBytes) return false;
    const std::size_t slash = repository.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view owner = repository.substr(0, slash);
    const std::string_view name = repository.substr(slash + 1);
    // "a/b/c" splits into "a" and "b/c"; the second slash refuses it.
    return name.find('/') == std::string_view::npos && is_valid_part(owner) && is_valid_part(name);
}

}  // namespace tervane::desktop
