/*
 * Builds the OpenSSL contexts for both ends of a connection from one certificate and key, and
 * hashes the certificate a peer has shown. The server and client functions share build and differ
 * in the TLS method, the failure text and whether a peer without a certificate is refused.
 */
#include "tls_context.hpp"

#include "openssl_handles.hpp"
#include "tervane/transfer/digest.hpp"

namespace tervane::transfer {
namespace {

core::Result<std::shared_ptr<asio::ssl::context>> build(const NearbyTlsIdentity& identity,
                                                        asio::ssl::context::method method, std::string_view failure,
                                                        bool require_peer) {
    const auto failed = [&](const std::string& detail) {
        return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, failure), detail));
    };
    // Asio reports failure by throwing and the native OpenSSL calls by return value; both end up
    // as the same Internal error with the caller's failure text.
    try {
        auto context = std::make_shared<asio::ssl::context>(method);
        SSL_CTX* native = context->native_handle();
        SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
        const auto& key = identity.private_key_der.bytes();
        // The certificate and key are loaded first because the last call compares the two.
        // EVP_PKEY_EC means a key of another type fails to load.
        if (SSL_CTX_use_certificate_ASN1(native, static_cast<int>(identity.certificate_der.size()),
                                         identity.certificate_der.data()) != 1 ||
            SSL_CTX_use_PrivateKey_ASN1(EVP_PKEY_EC, native, key.data(), static_cast<long>(key.size())) != 1 ||
            SSL_CTX_check_private_key(native) != 1)
            return failed(openssl_error_text());
        // No authority to check against: the handshake still proves the peer holds the key of the
        // certificate it shows, and the pairing binds that certificate.
        context->set_verify_mode(asio::ssl::verify_peer |
                                 (require_peer ? asio::ssl::verify_fail_if_no_peer_cert : asio::ssl::verify_none));
        // Replaces OpenSSL's own verdict on the chain, which would otherwise end the handshake for
        // a certificate without a known issuer.
        context->set_verify_callback([](bool, asio::ssl::verify_context&) { return true; });
        return context;
    } catch (const std::exception& error) {
        return failed(error.what());
    }
}

}  // namespace

core::Result<std::shared_ptr<asio::ssl::context>> server_tls_context(const NearbyTlsIdentity& identity) {
    return build(identity, asio::ssl::context::tls_server, "Nearby Transfer TLS server setup failed.", true);
}

core::Result<std::shared_ptr<asio::ssl::context>> client_tls_context(const NearbyTlsIdentity& identity) {
    return build(identity, asio::ssl::context::tls_client, "Nearby Transfer TLS client setup failed.", false);
}

// Gives nullopt both when the peer showed no certificate and when encoding it fails.
std::optional<std::string> peer_fingerprint(TlsStream& stream) {
    CertPtr cert(SSL_get1_peer_certificate(stream.native_handle()));
    if (!cert) return std::nullopt;
    // With a null target, i2d_X509 only measures. The second call writes and moves the pointer it
    // is given past the end, hence the separate cursor.
    const int length = i2d_X509(cert.get(), nullptr);
    if (length <= 0) return std::nullopt;
    std::vector<std::uint8_t> der(static_cast<std::size_t>(length));
    unsigned char* cursor = der.data();
    if (i2d_X509(cert.get(), &cursor) != length) return std::nullopt;
    return sha256_hex(der);
}

}  // namespace tervane::transfer
