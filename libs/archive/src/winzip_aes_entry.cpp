// ZIP entries under WinZip AES, read by hand: libzip checks the CRC of every AE-2 entry of 20
// bytes or more, but AE-2 stores no CRC (7-Zip writes 0 there), so it refuses every such entry.
// The key comes from PBKDF2-HMAC-SHA1, the data is AES in WinZip's little-endian counter mode,
// and its HMAC-SHA1 code (and for AE-1 the CRC-32) is checked at its end.
#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "extraction_guards.hpp"
#include "tervane/archive/zip_directory.hpp"
#include "tervane/core/regular_file.hpp"
#include "winzip_aes_entry.hpp"

namespace tervane::archive {
namespace {

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kAesExtraId = 0x9901;
constexpr std::size_t kVerifierSize = 2;
constexpr std::size_t kAuthCodeSize = 10;
// Fixed by the WinZip format: another count would derive other keys and reject every password.
constexpr int kKeyIterations = 1000;
constexpr std::size_t kAesBlock = 16;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;

// Builds the value byte by byte, so neither alignment nor host byte order matters: 01 99 gives
// 0x9901. The caller ensures that two bytes are there.
std::uint16_t u16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// Returns exactly size bytes or an error, looping over short reads. pread leaves the descriptor's
// own position alone, so headers, data and the trailing code can be read in any order.
core::Result<std::string> read_at(int fd, std::uint64_t offset, std::size_t size,
                                  const std::filesystem::path& archive) {
    std::string out(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return core::fail(core::error_from_errno(errno, archive.native()));
        // End of file before size bytes: the offsets or lengths in the archive point past its end.
        if (n == 0)
            return core::fail(
                map_zip_error({ZipError::Kind::invalid, "entry data lies outside the file", {}}, archive));
        got += static_cast<std::size_t>(n);
    }
    return out;
}

core::TervaneError damaged(const std::filesystem::path& archive, std::string text) {
    return map_zip_error({ZipError::Kind::invalid, std::move(text), {}}, archive);
}

// Filled by read_layout() from the local header and consumed by AesSource::open().
struct AesLayout {
    std::uint64_t data_at = 0;  // the salt
    std::uint16_t version = 0;  // AE-1 or AE-2
    std::uint16_t method = 0;   // the real compression method
    std::size_t key_size = 0;
};

// Finds the AES record among the extra fields of the local header. The name and extra lengths must
// come from this header, as those in the central directory may differ and would misplace the data.
core::Result<AesLayout> read_layout(int fd, std::uint64_t offset, const std::filesystem::path& archive) {
    TRY(const std::string header, read_at(fd, offset, kLocalHeaderSize, archive));
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    if (std::memcmp(h, "PK\x03\x04", 4) != 0) return core::fail(damaged(archive, "bad local header"));
    const std::uint16_t name_size = u16(h + 26);
    const std::uint16_t extra_size = u16(h + 28);
    TRY(const std::string extra, read_at(fd, offset + kLocalHeaderSize + name_size, extra_size, archive));
    const auto* e = reinterpret_cast<const unsigned char*>(extra.data());
    // Each record is a two-byte id, a two-byte size and a body. Fewer than four bytes at the end
    // can't hold another record and stop the walk.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = u16(e + at);
        const std::uint16_t size = u16(e + at + 2);
        // The body needs seven bytes: version (2), vendor (2), strength (1) and method (2). The
        // last test keeps those reads inside the buffer.
        if (id == kAesExtraId && size >= 7 && at + 4 + size <= extra.size()) {
            AesLayout layout;
            // The packed data follows the name and the whole extra field, not this record. A
            // header at 1000 with a 5-byte name and 11 extra bytes puts it at 1000 + 30 + 5 + 11 =
            // 1046.
            layout.data_at = offset + kLocalHeaderSize + name_size + extra_size;
            layout.version = u16(e + at + 4);
            const unsigned strength = e[at + 8];
            layout.method = u16(e + at + 9);
            if (strength < 1 || strength > 3) return core::fail(damaged(archive, "bad AES strength"));
            // Strength 1, 2 or 3 gives a key of 16, 24 or 32 bytes.
            layout.key_size = 8 + 8 * strength;
            return layout;
        }
        // Moves on by at least four bytes, so the walk ends even on records of size 0. An
        // oversized record carries it past the end, and the AES record is reported missing.
        at += 4 + size;
    }
    return core::fail(damaged(archive, "the AES record is missing"));
}

// The decrypted stream of the entry's packed data, authenticated at its end.
class AesSource final : public ByteSource {
public:
    // Takes over the descriptor. open() must succeed before the first read().
    AesSource(core::UniqueFd fd, std::filesystem::path archive) : fd_(std::move(fd)), archive_(std::move(archive)) {}

