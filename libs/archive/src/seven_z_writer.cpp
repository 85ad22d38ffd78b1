// 7z archives written by hand (no Debian library writes them as asked): one folder per file,
// LZMA2 at the level's preset (or COPY), AES-256 + SHA-256 with a password (a fresh IV for every
// folder, so equal files never show equal leading blocks), and the header LZMA-compressed and,
// with a password, encrypted as well, so that names cannot be listed without it.
#include <fcntl.h>
#include <lzma.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

#include "compress_job.hpp"
#include "tervane/archive/archive_creation.hpp"
#include "tervane/archive/zip_time.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::archive {
namespace {

// The length is given because the bytes contain a NUL: built from the bare literal, the view would
// stop there and lose its last two bytes.
constexpr std::string_view kSignature{"7z\xBC\xAF\x27\x1C\x00\x04", 8};
// Eight signature bytes, a 4-byte CRC, then the 20 bytes that CRC covers (offset, size and CRC of
// the end header). Positions stored in the archive count from the end of these 32 bytes, not from
// the start of the file.
constexpr std::size_t kSignatureHeaderSize = 32;
// Each source is read in chunks of this size, the job checked before each.
constexpr std::size_t kSevenZReadSize = 4096;
constexpr std::size_t kOutputBuffer = 64 * 1024;
// 7-Zip's own key-derivation rounds: 2^19.
constexpr unsigned kKeyCyclesPower = 19;
// The salt and IV sizes share one properties byte as size minus one, four bits each, so 16 is the
// largest value either constant can take.
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kIvSize = 16;
constexpr std::uint32_t kArchiveAttribute = 0x20;
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
constexpr std::uint32_t kDirectoryAttribute = 0x10;

// As with the signature, the explicit length keeps the NUL byte; without it the id would be empty
// and its coder flags would announce an id of zero bytes.
constexpr std::string_view kCopyId{"\x00", 1};
constexpr std::string_view kLzmaId = "\x03\x01\x01";
constexpr std::string_view kLzma2Id = "\x21";
constexpr std::string_view kAesId = "\x06\xF1\x07\x01";

enum Property : std::uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kEmptyStream = 0x0E,
    kEmptyFile = 0x0F,
    kName = 0x11,
    kMTime = 0x14,
    kWinAttributes = 0x15,
    kEncodedHeader = 0x17,
};

core::TervaneError write_failed(const std::filesystem::path& archive, int code) {
    return map_archive_write_error(core::io_error_from_errno(code), archive.string());
}

// The message stays the same for every internal failure; the given text goes into the detail only.
core::TervaneError writer_error(std::string text) {
    auto error = core::new_tervane_error(core::ErrorCode::Internal, "Could not create the 7z archive.");
    error.detail = std::move(text);
    return error;
}

// The first byte holds the count bits and, below them, the highest bits of the value; the
// remaining bytes follow, lowest first. For example 300 needs one extra byte: the mask is 0x80 and
// the high part 1, so the output is 0x81 0x2C. Values below 128 take a single byte.
void put_number(std::string& out, std::uint64_t value) {
    // 7z's variable-length numbers: leading one bits count the extra bytes.
    int extra = 0;
    while (extra < 8 && value >= (1ULL << (7 * (extra + 1)))) ++extra;
    // From 2^56 up, the first byte has no room for value bits, so all eight bytes follow it.
    // Returning here also keeps the shift below from reaching 64 bits, which is undefined.
    if (extra == 8) {
        out += '\xFF';
        for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return;
    }
    const auto high = static_cast<std::uint8_t>(value >> (8 * extra));
    const auto mask = static_cast<std::uint8_t>(0xFF00 >> extra);
    out += static_cast<char>(mask | high);
    for (int i = 0; i < extra; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The first entry goes into the highest bit of the first byte, and unused low bits of the last
// byte stay zero: {true, false, true} gives 0xA0. The bit count is not stored, so a reader has to
// know it from elsewhere, such as the number of files.
void put_bits(std::string& out, const std::vector<bool>& bits) {
    std::uint8_t current = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i]) current |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        if (i % 8 == 7) {
            out += static_cast<char>(current);
            current = 0;
        }
    }
    if (bits.size() % 8 != 0) out += static_cast<char>(current);
}

