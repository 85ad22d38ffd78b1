#pragma once
// The records of handing items to other programs: the Open With entries, the terminal
// catalogue and a terminal's launch, and a program started with its argument vector.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct OpenWithApp {
    std::string id;  // "default", "openas", or "desktop:" and the desktop-file id
    std::string name;
    bool is_default = false;

    bool operator==(const OpenWithApp&) const = default;
};

struct TerminalInfo {
    std::string id;
    std::string name;
    std::string kind;  // the launch rule
    bool available = false;
    bool preferred = false;
    std::optional<std::string> path;

    bool operator==(const TerminalInfo&) const = default;
};

struct TerminalLaunch {
    std::string terminal_id;
    std::string terminal_name;
    std::string path;  // the folder the terminal opened in
    std::vector<std::string> arguments;

    bool operator==(const TerminalLaunch&) const = default;
};

// One start of a program: never through a shell, each argument handed over as it is.
struct ProgramLaunch {
    std::filesystem::path program;  // a path, or a bare name looked up on PATH
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> working_directory;
    // "NAME=value" entries set over the environment the program would get otherwise.
    std::vector<std::string> environment = {};

    bool operator==(const ProgramLaunch&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::OpenWithApp> {
    using T = platform::OpenWithApp;
    static constexpr std::string_view name = "OpenWithApp";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("isDefault", &T::is_default),
    };
};

template <>
struct Fields<platform::TerminalInfo> {
    using T = platform::TerminalInfo;
    static constexpr std::string_view name = "TerminalInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("kind", &T::kind),
        field("available", &T::available),
        field("preferred", &T::preferred),
        field("path", &T::path, omit_empty),
    };
};

template <>
struct Fields<platform::TerminalLaunch> {
    using T = platform::TerminalLaunch;
    static constexpr std::string_view name = "TerminalLaunch";
    static constexpr auto list = std::tuple{
        field("terminalId", &T::terminal_id),
        field("terminalName", &T::terminal_name),
        field("path", &T::path),
        field("arguments", &T::arguments),
    };
};

extern template struct Codec<platform::OpenWithApp>;
extern template struct Codec<platform::TerminalInfo>;
extern template struct Codec<platform::TerminalLaunch>;

}  // namespace tervane::core::json