    // The packed data is salt, verifier, ciphertext and authentication code, in that order. This
    // reads the first two, derives the keys, rejects a wrong password early and leaves at_ and
    // left_ spanning just the ciphertext.
    core::Result<void> open(const AesLayout& layout, std::uint64_t packed, const std::string& password) {
        const std::size_t salt_size = layout.key_size / 2;
        // Keeps the subtraction for left_ from wrapping. With a 32-byte key the minimum is 16 + 2
        // + 10 = 28 bytes, which leaves no ciphertext but still a code to check.
        if (packed < salt_size + kVerifierSize + kAuthCodeSize) return core::fail(damaged(archive_, "entry too short"));
        TRY(const std::string salt, read_at(fd_.get(), layout.data_at, salt_size + kVerifierSize, archive_));
        // One derivation yields the cipher key, the HMAC key and the verifier, back to back: 32 +
        // 32 + 2 = 66 bytes for AES-256.
        std::vector<unsigned char> keys(2 * layout.key_size + kVerifierSize);
        if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt_size),
                                   kKeyIterations, static_cast<int>(keys.size()), keys.data()) != 1)
            return core::fail(core::ErrorCode::Internal, "The AES key could not be derived.");
        // Two bytes let about one wrong password in 65536 through; the authentication code then
        // fails at the end of the data.
        if (std::memcmp(keys.data() + 2 * layout.key_size, salt.data() + salt_size, kVerifierSize) != 0)
            return core::fail(wrong_password_error());
        // ECB serves as the bare block function that encrypts the counter. OpenSSL's own CTR mode
        // counts big-endian and would give a different keystream from the second block on.
        const EVP_CIPHER* cipher = layout.key_size == 16   ? EVP_aes_128_ecb()
                                   : layout.key_size == 24 ? EVP_aes_192_ecb()
                                                           : EVP_aes_256_ecb();
        if (!cipher_ || EVP_EncryptInit_ex(cipher_.get(), cipher, nullptr, keys.data(), nullptr) != 1)
            return core::fail(core::ErrorCode::Internal, "AES could not be set up.");
        EVP_CIPHER_CTX_set_padding(cipher_.get(), 0);
        // An array and not a literal, since OpenSSL takes a non-const pointer. It must live until
        // EVP_MAC_init has read the parameters.
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        if (!mac_ || EVP_MAC_init(mac_.get(), keys.data() + layout.key_size, layout.key_size, params) != 1)
            return core::fail(core::ErrorCode::Internal, "The AES authentication could not be set up.");
        at_ = layout.data_at + salt_size + kVerifierSize;
        // For example, 1000 packed bytes under AES-256 leave 1000 - 16 - 2 - 10 = 972 bytes of
        // ciphertext.
        left_ = packed - salt_size - kVerifierSize - kAuthCodeSize;
        return {};
    }

    // The end of the data is reported as 0 only once the code has matched, so a caller must read
    // until 0 to have the entry authenticated. Ask for at least one byte: a size of 0 returns 0
    // before the end as well.
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        if (left_ == 0) {
            // The MAC is finalized once; reads after that just repeat the 0.
            if (!authenticated_) TRY_VOID(authenticate());
            return std::size_t{0};
        }
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
        TRY(const std::string data, read_at(fd_.get(), at_, want, archive_));
        at_ += want;
        left_ -= want;
        // The code covers the ciphertext, so the MAC takes the bytes before they are decrypted.
        EVP_MAC_update(mac_.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            // The position in the keystream carries over between calls. A first read of 20 bytes
            // uses one block and 4 bytes of the second, and the next read goes on at byte 4.
            if (used_ == kAesBlock) next_keystream();
            into[i] = static_cast<char>(data[i] ^ static_cast<char>(keystream_[used_++]));
        }
        return data.size();
    }

