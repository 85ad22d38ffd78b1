/*
 * Derives pairing codes, commitments and proofs, and keeps the current six-digit code with its
 * limit on wrong attempts. A caller takes a ticket, computes the expected proof from the ticket's
 * code, and passes both to check() with the proof it received. A generation number ties the ticket
 * to its code, so a code replaced in between is noticed.
 */
#include "tervane/transfer/pairing.hpp"

#include <algorithm>
#include <chrono>

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/transfer/digest.hpp"

namespace tervane::transfer {
namespace {

constexpr std::size_t kCodePrefixChars = 8;
constexpr std::uint64_t kCodeModulus = 1'000'000;

// Gives 0 for empty text, for any character that is not a hex digit and for a value above 32 bits.
// One leading plus is skipped, so "+1f" gives 31.
std::uint32_t hex_prefix_value(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

std::int64_t epoch_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : ms;
}

// Empty parts after the first keep their separator, so "a", "" and "b" give "a||b" and later
// fields do not shift.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const auto part : parts) {
        if (!out.empty()) out += '|';
        out += part;
    }
    return out;
}

}  // namespace

// Same fingerprint, same code: "ffffffff" is 4294967295, whose remainder is 967295, and "0000ffff"
// is 65535, padded to "065535".
std::string pairing_code_from_fingerprint(std::string_view fingerprint) {
    const std::string_view trimmed = core::trim_blanks(fingerprint);
    std::string_view taken = trimmed;
    // Cuts after eight bytes only where a new UTF-8 character starts; otherwise the whole text
    // goes on.
    const bool starts_char = trimmed.size() > kCodePrefixChars &&
                             (static_cast<unsigned char>(trimmed[kCodePrefixChars]) & 0xC0) != 0x80;
    if (starts_char) taken = trimmed.substr(0, kCodePrefixChars);
    std::string code = std::to_string(hex_prefix_value(taken) % kCodeModulus);
    return std::string(6 - code.size(), '0') + code;
}

std::string new_session_nonce() { return core::new_uuid_v4() + "-" + std::to_string(epoch_ms()); }

// Both devices must join the same fields in the same order, or their hashes differ.
std::string pairing_commitment(std::string_view reveal, std::string_view code, std::string_view client_fingerprint,
                               std::string_view server_fingerprint, std::string_view server_nonce) {
    return sha256_hex(joined({"tervane-commit-1", reveal, code, client_fingerprint, server_fingerprint, server_nonce}));
}

// The code is the HMAC key and does not appear in the message.
std::string pairing_proof(std::string_view code, std::string_view client_fingerprint,
                          std::string_view server_fingerprint, std::string_view server_nonce,
                          std::string_view client_nonce, std::string_view commitment) {
    return hmac_sha256_hex(code, joined({"tervane-proof-1", client_fingerprint, server_fingerprint, server_nonce,
                                         client_nonce, commitment}));
}

PairingCode::PairingCode(Now now) : now_(std::move(now)), code_(random_six_digits()) {}

std::string PairingCode::current() const {
    std::scoped_lock lock(mutex_);
    return code_;
}

// Reads the code and its generation under one lock, so they belong together.
PairingCode::Ticket PairingCode::ticket() const {
    std::scoped_lock lock(mutex_);
    return {code_, generation_};
}

PairingCode::Verdict PairingCode::check(const Ticket& ticket, std::string_view expected_proof, std::string_view proof) {
    std::scoped_lock lock(mutex_);
    const bool current = ticket.generation == generation_;
    // During the back-off even a correct proof is refused, and a wrong one is not counted.
    if (now_() < refuse_until_) return Verdict::wrong;
    if (current && constant_time_equal(expected_proof, proof)) {
        // A correct proof uses up the code, so it cannot pair twice.
        renew_locked();
        spent_codes_ = 0;
        return Verdict::correct;
    }
    // A proof under a code already replaced says nothing about the current one.
    if (current && ++wrong_ >= kWrongProofsPerCode) {
        renew_locked();
        // The first used-up code waits kPairingBackOff, the second twice that, the fourth 8 times,
        // and from the seventh on 64 times, within the maximum. A correct proof starts the count
        // again.
        const int doublings = std::min(spent_codes_++, 6);
        refuse_until_ = now_() + std::min(kPairingBackOff * (1 << doublings), kMaxPairingBackOff);
    }
    return Verdict::wrong;
}

// The caller must hold mutex_. The new generation makes earlier tickets stale even if the same
// digits come up again.
void PairingCode::renew_locked() {
    code_ = random_six_digits();
    ++generation_;
    wrong_ = 0;
}

}  // namespace tervane::transfer
