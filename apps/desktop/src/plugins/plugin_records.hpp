/*
 * Pairs each plain record with a `Fields` list that ties its members to JSON keys, from which the
 * codecs are built. A member added to a record stays out of the JSON until it is added to its list
 * too. The two run results are filled by the run commands, while the sample files are read from
 * the bundled sample set.
 */
#pragma once
// The answers of the plugin runs: an action's results per process, a provider's joined output.

#include <cstdint>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/power/plugin_runner.hpp"

namespace tervane::desktop {

struct PluginActionRunResult {
    std::string plugin_id;
    std::string action_id;
    std::string action_name;
    // Set from the size of `results` once the last process has run.
    std::uint64_t launched = 0;
    std::vector<power::PluginRunResult> results;
};

struct PluginProviderRunResult {
    std::string plugin_id;
    std::string kind;
    std::string provider_id;
    // The standard output of each process in order, without its trailing white space, joined by
    // line feeds.
    std::string output;
    // The last process's result, or one whose `stderr_text` says that there was none.
    power::PluginRunResult invocation;
};

// One file of the sample set.
struct SamplePluginFile {
    // Relative to the plugins folder.
    std::string path;
    std::string content;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::PluginActionRunResult> {
    using T = desktop::PluginActionRunResult;
    static constexpr std::string_view name = "PluginActionRunResult";
    static constexpr auto list = std::tuple{
        field("pluginId", &T::plugin_id), field("actionId", &T::action_id), field("actionName", &T::action_name),
        field("launched", &T::launched),  field("results", &T::results),
    };
};

template <>
struct Fields<desktop::PluginProviderRunResult> {
    using T = desktop::PluginProviderRunResult;
    static constexpr std::string_view name = "PluginProviderRunResult";
    static constexpr auto list = std::tuple{
        field("pluginId", &T::plugin_id),     field("kind", &T::kind),
        field("providerId", &T::provider_id), field("output", &T::output),
        field("invocation", &T::invocation),
    };
};

template <>
struct Fields<desktop::SamplePluginFile> {
    using T = desktop::SamplePluginFile;
    static constexpr std::string_view name = "SamplePluginFile";
    // Both keys are marked required, unlike those of the two results above.
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("content", &T::content, required),
    };
};

// Keeps the files that include this header from instantiating the codecs again.
extern template struct Codec<desktop::PluginActionRunResult>;
extern template struct Codec<desktop::PluginProviderRunResult>;
extern template struct Codec<desktop::SamplePluginFile>;

}  // namespace tervane::core::json
