#pragma once
// This device's TLS identity: an ECDSA P-384 key pair and a self-signed certificate, kept in the
// data folder as nearby-identity.pem (the PKCS#8 key, then the certificate; mode 0600, made with
// O_EXCL) so that a pinned device stays recognisable across starts. A file that cannot be read
// as one is set aside under a new name with a warning and a new identity takes its place.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::transfer {

inline constexpr std::string_view kCertificateFailure = "Could not create Nearby Transfer certificate.";
inline constexpr std::string_view kIdentityFileName = "nearby-identity.pem";
inline constexpr std::string_view kIdentitySetAsideWarning =
    "Nearby Transfer identity file could not be read; it was set aside and a new identity made";
inline constexpr std::size_t kMaxIdentityFileBytes = 64 * 1024;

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

// A new key pair and certificate, in memory.
core::Result<NearbyTlsIdentity> create_nearby_tls_identity();

// The identity kept in `data_dir`, made and stored there first when there is none.
core::Result<NearbyTlsIdentity> load_or_create_identity(const std::filesystem::path& data_dir);

// Makes the identity; tests hand in one that fails.
using TlsIdentityFactory = std::function<core::Result<NearbyTlsIdentity>()>;

}  // namespace tervane::transfer
