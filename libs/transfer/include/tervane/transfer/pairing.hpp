#pragma once
// Pairing. The receiving device shows a code of six random digits, new at each start, after a
// correct proof and after kWrongProofsPerCode wrong ones. Its serverHello commits to the code
// (and to both certificates and its nonce) before the sender proves knowledge of it; accepting
// the offer reveals the commitment's random part, so a fake receiver that guessed the code offline
// from the proof is caught before any file is sent.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace tervane::transfer {

inline constexpr int kWrongProofsPerCode = 3;
// After each code spent on wrong proofs, no proof is taken for this long, doubled per spent code
// up to kMaxPairingBackOff; a correct proof clears it. Guessing the code stays slow.
inline constexpr std::chrono::milliseconds kPairingBackOff{1'000};
inline constexpr std::chrono::milliseconds kMaxPairingBackOff{60'000};
inline constexpr std::size_t kCommitRandomBytes = 32;

// The six-digit short form of a certificate fingerprint: the first 8 hexadecimal characters as
// a number, modulo one million. Offers carry the sender's so the receiving user can compare it.
std::string pairing_code_from_fingerprint(std::string_view fingerprint);

// A random version-4 UUID, "-", and the epoch milliseconds.
std::string new_session_nonce();

// sha256_hex("tervane-commit-1|R|code|fpC|fpS|nS").
std::string pairing_commitment(std::string_view reveal, std::string_view code, std::string_view client_fingerprint,
                               std::string_view server_fingerprint, std::string_view server_nonce);
// Hex HMAC-SHA256 under the code of "tervane-proof-1|fpC|fpS|nS|nC|commitment".
std::string pairing_proof(std::string_view code, std::string_view client_fingerprint,
                          std::string_view server_fingerprint, std::string_view server_nonce,
                          std::string_view client_nonce, std::string_view commitment);

// This device's current code. Connections take a ticket when they commit and hand it back
// with the proof; a proof made under a code that has changed since is wrong.
class PairingCode {
public:
    struct Ticket {
        std::string code;
        std::uint64_t generation = 0;
    };
    enum class Verdict { correct, wrong };

    using Now = std::function<std::chrono::steady_clock::time_point()>;
    explicit PairingCode(Now now = std::chrono::steady_clock::now);
    std::string current() const;
    Ticket ticket() const;
    // Compares in constant time; a correct proof and every kWrongProofsPerCode-th wrong one
    // make a new code. While backing off every proof is wrong.
    Verdict check(const Ticket& ticket, std::string_view expected_proof, std::string_view proof);

private:
    void renew_locked();
    Now now_;
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point refuse_until_{};
    int spent_codes_ = 0;
    std::string code_;
    std::uint64_t generation_ = 0;
    int wrong_ = 0;
};

}  // namespace tervane::transfer