// Passing the previous result as crc continues the checksum, so a stream fed in pieces gets the
// same value as one hashed whole.
std::uint32_t crc_of(std::string_view bytes, std::uint32_t crc = 0) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
}

// The key and AES properties of the archive: one salt per archive, one IV per folder.
struct AesKey {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, kSaltSize> salt{};
};

// The key is a single SHA-256 over 2^19 repetitions of salt, password in UTF-16LE and an 8-byte
// round counter. Everything goes into one running digest, so the order of the three updates and
// the byte order of the counter are part of the format: a change to either gives a key that other
// readers cannot reproduce.
core::Result<AesKey> derive_key(const std::string& password) {
    AesKey out;
    if (RAND_bytes(out.salt.data(), static_cast<int>(out.salt.size())) != 1)
        return core::fail(writer_error("no random bytes for the salt"));
    std::string secret;
    core::append_utf16le(secret, core::utf16_from_utf8(password));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr);
    unsigned char counter[8] = {};
    for (std::uint64_t round = 0; round < (1ULL << kKeyCyclesPower); ++round) {
        EVP_DigestUpdate(sha.get(), out.salt.data(), out.salt.size());
        EVP_DigestUpdate(sha.get(), secret.data(), secret.size());
        EVP_DigestUpdate(sha.get(), counter, sizeof counter);
        // Adds one to the little-endian counter: a byte that wraps to zero carries into the next
        // one, any other ends the loop. After 256 rounds the bytes are 0, 1, 0, and so on.
        for (auto& c : counter)
            if (++c != 0) break;
    }
    unsigned int written = 0;
    EVP_DigestFinal_ex(sha.get(), out.key.data(), &written);
    return out;
}

// One coder of a folder, as the header lists it.
struct CoderRecord {
    std::string id;
    std::string properties;
};

// What the header must say about one packed stream. coders and unpack_sizes run in parallel: the
// first size is the original data, the second, present only with AES, is the coded data before
// zero padding, while packed_size includes the padding. A 100-byte file that compresses to 37
// bytes is listed as {100, 37} with 48 packed bytes.
struct FolderRecord {
    std::vector<CoderRecord> coders;          // the output's coder first, then AES
    std::vector<std::uint64_t> unpack_sizes;  // per coder
    std::uint64_t packed_size = 0;
    std::uint32_t crc = 0;
};

// Encodes one stream (a file's data or the header) into the archive: compressed (or copied),
// then encrypted when a key is given, written as it goes.
class StreamEncoder {
public:
    StreamEncoder(int fd, const std::filesystem::path& archive) : fd_(fd), archive_(archive) {}
    // The LZMA state is freed by the destructor, so a copy would free it twice.
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;
    ~StreamEncoder() {
        if (lzma_active_) lzma_end(&stream_);
    }

    // Null filters mean the data is copied unchanged, and a null key means no encryption. coder is
    // only recorded for the header, so it must describe the same settings as filters or the
    // archive cannot be decoded.
    core::Result<void> start(const lzma_filter* filters, const CoderRecord& coder, const AesKey* key) {
        coder_ = coder;
        if (filters) {
            if (lzma_raw_encoder(&stream_, filters) != LZMA_OK) return core::fail(writer_error("LZMA encoder"));
            lzma_active_ = true;
        }
        if (key) {
            std::array<unsigned char, kIvSize> iv{};
            if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
                return core::fail(writer_error("no random bytes for the IV"));
            cipher_.reset(EVP_CIPHER_CTX_new());
            if (!cipher_ ||
                EVP_EncryptInit_ex(cipher_.get(), EVP_aes_256_cbc(), nullptr, key->key.data(), iv.data()) != 1)
                return core::fail(writer_error("AES"));
            // OpenSSL's own padding would add a full block even to data that already ends on one.
            // With it off, finish adds the zeros, and no final EVP call is needed because whole
            // blocks come out of the updates.
            EVP_CIPHER_CTX_set_padding(cipher_.get(), 0);
            aes_.id = std::string(kAesId);
            // The two high bits announce that a salt and an IV are present; the low bits hold the
            // rounds, giving 0xC0 | 19 = 0xD3.
            aes_.properties += static_cast<char>(0xC0 | kKeyCyclesPower);
            // Each nibble holds the size minus one, the missing one being supplied by the matching
            // flag bit above: 16 and 16 give 0xFF. With salt and IV appended, the properties come
            // to 34 bytes.
            aes_.properties += static_cast<char>(((kSaltSize - 1) << 4) | (kIvSize - 1));
            aes_.properties.append(reinterpret_cast<const char*>(key->salt.data()), key->salt.size());
            aes_.properties.append(reinterpret_cast<const char*>(iv.data()), iv.size());
        }
        return {};
    }

