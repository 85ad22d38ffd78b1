// The keyring against a stand-in Secret Service on a private session bus: what is stored under
// this program's schema, read back and deleted, another program's item never read, and the
// answers of a desktop without a keyring.

#include <gtest/gtest.h>

#include <memory>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/session_bus_process.hpp"
#include "tervane/testing/stub_secret_service.hpp"

namespace tervane::platform {
namespace {

using test_support::StubSecretService;

constexpr const char* kKey = "network:smb://nas/media";

class LinuxKeyring : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.up()); }

    test_support::SessionBusProcess bus_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>()};
};

TEST_F(LinuxKeyring, ASecretIsStoredUnderTheProgramsSchemaReadBackAndDeleted) {
    StubSecretService keyring(bus_.address());
    EXPECT_TRUE(platform_.capabilities().supports_keyring);
    ASSERT_TRUE(platform_.secret_store(kKey, "first"));
    ASSERT_TRUE(platform_.secret_store(kKey, " pass word "));
    const auto items = keyring.items();
    ASSERT_EQ(items.size(), 1u);
    const auto& item = items.begin()->second;
    EXPECT_EQ(item.secret, " pass word ");
    EXPECT_EQ(item.attributes,
              (std::map<std::string, std::string>{{"key", kKey}, {"xdg:schema", "app.tervane.Secret"}}));
    const auto found = platform_.secret_lookup(kKey);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(*found, " pass word ");
    ASSERT_TRUE(platform_.secret_delete(kKey));
    EXPECT_TRUE(keyring.items().empty());
    EXPECT_EQ(platform_.secret_lookup(kKey).value(), std::nullopt);
    // Deleting what is not there is no error.
    EXPECT_TRUE(platform_.secret_delete(kKey));
}

TEST_F(LinuxKeyring, AnotherProgramsItemUnderTheSameKeyIsNeverRead) {
    StubSecretService keyring(bus_.address());
    keyring.add({{{"key", kKey}, {"xdg:schema", "org.example.Other"}}, "theirs"});
    EXPECT_EQ(platform_.secret_lookup(kKey).value(), std::nullopt);
    ASSERT_TRUE(platform_.secret_delete(kKey));
    EXPECT_EQ(keyring.items().size(), 1u);
}

TEST_F(LinuxKeyring, WithoutASecretServiceTheKeyringIsNotSupported) {
    EXPECT_FALSE(platform_.capabilities().supports_keyring);
    const auto stored = platform_.secret_store(kKey, "pw");
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), core::secret_service_unsupported_error());
    EXPECT_EQ(platform_.secret_delete(kKey).error(), core::secret_service_unsupported_error());
    EXPECT_EQ(platform_.secret_lookup(kKey).value(), std::nullopt);
}

}  // namespace
}  // namespace tervane::platform
