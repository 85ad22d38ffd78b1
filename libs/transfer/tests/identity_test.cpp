#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <regex>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"
#include "tervane/transfer/device_id.hpp"
#include "tervane/transfer/device_name.hpp"
#include "tervane/transfer/identity.hpp"

namespace tervane::transfer {
namespace {

namespace fs = std::filesystem;

const std::regex kUuidForm("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

namespace testing = test_support;

class NearbyDeviceId : public ::testing::Test {
protected:
    testing::TempDir dir_{"tervane-transfer"};
    fs::path config() const { return dir_.path() / "config"; }
    fs::path id_file() const { return config() / "nearby-device-id"; }
};

TEST_F(NearbyDeviceId, SettingWinsAndLeavesTheFileAlone) {
    testing::write_file(id_file(), "from-file\n");
    EXPECT_EQ(load_nearby_device_id("  my-laptop \t", config()), "my-laptop");
    EXPECT_EQ(testing::read_file(id_file()), "from-file\n");
    // A blank setting does not count.
    EXPECT_EQ(load_nearby_device_id(" \t ", config()), "from-file");
}

TEST_F(NearbyDeviceId, FileContentIsKeptOnlyWhenUsable) {
    struct Case {
        std::string content;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"abc\n   ", "abc"},
        {std::string(100, 'x'), std::string(100, 'x')},
        {std::string(101, 'x'), std::nullopt},
        {"ab\tcd", std::nullopt},
        {"ab\xc2\x85"
         "cd",
         std::nullopt},              // U+0085, a C1 control
        {"\xff\xfe", std::nullopt},  // not UTF-8
        {"  \n", std::nullopt},
    };
    for (const auto& c : cases) {
        testing::write_file(id_file(), c.content);
        const auto id = load_nearby_device_id("", config());
        if (c.kept) {
            EXPECT_EQ(id, *c.kept);
            EXPECT_EQ(testing::read_file(id_file()), c.content);
        } else {
            EXPECT_TRUE(std::regex_match(id, kUuidForm)) << id;
            EXPECT_EQ(testing::read_file(id_file()), id + "\n");
        }
    }
}

TEST_F(NearbyDeviceId, NewIdIsWrittenOnceAndStaysStable) {
    const auto first = load_nearby_device_id("", config());
    EXPECT_TRUE(std::regex_match(first, kUuidForm));
    EXPECT_EQ(testing::read_file(id_file()), first + "\n");
    EXPECT_EQ(load_nearby_device_id("", config()), first);
}

TEST(NearbyDeviceName, ChoosesConfiguredThenMachineThenDefault) {
    struct Case {
        std::string configured;
        std::map<std::string, std::string, std::less<>> variables;
        std::optional<std::string> host;
        std::string name;
    };
    const Case cases[] = {
        {"  Ana's desk  ", {{"COMPUTERNAME", "PC"}}, "host", "Ana's desk"},
        {std::string(85, 'n'), {}, std::nullopt, std::string(80, 'n')},
        {std::string(79, 'n') + "\xc3\xa9\xc3\xa9", {}, std::nullopt, std::string(79, 'n') + "\xc3\xa9"},
        {" ", {{"COMPUTERNAME", " PC-1 "}, {"HOSTNAME", "other"}}, "host", "PC-1"},
        {"", {{"COMPUTERNAME", "  "}, {"HOSTNAME", std::string(70, 'h')}}, "host", std::string(60, 'h')},
        {"", {}, "  box ", "box"},
        {"", {}, std::nullopt, "Tervane Device"},
    };
    for (const auto& c : cases) {
        const core::MapEnvironment environment(c.variables);
        const auto identity = local_device_name(c.configured, "id-1", environment, c.host);
        EXPECT_EQ(identity, (DeviceIdentity{"id-1", c.name, "linux"})) << c.configured;
    }
}

TEST(NearbyTlsIdentity, SelfSignedP384CertificateForTheKeyItHolds) {
    const auto identity = create_nearby_tls_identity().value();
    const unsigned char* cursor = identity.certificate_der.data();
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        d2i_X509(nullptr, &cursor, static_cast<long>(identity.certificate_der.size())), X509_free);
    ASSERT_TRUE(cert);
    EXPECT_EQ(X509_get_version(cert.get()), 2);  // version 3
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_get_issuer_name(cert.get())), 0);

    EVP_PKEY* key = X509_get0_pubkey(cert.get());
    ASSERT_TRUE(key);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 384);
    EXPECT_EQ(X509_verify(cert.get(), key), 1);
    EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_ecdsa_with_SHA384);

    // The private key held is the one the certificate names.
    const unsigned char* key_cursor = identity.private_key_der.bytes().data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> private_key(
        d2i_AutoPrivateKey(nullptr, &key_cursor, static_cast<long>(identity.private_key_der.bytes().size())),
        EVP_PKEY_free);
    ASSERT_TRUE(private_key);
    EXPECT_EQ(EVP_PKEY_eq(private_key.get(), key), 1);

    EXPECT_EQ(X509_check_host(cert.get(), "tervane.local", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(identity.fingerprint.size(), 64u);
    EXPECT_NE(create_nearby_tls_identity().value().fingerprint, identity.fingerprint);  // new at every start
}

TEST(NearbyIdentityFile, KeptOwnerOnlyAcrossStartsAndSetAsideWhenUnreadable) {
    testing::TempDir dir("tervane-identity");
    const auto file = dir.path() / "data" / "nearby-identity.pem";
    const auto first = load_or_create_identity(dir.path() / "data").value();
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = testing::read_file(file);
    EXPECT_TRUE(text.starts_with("-----BEGIN PRIVATE KEY-----")) << "PKCS#8 first";
    EXPECT_NE(text.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
    EXPECT_EQ(load_or_create_identity(dir.path() / "data").value().fingerprint, first.fingerprint);

    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(load_or_create_identity(dir.path() / "data").value().fingerprint, first.fingerprint);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "narrowed again";

    testing::write_file(file, "not a key");
    const auto renewed = load_or_create_identity(dir.path() / "data").value();
    EXPECT_NE(renewed.fingerprint, first.fingerprint);
    std::size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "data"))
        if (entry.path().filename().string().starts_with("nearby-identity.pem.unreadable-")) {
            ++aside;
            EXPECT_EQ(testing::read_file(entry.path()), "not a key");
        }
    EXPECT_EQ(aside, 1u);

    // A link in its place is not followed: it is set aside like any unreadable file.
    fs::remove(file);
    testing::write_file(dir.path() / "elsewhere.pem", text);
    fs::create_symlink(dir.path() / "elsewhere.pem", file);
    EXPECT_NE(load_or_create_identity(dir.path() / "data").value().fingerprint, first.fingerprint);
    EXPECT_FALSE(fs::is_symlink(file));
}

}  // namespace
}  // namespace tervane::transfer