    // The checksum and size are taken here, before any coding, because the header lists those of
    // the original data. All input is consumed before the call returns, so the caller may reuse
    // its buffer at once.
    core::Result<void> feed(std::string_view bytes) {
        crc_ = crc_of(bytes, crc_);
        unpacked_ += bytes.size();
        if (!lzma_active_) return coded(bytes);
        stream_.next_in = reinterpret_cast<const std::uint8_t*>(bytes.data());
        stream_.avail_in = bytes.size();
        return run(LZMA_RUN);
    }

    core::Result<FolderRecord> finish() {
        // LZMA holds data back until told to finish, so this has to come before the sizes are read
        // and the padding is worked out.
        if (lzma_active_) TRY_VOID(run(LZMA_FINISH));
        FolderRecord folder;
        folder.crc = crc_;
        folder.coders.push_back(coder_);
        folder.unpack_sizes.push_back(unpacked_);
        if (cipher_) {
            // Whole blocks only: the coded stream is padded with zeros, which its decoder never reads.
            const std::size_t pad = (16 - coded_ % 16) % 16;
            // Calls encrypt directly rather than coded, so that the padding counts as packed bytes
            // but not as coded ones. With 37 coded bytes the pad is 11; with 48 it is 0.
            if (pad) TRY_VOID(encrypt(std::string(pad, '\0')));
            folder.coders.push_back(aes_);
            folder.unpack_sizes.push_back(coded_);
        }
        folder.packed_size = written_;
        return folder;
    }

private:
    // Drains the encoder through a fixed buffer, passing on each piece as it comes. With LZMA_RUN
    // it stops once the input is used up and the buffer was not filled, since a full buffer may
    // mean more output is waiting; with LZMA_FINISH it goes on until the end of the stream is
    // reported.
    core::Result<void> run(lzma_action action) {
        std::array<std::uint8_t, kOutputBuffer> out{};
        while (true) {
            stream_.next_out = out.data();
            stream_.avail_out = out.size();
            const lzma_ret status = lzma_code(&stream_, action);
            if (status != LZMA_OK && status != LZMA_STREAM_END) return core::fail(writer_error("LZMA encoder"));
            const std::size_t produced = out.size() - stream_.avail_out;
            if (produced) TRY_VOID(coded(std::string_view(reinterpret_cast<const char*>(out.data()), produced)));
            if (action == LZMA_RUN && stream_.avail_in == 0 && stream_.avail_out != 0) return {};
            if (status == LZMA_STREAM_END) return {};
        }
    }

    core::Result<void> coded(std::string_view bytes) {
        coded_ += bytes.size();
        if (cipher_) return encrypt(bytes);
        return write(bytes);
    }

    core::Result<void> encrypt(std::string_view bytes) {
        // CBC emits whole blocks only and keeps the rest for the next call, so the output may be
        // up to 15 bytes longer than this input, or empty: 10 bytes into a fresh cipher produce
        // nothing yet.
        std::string out(bytes.size() + 16, '\0');
        int produced = 0;
        if (EVP_EncryptUpdate(cipher_.get(), reinterpret_cast<unsigned char*>(out.data()), &produced,
                              reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size())) != 1)
            return core::fail(writer_error("AES"));
        return write(std::string_view(out.data(), static_cast<std::size_t>(produced)));
    }

    core::Result<void> write(std::string_view bytes) {
        // errno is read right after the failed write, before another call can change it.
        if (!core::write_all(fd_, bytes)) return core::fail(write_failed(archive_, errno));
        written_ += bytes.size();
        return {};
    }

    int fd_;
    const std::filesystem::path& archive_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    bool lzma_active_ = false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher_{nullptr, EVP_CIPHER_CTX_free};
    CoderRecord coder_;
    CoderRecord aes_;
    std::uint32_t crc_ = 0;
    std::uint64_t unpacked_ = 0;
    std::uint64_t coded_ = 0;
    std::uint64_t written_ = 0;
};

