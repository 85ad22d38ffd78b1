/*
 * Makes a fresh TLS identity: a P-384 key, a self-signed certificate for it, and the certificate's
 * SHA-256 fingerprint. create_nearby_tls_identity drives the work, and the helpers fill in the
 * certificate step by step before it is signed and encoded as DER. A failing step ends the whole
 * attempt with one error whose detail names that step. The private key leaves in a SecretBytes,
 * which wipes its memory when it is destroyed or overwritten.
 */
#include "tervane/transfer/identity.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <memory>

#include "openssl_handles.hpp"
#include "tervane/transfer/digest.hpp"

namespace tervane::transfer {
namespace {

constexpr const char* kCurve = "P-384";
constexpr std::string_view kCommonName = "Tervane Nearby Transfer";
constexpr const char* kAlternativeNames = "DNS:tervane.local,DNS:localhost";
constexpr const char* kNotBefore = "19750101000000Z";
constexpr const char* kNotAfter = "40960101000000Z";
constexpr std::size_t kSerialBytes = 20;
// One prefix byte and two 66-byte coordinates make 133; the P-384 key made here needs only 1 + 2 *
// 48 = 97.
constexpr std::size_t kMaxPublicPoint = 133;  // uncompressed P-521, the largest curve point
// X.509 numbers its versions from zero, so 2 means version 3, which the alternative names
// extension requires.
constexpr long kVersion3 = 2;

template <auto Free>
using Deleter = OpensslDeleter<Free>;
using NamePtr = std::unique_ptr<X509_NAME, Deleter<X509_NAME_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using TimePtr = std::unique_ptr<ASN1_TIME, Deleter<ASN1_TIME_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;
using IntegerPtr = std::unique_ptr<ASN1_INTEGER, Deleter<ASN1_INTEGER_free>>;
using Pkcs8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, Deleter<PKCS8_PRIV_KEY_INFO_free>>;

// Call this directly after the failing step, since the detail is built from OpenSSL's error text
// at that moment.
core::Unexpected<core::TervaneError> generator_failure(std::string_view step) {
    auto error = core::new_tervane_error(core::ErrorCode::Internal, kCertificateFailure);
    error.detail = std::string(step) + ": " + openssl_error_text();
    return core::unexpected(std::move(error));
}

template <class T, class Encode>
core::Result<std::vector<std::uint8_t>> der_of(T* object, Encode encode, std::string_view step) {
    // With a null output the encoder only reports the length, which sizes the buffer for the
    // second call.
    const int length = encode(object, nullptr);
    if (length <= 0) return generator_failure(step);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
    // The encoder advances the pointer it is given past the bytes written, so it gets a copy and
    // the vector's own pointer stays put.
    unsigned char* cursor = out.data();
    if (encode(object, &cursor) != length) return generator_failure(step);
    return out;
}

// The serial is derived from the public key so it is unique per key without a counter; the top
// bit is cleared to keep the INTEGER positive.
core::Result<IntegerPtr> serial_for(EVP_PKEY* key) {
    std::array<unsigned char, kMaxPublicPoint> point{};
    std::size_t point_size = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &point_size) != 1)
        return generator_failure("public key");
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(point.data(), point_size, digest.data());
    // A DER INTEGER whose first bit is set needs a leading zero byte. With the mask, a digest
    // starting 0xff becomes 0x7f and the serial never takes more than its 20 bytes.
    digest[0] &= 0x7f;
    // Only the first 20 of the digest's 32 bytes go into the serial. A failed allocation passes on
    // as null and is caught by the one check below.
    BignumPtr number(BN_bin2bn(digest.data(), kSerialBytes, nullptr));
    IntegerPtr serial(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
    if (!serial) return generator_failure("serial number");
    return serial;
}

core::Result<void> set_validity(X509* cert) {
    TimePtr not_before(ASN1_TIME_new());
    TimePtr not_after(ASN1_TIME_new());
    // Both dates are given with four-digit years; OpenSSL stores 1975 as UTCTime and 4096 as
    // GeneralizedTime, as certificates require. The set1 calls copy the times, so the local
    // handles still free their own.
    if (!not_before || !not_after || ASN1_TIME_set_string_X509(not_before.get(), kNotBefore) != 1 ||
        ASN1_TIME_set_string_X509(not_after.get(), kNotAfter) != 1 ||
        X509_set1_notBefore(cert, not_before.get()) != 1 || X509_set1_notAfter(cert, not_after.get()) != 1)
        return generator_failure("validity");
    return {};
}

core::Result<void> set_names(X509* cert) {
    NamePtr name(X509_NAME_new());
    // Subject and issuer are the same name, as a self-signed certificate needs. X509 copies it, so
    // the local handle keeps ownership.
    if (!name ||
        X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(kCommonName.data()),
                                   static_cast<int>(kCommonName.size()), -1, 0) != 1 ||
        X509_set_subject_name(cert, name.get()) != 1 || X509_set_issuer_name(cert, name.get()) != 1)
        return generator_failure("name");
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    ExtensionPtr alternative(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, kAlternativeNames));
    if (!alternative || X509_add_ext(cert, alternative.get(), -1) != 1) return generator_failure("alternative names");
    return {};
}

core::Result<CertPtr> self_signed_certificate(EVP_PKEY* key) {
    CertPtr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), kVersion3) != 1) return generator_failure("certificate");
    TRY(auto serial, serial_for(key));
    if (X509_set_serialNumber(cert.get(), serial.get()) != 1) return generator_failure("serial number");
    TRY_VOID(set_validity(cert.get()));
    TRY_VOID(set_names(cert.get()));
    if (X509_set_pubkey(cert.get(), key) != 1) return generator_failure("public key");
    // Signing comes last because the signature covers all the fields set above; a later change
    // would invalidate it. X509_sign returns the signature's size, hence the test for zero or
    // less.
    if (X509_sign(cert.get(), key, EVP_sha384()) <= 0) return generator_failure("signature");
    return cert;
}

}  // namespace

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    // Without this check a self-assignment would wipe the very bytes it is meant to keep. The old
    // secret is wiped before the new one replaces it.
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

SecretBytes::~SecretBytes() { wipe(); }

void SecretBytes::wipe() {
    // OPENSSL_cleanse is not optimized away as a plain memset before a free could be. Clearing
    // comes after it, because clear sets the size to zero and the wipe needs the size.
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
}

core::Result<NearbyTlsIdentity> create_nearby_tls_identity() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", kCurve));
    if (!key) return generator_failure("key pair");
    TRY(auto cert, self_signed_certificate(key.get()));

    NearbyTlsIdentity identity;
    TRY(identity.certificate_der, der_of(cert.get(), i2d_X509, "certificate encoding"));
    // PKCS#8 wraps the key together with its algorithm, and it is not encrypted here.
    Pkcs8Ptr pkcs8(EVP_PKEY2PKCS8(key.get()));
    if (!pkcs8) return generator_failure("private key encoding");
    TRY(auto key_der, der_of(pkcs8.get(), i2d_PKCS8_PRIV_KEY_INFO, "private key encoding"));
    identity.private_key_der = SecretBytes(std::move(key_der));

    // The hash is taken over the DER bytes, so it must follow the certificate encoding.
    identity.fingerprint = sha256_hex(identity.certificate_der);
    return identity;
}

}  // namespace tervane::transfer