private:
    // WinZip's counter: a little-endian number starting at 1.
    void next_keystream() {
        // Adds one with carry from the lowest byte: ff 00 becomes 00 01. It runs before the
        // encryption, so the zeroed counter is 1 for the first block.
        for (auto& byte : counter_)
            if (++byte != 0) break;
        int written = 0;
        EVP_EncryptUpdate(cipher_.get(), keystream_.data(), &written, counter_.data(), kAesBlock);
        used_ = 0;
    }

    core::Result<void> authenticate() {
        // With left_ at 0, at_ has reached the code that follows the ciphertext.
        TRY(const std::string code, read_at(fd_.get(), at_, kAuthCodeSize, archive_));
        std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
        std::size_t mac_size = 0;
        EVP_MAC_final(mac_.get(), mac.data(), &mac_size, mac.size());
        // HMAC-SHA1 gives 20 bytes, of which the entry stores the first 10.
        if (mac_size < kAuthCodeSize || std::memcmp(mac.data(), code.data(), kAuthCodeSize) != 0)
            return core::fail(damaged(archive_, "the AES authentication code does not match"));
        authenticated_ = true;
        return {};
    }

    core::UniqueFd fd_;
    std::filesystem::path archive_;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher_{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
    // Must stay above mac_, whose initializer uses it: members are built in declaration order.
    // Should a fetch or an allocation fail, open() finds the null context and reports it.
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac_type_{EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free};
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac_{
        mac_type_ ? EVP_MAC_CTX_new(mac_type_.get()) : nullptr, EVP_MAC_CTX_free};
    std::array<unsigned char, kAesBlock> counter_{};
    std::array<unsigned char, kAesBlock> keystream_{};
    // Starts as if a block were used up, so the first byte read makes the first keystream block.
    std::size_t used_ = kAesBlock;
    std::uint64_t at_ = 0;
    std::uint64_t left_ = 0;
    bool authenticated_ = false;
};

// Raw deflate data inflated as it is read.
class InflateSource final : public ByteSource {
public:
    explicit InflateSource(ByteSource& inner) : inner_(inner), input_(kCopyChunkSize) {
        // Negative window bits select raw deflate with no zlib header or checksum, which is how
        // ZIP stores it; 15 allows the full 32 KiB window.
        ready_ = inflateInit2(&stream_, -15) == Z_OK;
    }
    // zlib's state points back to its z_stream, and a copy would also end the same state twice.
    InflateSource(const InflateSource&) = delete;
    InflateSource& operator=(const InflateSource&) = delete;
    ~InflateSource() override {
        if (ready_) inflateEnd(&stream_);
    }
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        if (!ready_) return core::fail(core::ErrorCode::Internal, "The deflate decoder could not be created.");
        stream_.next_out = reinterpret_cast<Bytef*>(into);
        stream_.avail_out = static_cast<uInt>(size);
        // Goes round until there is some output or the stream has ended, because a 0 returned
        // early would look like the end of the data. Input left over from one call stays in input_
        // for the next.
        while (stream_.avail_out == size && !ended_) {
            if (stream_.avail_in == 0) {
                TRY(const std::size_t got, inner_.read(reinterpret_cast<char*>(input_.data()), input_.size()));
                // The inner source has ended, but deflate has not seen its final block.
                if (got == 0) return core::fail(invalid("unexpected end of the deflate stream"));
                stream_.next_in = input_.data();
                stream_.avail_in = static_cast<uInt>(got);
            }
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                ended_ = true;
                // The authentication code is checked once the whole packed stream is read.
                char rest[kAesBlock];
                // Deflate can end before the inner source has returned its 0, and AesSource checks
                // the code only on that read. Any byte still unread, here or in input_, makes the
                // entry invalid.
                TRY(const std::size_t more, inner_.read(rest, sizeof rest));
                if (more != 0 || stream_.avail_in != 0) return core::fail(invalid("data after the deflate stream"));
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                return core::fail(invalid(stream_.msg ? stream_.msg : "the deflate stream could not be decoded"));
            }
        }
        return size - stream_.avail_out;
    }