// Every level other than fast and maximum gives 6. The store level would too, but it is never
// passed here, as the builder sets up no LZMA2 filter for it.
std::uint32_t preset_of(CompressionLevel level) {
    return level == CompressionLevel::fast ? 1 : level == CompressionLevel::maximum ? 9 : 6;
}

void put_folder(std::string& out, const FolderRecord& folder) {
    put_number(out, folder.coders.size());
    for (const auto& coder : folder.coders) {
        // The low bits carry the length of the id and 0x20 says that properties follow. LZMA2 has
        // a one-byte id and one property byte, so its flags are 0x21; AES with its four-byte id
        // gets 0x24, and COPY just 0x01.
        std::uint8_t flags = static_cast<std::uint8_t>(coder.id.size());
        if (!coder.properties.empty()) flags |= 0x20;
        out += static_cast<char>(flags);
        out += coder.id;
        if (!coder.properties.empty()) {
            put_number(out, coder.properties.size());
            out += coder.properties;
        }
    }
    // The second coder (AES) feeds the first: its output is bound to the first's input.
    if (folder.coders.size() == 2) {
        put_number(out, 0);
        put_number(out, 1);
    }
}

// The files' digests go in the substreams (as 7-Zip writes them, and as other readers expect);
// the header's own folder keeps its digest with the folder.
enum class Digests { per_folder, per_stream };

// Sizes, folders and digests are separate lists matched by position alone, so every loop must walk
// folders in the same order. pack_position is where the first packed stream starts, counted from
// the end of the signature header; the others follow it without gaps.
void put_streams_info(std::string& out, std::uint64_t pack_position, const std::vector<FolderRecord>& folders,
                      Digests digests) {
    out += static_cast<char>(kPackInfo);
    put_number(out, pack_position);
    put_number(out, folders.size());
    out += static_cast<char>(kSize);
    for (const auto& folder : folders) put_number(out, folder.packed_size);
    out += static_cast<char>(kEnd);
    out += static_cast<char>(kUnpackInfo);
    out += static_cast<char>(kFolder);
    put_number(out, folders.size());
    // Zero means the folder records follow right here instead of being kept in another stream.
    out += '\0';
    for (const auto& folder : folders) put_folder(out, folder);
    out += static_cast<char>(kCodersUnpackSize);
    for (const auto& folder : folders)
        for (const auto size : folder.unpack_sizes) put_number(out, size);
    const auto put_digests = [&] {
        out += static_cast<char>(kCrc);
        // One means that every folder has a digest, so no bit list is needed before the values.
        out += '\x01';
        for (const auto& folder : folders) put_le(out, folder.crc, 4);
    };
    if (digests == Digests::per_folder) put_digests();
    out += static_cast<char>(kEnd);  // the unpack info
    if (digests == Digests::per_stream) {
        // One stream per folder: no counts or sizes, only the digests.
        out += static_cast<char>(kSubStreamsInfo);
        put_digests();
        out += static_cast<char>(kEnd);
    }
    out += static_cast<char>(kEnd);  // the streams info
}

void put_property(std::string& out, Property type, const std::string& body) {
    out += static_cast<char>(type);
    put_number(out, body.size());
    out += body;
}

