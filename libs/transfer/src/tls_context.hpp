#pragma once
// The TLS configurations built from this device's identity. Both sides show their certificate
// and accept any well-formed one from the peer: what ties a connection to a device is the
// pairing proof over both certificates' fingerprints, and for an allowed device its pin.

#include <memory>
#include <optional>
#include <string>

#include "connection.hpp"
#include "tervane/transfer/identity.hpp"

namespace tervane::transfer {

// The receiving side: a client certificate is mandatory.
core::Result<std::shared_ptr<asio::ssl::context>> server_tls_context(const NearbyTlsIdentity& identity);
// The sending side, showing its own certificate as client certificate.
core::Result<std::shared_ptr<asio::ssl::context>> client_tls_context(const NearbyTlsIdentity& identity);
// sha256_hex of the certificate the peer presented, when it presented one.
std::optional<std::string> peer_fingerprint(TlsStream& stream);

}  // namespace tervane::transfer
