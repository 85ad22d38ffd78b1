/*
 * Turns an address typed by the user into the URI of a network folder, or refuses it with a
 * message fit for the user. Both tests run tables of inputs through network_folder_uri, one for
 * accepted addresses and one for refusals, and print the typed text when a row fails.
 */
#include <gtest/gtest.h>

#include "tervane/platform/network_folder_address.hpp"

namespace tervane::platform {
namespace {

TEST(NetworkFolderAddress, TypedAddressesBecomeUris) {
    struct Case {
        const char* text;
        const char* uri;
    };
    // Surrounding blanks go and the scheme becomes lower case, but the host keeps its case. In a
    // path, # and ? are escaped because they would otherwise begin a fragment or a query. An
    // existing %25 stays as it is, and the two UTF-8 bytes of é become %C3%A9.
    const Case cases[] = {
        {"  smb://nas/media/films/ ", "smb://nas/media/films/"},
        {"SMB://Nas/Share", "smb://Nas/Share"},
        {"sftp://ann@host:2222/home/ann", "sftp://ann@host:2222/home/ann"},
        {"dav://h/My Files/a#b?c", "dav://h/My%20Files/a%23b%3Fc"},
        {"davs://h/caf\xC3\xA9/100%25", "davs://h/caf%C3%A9/100%25"},
        {"nfs://[::1]/export", "nfs://[::1]/export"},
        {"smb://user@server", "smb://user@server"},
    };
    for (const auto& c : cases) {
        const auto uri = network_folder_uri(c.text);
        ASSERT_TRUE(uri) << c.text << ": " << uri.error().message;
        EXPECT_EQ(*uri, c.uri) << c.text;
    }
}

TEST(NetworkFolderAddress, TextThatNamesNoNetworkFolderIsRefused) {
    struct Case {
        const char* text;
        const char* message;
    };
    // An unknown or malformed scheme gets the general hint, a known scheme with a bad host gets a
    // message naming that scheme in lower case. A space is refused in a host although it is
    // escaped in a path, and a user without a host is no address.
    const Case cases[] = {
        {"  ", "Enter a network path."},
        {"//server/share", "Enter a UNC path such as \\\\server\\share or an smb:// address."},
        {"ftp://server/x", "Enter a UNC path such as \\\\server\\share or an smb:// address."},
        {"smb:/server", "Enter a UNC path such as \\\\server\\share or an smb:// address."},
        {"smb://", "That smb:// address is not valid."},
        {"smb://user@/share", "That smb:// address is not valid."},
        {"smb://my server/share", "That smb:// address is not valid."},
        {"SFTP://a\\b/x", "That sftp:// address is not valid."},
    };
    for (const auto& c : cases) {
        const auto uri = network_folder_uri(c.text);
        ASSERT_FALSE(uri) << c.text;
        EXPECT_EQ(uri.error(), core::new_tervane_error(core::ErrorCode::InvalidInput, c.message)) << c.text;
    }
}

}  // namespace
}  // namespace tervane::platform