// has_stream must have one entry per item, in item order. Readers hand out the folders in turn to
// the entries that have a stream, so a missing or swapped flag would attach data to the wrong
// names.
std::string files_info(const std::vector<CompressItem>& items, const std::vector<bool>& has_stream) {
    std::string out;
    out += static_cast<char>(kFilesInfo);
    put_number(out, items.size());
    std::vector<bool> empty_stream, empty_file;
    for (std::size_t i = 0; i < items.size(); ++i) {
        empty_stream.push_back(!has_stream[i]);
        // This list has bits only for the entries without a stream, not for all entries. A folder,
        // an empty file and a 5-byte file give empty streams {1, 1, 0}, written as 0xC0, and empty
        // files {0, 1}, written as 0x40; an entry without a stream whose second bit is clear is a
        // directory.
        if (!has_stream[i]) empty_file.push_back(!items[i].is_folder);
    }
    if (std::ranges::count(empty_stream, true) > 0) {
        std::string bits;
        put_bits(bits, empty_stream);
        put_property(out, kEmptyStream, bits);
        if (std::ranges::count(empty_file, true) > 0) {
            std::string file_bits;
            put_bits(file_bits, empty_file);
            put_property(out, kEmptyFile, file_bits);
        }
    }
    // The leading zero says the names are stored in place. Each name then ends in a two-byte zero,
    // the only separator between names.
    std::string names = std::string(1, '\0');
    for (const auto& item : items) {
        core::append_utf16le(names, core::utf16_from_utf8(item.entry_name));
        names.append(2, '\0');
    }
    put_property(out, kName, names);
    std::vector<bool> timed;
    std::string times;
    for (const auto& item : items) {
        const auto filetime = unix_ms_to_filetime(item.modified_ms);
        timed.push_back(filetime.has_value());
        // Only the times that exist are written; the bit list below tells a reader which entries
        // they belong to.
        if (filetime) put_le(times, *filetime, 8);
    }
    std::string mtime;
    // A single 1 stands for "all defined". Otherwise a 0 and the bits come first: with the second
    // of three times absent, the body is 0x00, 0xA0, the in-place byte 0x00 and two 8-byte times.
    if (std::ranges::count(timed, false) == 0) {
        mtime += '\x01';
    } else {
        mtime += '\0';
        put_bits(mtime, timed);
    }
    mtime += '\0';
    mtime += times;
    put_property(out, kMTime, mtime);
    // Every entry carries attributes: libarchive's 7z reader takes the "external" byte before the
    // defined-bits of a partly defined list and calls such an archive damaged, so folders get the
    // directory attribute and links (stored as small files) the archive one.
    std::string attributes = "\x01";
    attributes += '\0';
    for (const auto& item : items) {
        // The folder test comes first, so a folder's mode is not looked at, and links never become
        // read-only. For plain files only the owner's write bit counts: 0644 gives the archive
        // attribute, 0444 the read-only one.
        const std::uint32_t value = item.is_folder                            ? kDirectoryAttribute
                                    : item.is_link || (item.mode & 0200) != 0 ? kArchiveAttribute
                                                                              : kReadOnlyAttribute;
        put_le(attributes, value, 4);
    }
    put_property(out, kWinAttributes, attributes);
    out += static_cast<char>(kEnd);
    return out;
}

// Call start once, add for every item in order, then finish with the same list. The builder
// collects one folder record per stored stream and one flag per item, and finish turns these into
// the header. It owns neither the descriptor nor the path, options and job it refers to, so they
// must outlive it.
class SevenZBuilder {
public:
    SevenZBuilder(int fd, const std::filesystem::path& archive, const CompressOptions& options, const CompressJob& job)
        : fd_(fd), archive_(archive), options_(options), job_(job) {}

    core::Result<void> start() {
        // An empty password counts as none, leaving key_ unset and the archive unencrypted.
        if (options_.password && !options_.password->empty()) {
            TRY(key_, derive_key(*options_.password));
        }
        if (options_.level != CompressionLevel::store) {
            if (lzma_lzma_preset(&lzma2_, preset_of(options_.level))) return core::fail(writer_error("LZMA2 preset"));
            // The filter points into this object, so a copied or moved builder would still refer
            // to the old one's options.
            filters_[0] = {LZMA_FILTER_LZMA2, &lzma2_};
            filters_[1] = {LZMA_VLI_UNKNOWN, nullptr};
            std::uint32_t size = 0;
            std::array<std::uint8_t, 1> properties{};
            if (lzma_properties_size(&size, filters_.data()) != LZMA_OK || size != 1 ||
                lzma_properties_encode(filters_.data(), properties.data()) != LZMA_OK)
                return core::fail(writer_error("LZMA2 properties"));
            content_coder_ = {std::string(kLzma2Id), std::string(1, static_cast<char>(properties[0]))};
        } else {
            content_coder_ = {std::string(kCopyId), {}};
        }
        // Leaves room for the signature header, which finish can fill in only once the end
        // header's position and checksum are known.
        if (::lseek(fd_, kSignatureHeaderSize, SEEK_SET) < 0) return core::fail(write_failed(archive_, errno));
        return {};
    }

