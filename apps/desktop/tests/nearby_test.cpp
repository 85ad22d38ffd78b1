/*
 * Checks how the nearby feature finds its device id and name, makes its TLS identity and starts
 * its service. The id tests share a file under the test root, so one call can write an id and a
 * later one read it back. The certificate test decodes the generated DER with OpenSSL and compares
 * it with the private key held beside it. The service test passes in the function that creates the
 * identity, which lets it run the same start once with a failure and once with a real certificate.
 */
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <regex>

#include <gtest/gtest.h>

#include "nearby/device_id.hpp"
#include "nearby/nearby_service.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The third group must start with 4 and the fourth with 8, 9, a or b, the marks of a random UUID.
// Used with regex_match, which needs the whole string to fit, so an id with a newline still
// attached fails.
const std::regex kUuidForm("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

class NearbyDeviceId : public testing::StoreTest {
protected:
    fs::path config() const { return root() / "config"; }
    fs::path id_file() const { return config() / "nearby-device-id"; }
};

TEST_F(NearbyDeviceId, SettingWinsAndLeavesTheFileAlone) {
    testing::write_file(id_file(), "from-file\n");
    // The setting is trimmed before use, and the read below shows that it does not replace the
    // stored id.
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
    // The length limit lies between 100, which is kept, and 101, which is replaced. Whitespace
    // around the id is trimmed, but a tab inside it makes the content unusable. The C1 case is
    // split into two literals because a hex escape takes every hex digit that follows, so "\x85cd"
    // would be read as one escape.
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
            // Compared with the raw content, not the id: "abc\n   " gives "abc", yet the file
            // keeps its newline and spaces.
            EXPECT_EQ(testing::read_file(id_file()), c.content);
        } else {
            EXPECT_TRUE(std::regex_match(id, kUuidForm)) << id;
            // Unusable content is overwritten by the new id, so the next load finds a usable one.
            EXPECT_EQ(testing::read_file(id_file()), id + "\n");
        }
    }
}

TEST_F(NearbyDeviceId, NewIdIsWrittenOnceAndStaysStable) {
    const auto first = load_nearby_device_id("", config());
    EXPECT_TRUE(std::regex_match(first, kUuidForm));
    EXPECT_EQ(testing::read_file(id_file()), first + "\n");
    // A generated id is random, so an equal second answer means it was read back from the file.
    EXPECT_EQ(load_nearby_device_id("", config()), first);
}

TEST(NearbyDeviceName, ChoosesConfiguredThenMachineThenDefault) {
    struct Case {
        std::string configured;
        std::map<std::string, std::string, std::less<>> variables;
        std::optional<std::string> host;
        std::string name;
    };
    // A configured name is cut to 80 characters, not bytes: 79 letters and two two-byte characters
    // are 81 characters, and the result keeps one of the two, 81 bytes in all. Without a
    // configured name, COMPUTERNAME comes before HOSTNAME, and both before the host argument. A
    // blank value falls through to the next source. The 70-letter HOSTNAME is cut to 60, a shorter
    // limit than the configured name has.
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
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets a separate cursor.
    const unsigned char* cursor = identity.certificate_der.data();
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        d2i_X509(nullptr, &cursor, static_cast<long>(identity.certificate_der.size())), X509_free);
    ASSERT_TRUE(cert);
    EXPECT_EQ(X509_get_version(cert.get()), 2);  // version 3
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_get_issuer_name(cert.get())), 0);

    // Borrowed from the certificate, so it is not freed here and must not outlive cert.
    EVP_PKEY* key = X509_get0_pubkey(cert.get());
    ASSERT_TRUE(key);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 384);
    // Equal subject and issuer names alone do not prove self-signing; this checks the signature
    // with the certificate's own key.
    EXPECT_EQ(X509_verify(cert.get(), key), 1);
    EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_ecdsa_with_SHA384);

    // The private key held is the one the certificate names.
    const unsigned char* key_cursor = identity.private_key_der.bytes().data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> private_key(
        d2i_AutoPrivateKey(nullptr, &key_cursor, static_cast<long>(identity.private_key_der.bytes().size())),
        EVP_PKEY_free);
    ASSERT_TRUE(private_key);
    // EVP_PKEY_eq can also return negative values, which would count as true, so the result is
    // compared with 1.
    EXPECT_EQ(EVP_PKEY_eq(private_key.get(), key), 1);

    // A length of 0 makes OpenSSL measure the name itself.
    EXPECT_EQ(X509_check_host(cert.get(), "tervane.local", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(identity.fingerprint.size(), 64u);
    EXPECT_NE(create_nearby_tls_identity().value().fingerprint, identity.fingerprint);  // new at every start
}

class NearbyServiceStart : public testing::StoreTest {};

TEST_F(NearbyServiceStart, IdentityFailureDisablesTransferWithAWarning) {
    const auto failing = []() -> core::Result<NearbyTlsIdentity> {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, kCertificateFailure);
        error.detail = "no entropy";
        return core::unexpected(std::move(error));
    };
    const DeviceIdentity device{"id-1", "box", "linux"};
    auto listener = std::make_shared<NearbyListenerState>();
    // A failed identity still yields a service object: it keeps its device id and listener, and
    // node() hands out the creation error with its detail.
    const auto service = start_nearby_service({}, "id-1", device, listener, failing);

    EXPECT_FALSE(service->enabled());
    EXPECT_EQ(service->device_id(), "id-1");
    EXPECT_EQ(service->listener_state(), listener);
    auto node = service->node();
    ASSERT_FALSE(node);
    EXPECT_EQ(node.error().message,
              "Nearby Transfer is unavailable because its security certificate could not be created.");
    EXPECT_EQ(node.error().detail, "no entropy");

    const auto warnings = log_->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message,
              "Nearby Transfer TLS identity could not be created; nearby transfer is disabled for this run");
    EXPECT_EQ(warnings[0].target, "tervane_desktop_lib::nearby_service");
    EXPECT_NE(testing::field_value(warnings[0], "error").find("no entropy"), std::string::npos);

    // The same arguments with a working creator enable the service, so the failure above came from
    // the identity alone.
    const auto working = start_nearby_service({}, "id-1", device, listener, create_nearby_tls_identity);
    ASSERT_TRUE(working->enabled());
    EXPECT_EQ(working->node().value()->device, device);
    EXPECT_EQ(working->node().value()->transfer_port, 47824);
}

}  // namespace
}  // namespace tervane::desktop
