#pragma once
// The user's templates for new items: the files of the folder xdg-user-dir TEMPLATES names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/xdg_user_dirs.hpp"

namespace tervane::desktop {

struct NewItemTemplate {
    std::string id;  // "xdg:" and the file name
    std::string label;
    std::optional<std::string> extension;  // lower case, no dot
    std::string kind = "template";
    std::string source = "xdg";
    std::optional<std::string> template_path;

    bool operator==(const NewItemTemplate&) const = default;
};

// The folder's regular files (links followed), sorted by path as bytes, without hidden files,
// "Thumbs.db" and "desktop.ini" (any case). Never fails: what cannot be read is left out.
std::vector<NewItemTemplate> list_new_templates(const core::Environment& environment);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::NewItemTemplate> {
    using T = desktop::NewItemTemplate;
    static constexpr std::string_view name = "NewItemTemplate";
    static constexpr auto list = std::tuple{
        field("id", &T::id),     field("label", &T::label),   field("extension", &T::extension, omit_empty),
        field("kind", &T::kind), field("source", &T::source), field("templatePath", &T::template_path, omit_empty),
    };
};

extern template struct Codec<desktop::NewItemTemplate>;

}  // namespace tervane::core::json