    // Each successful call adds exactly one entry to has_stream_, through no_stream or end. The
    // packed data goes straight to the archive, while its description waits in memory for finish.
    core::Result<void> add(const CompressItem& item) {
        TRY_VOID(run_check(job_));
        if (item.is_folder) return no_stream();
        if (item.is_link) {
            const std::string target = item.link_target.value_or("");
            // A link's target text is stored as its content; with no target there is nothing to
            // pack, and the entry is listed like an empty file.
            if (target.empty()) return no_stream();
            TRY_VOID(run_check(job_));
            StreamEncoder encoder(fd_, archive_);
            TRY_VOID(begin(encoder));
            TRY_VOID(encoder.feed(target));
            return end(encoder);
        }
        TRY(auto source, core::open_regular_file(item.source, O_RDONLY));
        if (item.size == 0) {
            // A file listed as empty may have grown since, so one more byte is tried before it is
            // recorded without a stream.
            TRY_VOID(expect_end(source.get(), item));
            return no_stream();
        }
        StreamEncoder encoder(fd_, archive_);
        TRY_VOID(begin(encoder));
        std::array<char, kSevenZReadSize> buffer{};
        // Reads exactly the listed size, whatever length each read returns: 10000 bytes need at
        // least three reads, of 4096, 4096 and 1808. Reaching the end early means the file shrank,
        // and the check after the loop catches one that grew.
        for (std::uint64_t left = item.size; left > 0;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            TRY(const std::size_t got, read_chunk(source.get(), buffer.data(), want, item, job_));
            if (got == 0) return changed_size(item);
            TRY_VOID(encoder.feed(std::string_view(buffer.data(), got)));
            left -= got;
        }
        TRY_VOID(expect_end(source.get(), item));
        return end(encoder);
    }

