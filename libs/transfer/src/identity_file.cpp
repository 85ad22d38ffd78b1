// Keeping the identity in the data folder.

#include <fcntl.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "openssl_handles.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/transfer/digest.hpp"
#include "tervane/transfer/identity.hpp"

namespace tervane::transfer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogTarget = "tervane_transfer::identity";
constexpr mode_t kOwnerOnly = 0600;
constexpr std::size_t kP384Bits = 384;

core::Unexpected<core::TervaneError> file_failure(int errno_value, const fs::path& path) {
    return core::fail(core::error_from_errno(errno_value, path.string()));
}

// The file's bytes, read without following a link and only from a regular file of bounded size.
std::optional<std::string> read_identity_bytes(const fs::path& file) {
    // A symbolic link in the last path component makes the open fail. The checks below use the
    // descriptor rather than the path, so they describe the same file that is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    core::UniqueFd owned(fd);
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) > kMaxIdentityFileBytes)
        return std::nullopt;
    // A key others could read is narrowed to its owner before it is used again.
    if ((info.st_mode & 077) != 0) (void)::fchmod(fd, kOwnerOnly);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // A zero here means the file became shorter after fstat; a partial identity is dropped
        // rather than parsed.
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

template <class T, class Encode>
std::optional<std::vector<std::uint8_t>> der(T* object, Encode encode) {
    const int length = encode(object, nullptr);
    // Unlike der_of in the generator, a failure gives no error, since the caller treats a file it
    // cannot use as a reason to make a new identity.
    if (length <= 0) return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
    unsigned char* cursor = out.data();
    if (encode(object, &cursor) != length) return std::nullopt;
    return out;
}

// The bit count alone would not do, as other key types can have 384 bits too.
bool is_p384(EVP_PKEY* key) { return EVP_PKEY_is_a(key, "EC") == 1 && EVP_PKEY_get_bits(key) == kP384Bits; }

// A P-384 key and the certificate of that key, or nothing.
std::optional<NearbyTlsIdentity> parse_identity(const std::string& pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return std::nullopt;
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // The key must come first, in the order identity_pem writes. The key reader skips other PEM
    // blocks, so in a file with the certificate first it would pass over it and leave none to read
    // here.
    CertPtr cert(key ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A failed PEM read is an expected outcome, and its queued errors must not turn up in a later
    // error text.
    ERR_clear_error();
    // The last test compares the certificate's public key with the private key, so a mismatched
    // pair is refused even when both parse.
    if (!key || !cert || !is_p384(key.get()) || X509_check_private_key(cert.get(), key.get()) != 1) return std::nullopt;
    auto cert_der = der(cert.get(), i2d_X509);
    // This yields the EC key's own encoding, whereas a freshly made identity holds PKCS#8, so code
    // that reads private_key_der meets both forms.
    auto key_der = der(key.get(), i2d_PrivateKey);
    if (!cert_der || !key_der) return std::nullopt;
    NearbyTlsIdentity identity;
    identity.certificate_der = std::move(*cert_der);
    identity.private_key_der = SecretBytes(std::move(*key_der));
    identity.fingerprint = sha256_hex(identity.certificate_der);
    return identity;
}

core::Result<std::string> identity_pem(const NearbyTlsIdentity& identity) {
    const auto& key_bytes = identity.private_key_der.bytes();
    const unsigned char* key_cursor = key_bytes.data();
    // The key's form is detected from its bytes, which lets this accept either encoding. The
    // decoder moves the cursor, not the identity's own buffer.
    KeyPtr key(d2i_AutoPrivateKey(nullptr, &key_cursor, static_cast<long>(key_bytes.size())));
    const unsigned char* cert_cursor = identity.certificate_der.data();
    CertPtr cert(d2i_X509(nullptr, &cert_cursor, static_cast<long>(identity.certificate_der.size())));
    // Secure memory, so the key's text is wiped when the buffer goes.
    BioPtr bio(BIO_new(BIO_s_secmem()));
    if (!key || !cert || !bio ||
        PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(bio.get(), cert.get()) != 1)
        return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, kCertificateFailure),
                                          "identity file: " + openssl_error_text()));
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // This copy lies outside the secure buffer, so the caller has to wipe it.
    return std::string(data, static_cast<std::size_t>(size));
}

// Written under a temporary name made with O_EXCL and mode 0600, then moved into place without
// replacing a file another start stored meanwhile. False when the name was taken.
core::Result<bool> store_identity(const fs::path& file, const std::string& pem) {
    // The temporary file sits in the same folder because a rename cannot cross file systems. For a
    // name such as id.pem it would be ".id.pem." followed by a fresh UUID.
    const fs::path temporary = file.parent_path() / ("." + file.filename().string() + "." + core::new_uuid_v4());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) return file_failure(errno, temporary);
    {
        core::UniqueFd owned(fd);
        // The data is synced before the rename, so the final name is not given to a file whose
        // content is still unwritten.
        if (!core::write_all(fd, pem) || ::fsync(fd) != 0 || !owned.close()) {
            // Saved first, because unlink may change errno.
            const int failed = errno;
            ::unlink(temporary.c_str());
            return file_failure(failed, temporary);
        }
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
        const int failed = errno;
        ::unlink(temporary.c_str());
        // Losing the race is not an error: the caller goes round again and reads the file that
        // won.
        if (failed == EEXIST) return false;
        return file_failure(failed, file);
    }
    return true;
}

void set_aside(const fs::path& file) {
    const fs::path aside = file.parent_path() / (file.filename().string() + ".unreadable-" + core::new_uuid_v4());
    std::error_code ignored;
    // The file is renamed, not deleted, and the UUID keeps earlier ones from being overwritten. If
    // the rename fails, store_identity still does not replace the file.
    fs::rename(file, aside, ignored);
    core::log_warn(kLogTarget, kIdentitySetAsideWarning, {core::log_path("setAside", aside.string())});
}

}  // namespace

core::Result<NearbyTlsIdentity> load_or_create_identity(const fs::path& data_dir) {
    const fs::path file = data_dir / kIdentityFileName;
    // Twice at most: a second start may store its identity between our look and our store.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::error_code exists_error;
        // The link itself is examined, so a dangling link counts as present and is set aside;
        // otherwise it would block the final rename in both rounds.
        if (fs::symlink_status(file, exists_error).type() != fs::file_type::not_found) {
            if (auto bytes = read_identity_bytes(file)) {
                auto identity = parse_identity(*bytes);
                // Wiped whether or not parsing succeeded, and before the return below.
                OPENSSL_cleanse(bytes->data(), bytes->size());
                if (identity) return std::move(*identity);
            }
            set_aside(file);
        }
        TRY(auto identity, create_nearby_tls_identity());
        TRY(std::string pem, identity_pem(identity));
        std::error_code ignored;
        // An error is ignored here because opening the temporary file in a missing folder fails
        // and reports it.
        fs::create_directories(data_dir, ignored);
        auto stored = store_identity(file, pem);
        OPENSSL_cleanse(pem.data(), pem.size());
        if (!stored) return core::fail(std::move(stored).error());
        // If another start stored its file first, this round's new identity is dropped and the
        // second round loads the stored one, so both starts end up with the same certificate.
        if (*stored) return identity;
    }
    return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, kCertificateFailure),
                                      "identity file kept changing"));
}

}  // namespace tervane::transfer
