#pragma once
// SHA-256 digests and keyed digests written as lower-case hexadecimal, and the random texts the
// pairing uses, all from the system's cryptographic random source.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tervane::transfer {

inline constexpr std::size_t kDigestBytes = 32;
using Digest = std::array<std::uint8_t, kDigestBytes>;

// 64 lower-case hexadecimal characters.
std::string digest_hex(const Digest& digest);
std::string sha256_hex(std::span<const std::uint8_t> bytes);
std::string sha256_hex(std::string_view text);
// HMAC-SHA256 of the text under the key.
std::string hmac_sha256_hex(std::string_view key, std::string_view text);
// Equal length and equal bytes, in time that does not depend on where they differ.
bool constant_time_equal(std::string_view a, std::string_view b);

// `count` random bytes in hexadecimal.
std::string random_hex(std::size_t count);
// Six random decimal digits, drawn without modulo bias.
std::string random_six_digits();

// Incremental SHA-256 of a file as it is written.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void update(std::span<const std::uint8_t> bytes);
    std::string finish_hex();

private:
    void* context_;
};

}  // namespace tervane::transfer