    core::Result<void> finish(const std::vector<CompressItem>& items) {
        std::string header;
        header += static_cast<char>(kHeader);
        // When all items are folders or empty files there is nothing packed, and the streams
        // section is left out altogether.
        if (!folders_.empty()) {
            header += static_cast<char>(kMainStreamsInfo);
            put_streams_info(header, 0, folders_, Digests::per_stream);
        }
        header += files_info(items, has_stream_);
        header += static_cast<char>(kEnd);

        // The header itself, LZMA-compressed (and encrypted with a password), as the last stream.
        const std::uint64_t header_position = packed_total_;
        lzma_options_lzma options{};
        lzma_lzma_preset(&options, preset_of(CompressionLevel::normal));
        // A dictionary larger than the header brings no gain, so its size is kept between
        // liblzma's minimum and 16 MiB: a 300-byte header uses the minimum of 4096.
        options.dict_size = std::max<std::uint32_t>(
            LZMA_DICT_SIZE_MIN, static_cast<std::uint32_t>(std::min<std::size_t>(header.size(), 1u << 24)));
        options.ext_flags = 0;
        // With no flags set, the encoder writes no end marker and needs the exact length in
        // advance, split into two 32-bit halves. It must equal the number of bytes fed below, so
        // header may not change after this point.
        options.ext_size_low = static_cast<std::uint32_t>(header.size());
        options.ext_size_high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(header.size()) >> 32);
        const std::array<lzma_filter, 2> filters = {{{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};
        std::array<std::uint8_t, 5> properties{};
        // The five property bytes are those of ordinary LZMA, the coder that the header names,
        // though encoding uses the extended filter. Both share the same options, so the dictionary
        // sizes agree.
        lzma_filter plain{LZMA_FILTER_LZMA1, &options};
        if (lzma_properties_encode(&plain, properties.data()) != LZMA_OK)
            return core::fail(writer_error("LZMA properties"));
        StreamEncoder encoder(fd_, archive_);
        TRY_VOID(encoder.start(filters.data(),
                               {std::string(kLzmaId), std::string(reinterpret_cast<const char*>(properties.data()), 5)},
                               key_ ? &*key_ : nullptr));
        TRY_VOID(encoder.feed(header));
        TRY(auto header_folder, encoder.finish());
        std::string encoded;
        encoded += static_cast<char>(kEncodedHeader);
        // This small record is stored unencrypted, since a reader needs it to find and decode the
        // real header. The header's folder is not added to folders_, as it does not belong to any
        // file.
        put_streams_info(encoded, header_position, {header_folder}, Digests::per_folder);
        const std::uint64_t encoded_at = header_position + header_folder.packed_size;
        if (!core::write_all(fd_, encoded)) return core::fail(write_failed(archive_, errno));

        std::string start;
        put_le(start, encoded_at, 8);
        put_le(start, encoded.size(), 8);
        // Covers only the small record just written; the real header has its own digest within
        // that record.
        put_le(start, crc_of(encoded), 4);
        std::string signature(kSignature);
        // The checksum of the 20 start bytes goes ahead of them, making 8 + 4 + 20 = 32 bytes,
        // exactly the space reserved by start.
        put_le(signature, crc_of(start), 4);
        signature += start;
        // Written last, so an archive that fails earlier has no signature. pwrite takes its own
        // offset and leaves the descriptor's position alone.
        if (::pwrite(fd_, signature.data(), signature.size(), 0) != static_cast<ssize_t>(signature.size()))
            return core::fail(write_failed(archive_, errno));
        return {};
    }

private:
    // Uses the same filters and key for every file; only the IV, drawn in the encoder's start,
    // differs.
    core::Result<void> begin(StreamEncoder& encoder) {
        return encoder.start(options_.level == CompressionLevel::store ? nullptr : filters_.data(), content_coder_,
                             key_ ? &*key_ : nullptr);
    }
    core::Result<void> end(StreamEncoder& encoder) {
        TRY(auto folder, encoder.finish());
        // Adds the packed size with its padding, so that the total is always the offset where the
        // next stream begins.
        packed_total_ += folder.packed_size;
        folders_.push_back(std::move(folder));
        has_stream_.push_back(true);
        return {};
    }
    core::Result<void> no_stream() {
        has_stream_.push_back(false);
        return {};
    }
    core::Result<void> expect_end(int fd, const CompressItem& item) {
        char extra = 0;
        TRY(const std::size_t more, read_chunk(fd, &extra, 1, item, {}));
        if (more != 0) return changed_size(item);
        return {};
    }
    // Returns the bare failure type, which lets callers with different result types return it
    // directly.
    static core::Unexpected<core::TervaneError> changed_size(const CompressItem& item) {
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_data, "the file changed size while it was archived"),
            item.source.string()));
    }

    int fd_;
    const std::filesystem::path& archive_;
    const CompressOptions& options_;
    const CompressJob& job_;
    std::optional<AesKey> key_;
    lzma_options_lzma lzma2_{};
    std::array<lzma_filter, 2> filters_{};
    CoderRecord content_coder_;
    std::vector<FolderRecord> folders_;
    std::vector<bool> has_stream_;
    std::uint64_t packed_total_ = 0;
};

}  // namespace

// Replaces an existing destination. Items are stored one after another, and the first failure ends
// the run with its error.
core::Result<void> write_seven_z_archive(const std::vector<CompressItem>& items,
                                         const std::filesystem::path& destination, const CompressOptions& options,
                                         const CompressJob& job) {
    core::UniqueFd fd = core::open_retrying(destination, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!fd.valid()) return core::fail(write_failed(destination, errno));
    SevenZBuilder builder(fd.get(), destination, options, job);
    TRY_VOID(builder.start());
    for (const auto& item : items) TRY_VOID(builder.add(item));
    TRY_VOID(builder.finish(items));
    // Closed explicitly, because some file systems report a failed write only at this point.
    if (!fd.close()) return core::fail(write_failed(destination, errno));
    return {};
}

}  // namespace tervane::archive
