#pragma once
// The start-up read of a small JSON data file: a file that is missing or cannot be read gives the
// default silently; one that does not parse gives the default and a warning naming the file. The
// file itself is left as it is until its store next writes it.

#include <filesystem>
#include <string_view>
#include <utility>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

struct DataFileWarning {
    std::string_view target;
    std::string_view message;
};

// `parse` takes the file's text and answers a json::ReadResult<T>.
template <class T, class Parse>
T read_data_file_or_default(const std::filesystem::path& file, Parse&& parse, const DataFileWarning& warning) {
    auto text = core::read_regular_file(file);
    if (!text) return T{};
    auto parsed = std::forward<Parse>(parse)(*text);
    if (parsed) return std::move(parsed).value();
    core::log_warn(warning.target, warning.message,
                   {core::log_display("error", parsed.error()), core::log_path("file", file.string())});
    return T{};
}

}  // namespace tervane::desktop
