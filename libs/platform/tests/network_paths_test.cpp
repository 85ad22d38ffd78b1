/*
 * Checks the text and number conversions behind network connections: typed paths to UNC form or to
 * mountable URIs, drive letters, error numbers to error records, connection flags and keyring
 * keys. Each test feeds literal input to one of these functions or a closely related pair, mostly
 * through tables whose rows are reported by their input. Refusals are compared with the shared
 * message constants, so a change of wording there needs no change here.
 */
#include <gtest/gtest.h>

#include "tervane/core/environment.hpp"
#include "tervane/platform/network_paths.hpp"

namespace tervane::platform {
namespace {

using core::ErrorCode;

// Passed as the environment, so the results cannot depend on variables set on the machine.
const core::MapEnvironment kNoVariables;

TEST(NetworkPaths, TypedTextBecomesAUncPath) {
    struct Case {
        const char* text;
        const char* unc;
    };
    // The user is dropped, runs of separators shrink to one backslash, and a trailing separator
    // goes, while the two leading backslashes stay. Raw and escaped literals are mixed: both
    // R"(\\nas)" and "\\\\nas" hold two backslashes.
    const Case cases[] = {
        {"smb://user@server/media//films/", R"(\\server\media\films)"},
        {"SMB://server", R"(\\server)"},
        {"smb://server/", R"(\\server)"},
        {"  \\\\nas\\media  ", R"(\\nas\media)"},
        {"\\\\nas/media//x\\", R"(\\nas\media\x)"},
    };
    for (const auto& c : cases) {
        const auto unc = parse_network_path(c.text, kNoVariables);
        ASSERT_TRUE(unc) << c.text << ": " << unc.error().message;
        EXPECT_EQ(*unc, c.unc) << c.text;
    }
}

TEST(NetworkPaths, TextThatIsNoNetworkPathIsRefused) {
    struct Case {
        const char* text;
        std::string_view message;
    };
    const Case cases[] = {
        {" \t ", kEnterNetworkPath},
        {"smb://", kSmbAddressInvalid},
        {"smb://user@/share", kSmbAddressInvalid},
        {"smb://my server/share", kSmbAddressInvalid},
        {"//server/share", kEnterUncPath},
        {"server\\share", kEnterUncPath},
        {"C:\\Users", kEnterUncPath},
        {"\\\\?\\UNC\\server\\share", kEnterUncPath},
        {"\\\\\\?\\E:\\x", kEnterUncPath},  // a drive path once normalised
    };
    for (const auto& c : cases) {
        const auto unc = parse_network_path(c.text, kNoVariables);
        ASSERT_FALSE(unc) << c.text;
        EXPECT_EQ(unc.error(), core::new_tervane_error(ErrorCode::InvalidInput, c.message)) << c.text;
    }
}

// Three outcomes are kept apart: blank or absent text succeeds without a letter, a letter with an
// optional colon and one separator succeeds in upper case, and anything else is an error.
TEST(NetworkPaths, DriveLettersOfARequest) {
    struct Case {
        std::optional<std::string> text;
        std::optional<char> letter;
        // Defaults to true so that only the refused rows need to set it.
        bool valid = true;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"e", 'E'},
        {"E:", 'E'},
        {"e:\\", 'E'},
        {"E:/", 'E'},
        {" m ", 'M'},
        {"EF", {}, false},
        {"1:", {}, false},
        {":", {}, false},
        {"E:x", {}, false},
    };
    for (const auto& c : cases) {
        const auto letter = request_drive_letter(c.text);
        const std::string shown = c.text.value_or("<none>");
        if (!c.valid) {
            ASSERT_FALSE(letter) << shown;
            EXPECT_EQ(letter.error(), core::new_tervane_error(ErrorCode::InvalidInput, kChooseDriveLetter)) << shown;
            continue;
        }
        ASSERT_TRUE(letter) << shown;
        EXPECT_EQ(*letter, c.letter) << shown;
    }
    EXPECT_EQ(connection_id_drive(" e:\\anything"), 'E');
    EXPECT_EQ(connection_id_drive("E:"), 'E');
    EXPECT_EQ(connection_id_drive("x"), std::nullopt);
    EXPECT_EQ(connection_id_drive("smb://nas"), std::nullopt);
}

TEST(NetworkPaths, NetworkErrorNumbersBecomeErrorRecords) {
    struct Case {
        std::uint32_t code;
        ErrorCode kind;
        const char* message;
        // Whether the record also carries the number as "Win32 error N". The rows for 85 and 2401
        // expect none.
        bool detail;
    };
    const char* denied = "Authentication failed or access to the network location was denied.";
    const char* unreachable = "The network location is unreachable or offline.";
    const Case cases[] = {
        {5, ErrorCode::AccessDenied, denied, true},
        {86, ErrorCode::AccessDenied, denied, true},
        {1208, ErrorCode::AccessDenied, denied, true},
        {1216, ErrorCode::AccessDenied, denied, true},
        {1219, ErrorCode::AccessDenied, denied, true},
        {1326, ErrorCode::AccessDenied, denied, true},
        {51, ErrorCode::NetworkUnavailable, unreachable, true},
        {53, ErrorCode::NetworkUnavailable, unreachable, true},
        {59, ErrorCode::NetworkUnavailable, unreachable, true},
        {64, ErrorCode::NetworkUnavailable, unreachable, true},
        {1203, ErrorCode::NetworkUnavailable, unreachable, true},
        {1222, ErrorCode::NetworkUnavailable, unreachable, true},
        {1231, ErrorCode::NetworkUnavailable, unreachable, true},
        {1232, ErrorCode::NetworkUnavailable, unreachable, true},
        {67, ErrorCode::NotFound, "The network share could not be found.", true},
        {2250, ErrorCode::NotFound, "The network connection is no longer connected.", true},
        {85, ErrorCode::AlreadyExists, "That drive letter is already in use.", false},
        {2401, ErrorCode::FileInUse, "Files are open on this network drive. Close them and try again.", false},
        {1244, ErrorCode::Internal, "The network operation failed (Windows error 1244).", true},
    };
    // The whole record is compared, so an unexpected or missing detail fails as well as a wrong
    // kind or message.
    for (const auto& c : cases) {
        auto expected = core::new_tervane_error(c.kind, c.message);
        if (c.detail) expected.detail = "Win32 error " + std::to_string(c.code);
        expected.location = R"(\\srv\share)";
        EXPECT_EQ(network_error_text(c.code, R"(\\srv\share)"), expected) << c.code;
    }
    EXPECT_TRUE(network_error_text(1231).retryable);
    EXPECT_TRUE(network_error_text(2401).retryable);
    // Zero is a case of its own: the given location M: does not appear in the record, and neither
    // does a detail.
    EXPECT_EQ(network_error_text(0, "M:"), core::new_tervane_error(ErrorCode::Internal, "No error."));
    EXPECT_EQ(network_error_text(67).location, std::nullopt);
}

TEST(NetworkPaths, ConnectionFlagsFollowRememberAndCredentials) {
    // Without remember the connection is temporary whatever the second argument says. Credentials
    // are saved only when both are true; remember alone sets no flag.
    EXPECT_EQ(network_connection_flags(false, false), kConnectTemporary);
    EXPECT_EQ(network_connection_flags(false, true), kConnectTemporary);
    EXPECT_EQ(network_connection_flags(true, false), 0u);
    EXPECT_EQ(network_connection_flags(true, true), kConnectSaveCredentials);
}

TEST(NetworkPaths, AddressesBecomeTheUrisGioMounts) {
    struct Case {
        const char* text;
        const char* uri;
    };
    // A UNC path becomes an smb URI with its separators turned round and spaces escaped, keeping
    // its case. Addresses that already have an accepted scheme pass through.
    const Case cases[] = {
        {R"(\\nas\media\my films)", "smb://nas/media/my%20films"},
        {R"( \\NAS\Media )", "smb://NAS/Media"},
        {"sftp://ann@host:2222/home", "sftp://ann@host:2222/home"},
        {"davs://h/x", "davs://h/x"},
    };
    for (const auto& c : cases) {
        const auto uri = network_connection_uri(c.text);
        ASSERT_TRUE(uri) << c.text << ": " << uri.error().message;
        EXPECT_EQ(*uri, c.uri) << c.text;
    }
    EXPECT_EQ(network_connection_uri("ftp://h/x").error().message, kEnterUncPath);
    EXPECT_EQ(network_connection_uri(R"(\\?\UNC\a\b)").error().message, kEnterUncPath);
}

TEST(NetworkPaths, KeyringKeysHoldNoUserAndNoCase) {
    EXPECT_EQ(network_keyring_key("smb://NAS/Media"), "network:smb://nas/media");
    EXPECT_EQ(network_keyring_key("sftp://Ann@Host/home"), "network:sftp://host/home");
}

}  // namespace
}  // namespace tervane::platform
