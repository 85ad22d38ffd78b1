#pragma once
// The TLS identity of this run: a new ECDSA P-384 key pair and a self-signed certificate, made
// at every start and kept in memory only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kCertificateFailure = "Could not create Nearby Transfer certificate.";

// Bytes wiped from memory when released.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    SecretBytes(SecretBytes&& other) noexcept = default;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void wipe();
    std::vector<std::uint8_t> bytes_;
};

struct NearbyTlsIdentity {
    std::vector<std::uint8_t> certificate_der;
    SecretBytes private_key_der;  // PKCS#8
    std::string fingerprint;      // SHA-256 of the certificate, 64 lower-case hex digits
};

core::Result<NearbyTlsIdentity> create_nearby_tls_identity();

// Makes the identity; tests hand in one that fails.
using TlsIdentityFactory = std::function<core::Result<NearbyTlsIdentity>()>;

}  // namespace tervane::desktop
