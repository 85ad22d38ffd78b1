/*
 * Wraps OpenSSL for hashes, keyed hashes, comparison and random secrets, and gives hashes out as
 * lower-case hex text. The one-shot functions take the whole input at once; Sha256Stream takes it
 * in pieces through update, in order, followed by a single finish_hex. Failing random bytes or a
 * stream that can't be set up throw instead of returning a result.
 */
#include "tervane/transfer/digest.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace tervane::transfer {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::uint32_t kSixDigits = 1'000'000;

std::string hex_of(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out += kHexDigits[bytes[i] >> 4];
        out += kHexDigits[bytes[i] & 0x0f];
    }
    return out;
}

void fill_random(std::uint8_t* bytes, std::size_t size) {
    // Without random bytes no secret can be made: that is not a state to go on from.
    if (RAND_bytes(bytes, static_cast<int>(size)) != 1) throw std::runtime_error("no cryptographic random bytes");
}

}  // namespace

std::string digest_hex(const Digest& digest) { return hex_of(digest.data(), digest.size()); }

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest_hex(digest);
}

std::string sha256_hex(std::string_view text) {
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string hmac_sha256_hex(std::string_view key, std::string_view text) {
    Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest.data(), &length);
    return digest_hex(digest);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // The sizes are compared first, so a difference in length shows at once. Only the content is
    // compared in a time that does not depend on where it differs.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string random_hex(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    fill_random(bytes.data(), bytes.size());
    std::string out = hex_of(bytes.data(), bytes.size());
    // Wipes the raw bytes before their memory is released. The returned hex text holds the same
    // secret and is the caller's to protect.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return out;
}

std::string random_six_digits() {
    // The largest multiple of a million below 2^32: draws above it are thrown away.
    constexpr std::uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kSixDigits);
    std::uint32_t value = 0;
    // Reducing all 32-bit values would make codes below 967,296 slightly more likely. Only draws
    // below 4,294,000,000 are kept, so each code has equally many draws behind it.
    do {
        fill_random(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
    } while (value >= kLimit);
    std::string code = std::to_string(value % kSixDigits);
    // Puts the leading zeros back: a draw of 3,000,042 leaves 42, which becomes "000042".
    return std::string(6 - code.size(), '0') + code;
}

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 unavailable");
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha256Stream::update(std::span<const std::uint8_t> bytes) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size());
}

std::string Sha256Stream::finish_hex() {
    Digest digest{};
    unsigned int length = 0;
    // Closes the hash. The context is not set up again here, so the stream takes no further update
    // or finish afterwards.
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest.data(), &length);
    return digest_hex(digest);
}

}  // namespace tervane::transfer