private:
    static core::TervaneError invalid(std::string_view text) {
        return core::error_from_io(core::io_error_custom(core::IoCategory::invalid_data, text));
    }
    ByteSource& inner_;
    std::vector<Bytef> input_;
    z_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
};

// AE-1 keeps the CRC of the plain data: checked at its end.
class CrcCheck final : public ByteSource {
public:
    // Without an expected value the data passes through unchecked.
    CrcCheck(ByteSource& inner, std::optional<std::uint32_t> expected) : inner_(inner), expected_(expected) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        TRY(const std::size_t got, inner_.read(into, size));
        // Compared at the end of the data, when crc_ covers all of it. An empty entry compares the
        // initial 0, which is the CRC-32 of no bytes.
        if (got == 0 && expected_ && crc_ != *expected_)
            return core::fail(core::error_from_io(core::io_error_custom(core::IoCategory::invalid_data, "CRC error")));
        crc_ = static_cast<std::uint32_t>(crc32(crc_, reinterpret_cast<const Bytef*>(into), static_cast<uInt>(got)));
        return got;
    }

private:
    ByteSource& inner_;
    std::optional<std::uint32_t> expected_;
    std::uint32_t crc_ = 0;
};

}  // namespace

// Builds a chain in which each source pulls from the one before: decryption, inflation if the
// entry is deflated, CRC check, size guard, then the copy to the sink. The links hold references,
// so all of them stay local to this call and are declared in that order.
core::Result<std::uint64_t> extract_winzip_aes_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                     const WinZipAesEntry& entry, const std::string& password,
                                                     const ExtractRequest& request) {
    if (!row.header_offset) return core::fail(damaged(index.archive_path, "the entry has no local header"));
    TRY(auto fd, core::open_regular_file(index.archive_path, O_RDONLY));
    // Read before the descriptor moves into AesSource, which owns it from then on.
    TRY(const AesLayout layout, read_layout(fd.get(), *row.header_offset, index.archive_path));
    if (layout.method != kMethodStored && layout.method != kMethodDeflate)
        return core::fail(
            map_zip_error({ZipError::Kind::unsupported, "compression method " + std::to_string(layout.method), {}},
                          index.archive_path));
    AesSource decrypted(std::move(fd), index.archive_path);
    // The packed size counts the salt, verifier and code as well as the ciphertext; open() takes
    // them off.
    TRY_VOID(decrypted.open(layout, entry.packed_size, password));
    InflateSource inflated(decrypted);
    // A stored entry bypasses the inflater, which is built either way but then never read.
    ByteSource& plain = layout.method == kMethodDeflate ? static_cast<ByteSource&>(inflated) : decrypted;
    // AE-2 has no CRC: its authentication code alone vouches for the data.
    CrcCheck checked(plain, layout.version == 1 ? entry.crc : std::nullopt);
    DeclaredSizeGuard guarded(checked, row.size);
    // Data reaches the sink before the code and the CRC are checked at the end, so what was
    // written counts only if this call succeeds.
    return copy_with_progress(guarded, request.sink, request.progress, request.check);
}

}  // namespace tervane::archive
