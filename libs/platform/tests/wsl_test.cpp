/*
 * Covers the handling of WSL data from raw command output to terminal arguments. Bytes are decoded
 * to UTF-8 and parsed into distributions, and `wsl_status` then chooses between the verbose list,
 * the quiet list and the registry. The remaining tests check distribution names, the splitting of
 * network paths into distribution and Linux path, and the arguments that start a terminal.
 * Everything works on literal input, so WSL need not be installed.
 */
#include "tervane/platform/wsl.hpp"

#include <gtest/gtest.h>

#include "tervane/core/utf16_text.hpp"

namespace tervane::platform {
namespace {

// FF FE is the UTF-16 little-endian byte order mark.
std::string utf16le_with_mark(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    core::append_utf16le(bytes, core::utf16_from_utf8(text));
    return bytes;
}

// wsl.exe writes UTF-16 without a mark too; the many zero bytes tell it apart from UTF-8.
std::string utf16le(std::string_view text) {
    std::string bytes;
    core::append_utf16le(bytes, core::utf16_from_utf8(text));
    return bytes;
}

constexpr std::string_view kVerbose =
    "  NAME      STATE           VERSION\r\n* Ubuntu    Running         2\r\n  Debian    Stopped         1\r\n";

TEST(WslOutput, DecodesEitherEncodingAndReadsTheVerboseList) {
    const std::vector<WslDistro> expected = {wsl_distro("Ubuntu", "running", 2, true),
                                             wsl_distro("Debian", "stopped", 1, false)};
    // The three encodings of one text must parse alike. The header line is skipped, "*" marks the
    // default, and the carriage returns must not end up in the version.
    for (const auto& bytes : {utf16le_with_mark(kVerbose), utf16le(kVerbose), std::string(kVerbose)}) {
        EXPECT_EQ(parse_wsl_verbose(decode_wsl_output(bytes)), expected);
    }
    // `wsl_distro` is given only name, state, version and default flag, and works out both paths
    // from the name.
    EXPECT_EQ(expected[0].windows_path, "\\\\wsl.localhost\\Ubuntu\\");
    EXPECT_EQ(expected[0].linux_path, "/");
    EXPECT_EQ(decode_wsl_output(""), "");
    // An odd last byte is dropped; a lone surrogate reads as U+FFFD.
    EXPECT_EQ(decode_wsl_output(std::string("\xFF\xFE"
                                            "a\0\x00\xD8",
                                            6)),
              "a\xEF\xBF\xBD");
}

TEST(WslOutput, VerboseLinesTable) {
    struct Case {
        std::string_view text;
        std::vector<WslDistro> distros;
    };
    // Missing columns become "unknown" or no version, and words after the third are ignored. "+1"
    // reads as 1, while "x" and 4294967296, one more than 32 bits can hold, leave the version
    // empty but keep the distribution. Blank lines, a header in any case and a lone "*" yield no
    // entry.
    const Case cases[] = {
        {"Alpine", {wsl_distro("Alpine", "unknown", std::nullopt, false)}},
        {"**  Arch  Installing  x  extra", {wsl_distro("Arch", "installing", std::nullopt, true)}},
        {"Kali Stopped +1\n\n   \nName and State", {wsl_distro("Kali", "stopped", 1, false)}},
        {"Big Running 4294967296", {wsl_distro("Big", "running", std::nullopt, false)}},
        {"*", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_wsl_verbose(c.text), c.distros) << c.text;
}

TEST(WslStatusAnswer, FallsBackFromVerboseToQuietToRegistry) {
    // Neither entry is marked as default, so a default in the answers below was chosen by
    // `wsl_status`.
    const std::vector<WslDistro> registry = {wsl_distro("Ubuntu-22.04", "running", 2, false),
                                             wsl_distro("Debian", "stopped", 1, false)};
    // wsl.exe failed: the registry, its first entry the default.
    const auto from_registry = wsl_status(std::nullopt, std::nullopt, registry);
    // `nullopt` stands for a command that failed, which differs from one that ran and printed
    // nothing.
    EXPECT_EQ(from_registry.source, "registry");
    EXPECT_EQ(from_registry.message, "WSL CLI unavailable; showing distributions from the registry.");
    ASSERT_EQ(from_registry.distros.size(), 2U);
    EXPECT_TRUE(from_registry.distros[0].is_default);
    EXPECT_FALSE(from_registry.distros[1].is_default);

    EXPECT_EQ(
        wsl_status(std::nullopt, std::nullopt, {}),
        (WslStatus{
            .available = false, .distros = {}, .message = std::string(kWslNotInstalled), .source = "unavailable"}));

    // A verbose list without a marker: the first is the default.
    const auto verbose = wsl_status(std::string("Debian Stopped 1\nUbuntu Running 2"), std::nullopt, {});
    EXPECT_TRUE(verbose.distros.at(0).is_default);
    EXPECT_EQ(verbose.source, "wsl-cli");
    EXPECT_EQ(verbose.message, "");

    // Nothing verbose: the quiet names, filled in from the registry by name without regard to case.
    const auto quiet = wsl_status(std::string(""), utf16le("ubuntu-22.04\r\nNew\r\n"), registry);
    // The quiet list decides which distributions appear, so Debian, found only in the registry, is
    // left out. A match takes its name and state from the registry, yet its Windows path keeps the
    // spelling of the quiet list. "New" has no match and stays unknown.
    ASSERT_EQ(quiet.distros.size(), 2U);
    EXPECT_EQ(quiet.distros[0].name, "Ubuntu-22.04");
    EXPECT_EQ(quiet.distros[0].state, "running");
    EXPECT_EQ(quiet.distros[0].windows_path, "\\\\wsl.localhost\\ubuntu-22.04\\");
    EXPECT_TRUE(quiet.distros[0].is_default);
    EXPECT_EQ(quiet.distros[1], wsl_distro("New", "unknown", std::nullopt, false));

    // A header with no rows still means that the command worked, so its empty list stands and the
    // registry entries are not used.
    EXPECT_EQ(
        wsl_status(std::string("NAME STATE VERSION"), std::nullopt, registry),
        (WslStatus{
            .available = true, .distros = {}, .message = "No WSL distributions are installed.", .source = "wsl-cli"}));
}

TEST(WslNames, StrictCheck) {
    for (const std::string_view good : {"Ubuntu-22.04", "a", "my_distro.2"}) {
        EXPECT_TRUE(check_wsl_distro_name(good)) << good;
    }
    const std::string too_long(65, 'a');
    // Nothing is trimmed or repaired: a leading space or a trailing newline is enough to refuse a
    // name, and so is a letter outside ASCII.
    for (const std::string& bad :
         std::vector<std::string>{"", "Ubuntu 22", " Ubuntu", "Ubuntu\n", "Übuntu", "a;b", too_long}) {
        const auto checked = check_wsl_distro_name(bad);
        ASSERT_FALSE(checked) << bad;
        EXPECT_EQ(checked.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(checked.error().message, "Invalid WSL distribution name.");
    }
    // 64 characters is the longest name accepted; the 65 above are one too many.
    EXPECT_TRUE(check_wsl_distro_name(std::string(64, 'a')));
}

TEST(WslPaths, ParseTable) {
    struct Case {
        std::string_view path;
        std::optional<WslPathInfo> info;
    };
    // In the Linux path repeated slashes collapse and the trailing one goes, so `\var\\log\\`
    // gives "/var/log", and a bare distribution gives "/". The third field keeps the input except
    // that "/" becomes a backslash, while the host is lowercased. A WSL host with no distribution
    // after it, or any other host, is no match.
    const Case cases[] = {
        {R"(\\wsl.localhost\Ubuntu\home\me\)",
         WslPathInfo{"Ubuntu", "/home/me", R"(\\wsl.localhost\Ubuntu\home\me\)", "wsl.localhost"}},
        {"//WSL$/Debian", WslPathInfo{"Debian", "/", R"(\\WSL$\Debian)", "wsl$"}},
        {R"(\\?\UNC\wsl.localhost\Ubuntu\etc)",
         WslPathInfo{"Ubuntu", "/etc", R"(\\?\UNC\wsl.localhost\Ubuntu\etc)", "wsl.localhost"}},
        {R"(\\wsl$\Arch\var\\log\\)", WslPathInfo{"Arch", "/var/log", R"(\\wsl$\Arch\var\\log\\)", "wsl$"}},
        {R"(\\wsl.localhost\\\)", std::nullopt},
        {R"(C:\Users\me)", std::nullopt},
        {"/home/me", std::nullopt},
        {R"(\\server\share)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_wsl_path(c.path), c.info) << c.path;
}

TEST(WslTerminal, ArgumentsAndQuotedParameters) {
    // An empty folder means the root, and a relative one is taken from the root.
    EXPECT_EQ(wsl_terminal_args("Ubuntu", ""), (std::vector<std::string>{"-d", "Ubuntu", "--cd", "/"}));
    EXPECT_EQ(wsl_terminal_args("Ubuntu", "home"), (std::vector<std::string>{"-d", "Ubuntu", "--cd", "/home"}));
    // The folder is quoted because it may contain spaces, and quotes inside it are dropped. The
    // name goes unquoted; one that passes `check_wsl_distro_name` has no spaces.
    EXPECT_EQ(wsl_terminal_parameters("Ubuntu", "/home/my \"dir\""), R"(-d Ubuntu --cd "/home/my dir")");
}

}  // namespace
}  // namespace tervane::platform
