/*
 * Parses a 7z archive's directory and decodes single files out of it. parse_archive checks the
 * start header, unwraps encoded headers by decoding their folder, and leaves a list of files
 * beside the streams that hold their data. SevenZEntryReader::open picks one file from that list
 * and sets a FolderDecoder on its folder; read then drops the bytes of earlier files, hands out
 * the file's own and compares its checksum at the end. The decoder keeps a reference to the open
 * File, so the two live together in State. Failures travel as SevenZError until map_7z_error
 * translates them.
 */
#include "tervane/archive/seven_z_reader.hpp"

#include <fcntl.h>
#include <lzma.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "tervane/core/regular_file.hpp"
#include "tervane/core/utf16_text.hpp"

namespace tervane::archive {
namespace {

constexpr std::string_view kSignature = "7z\xBC\xAF\x27\x1C";
constexpr std::size_t kSignatureHeaderSize = 32;
// Headers larger than this are refused before anything is allocated for them.
constexpr std::uint64_t kMaxHeaderSize = 256ULL << 20;
// What a header's LZMA dictionary may cost to decode.
constexpr std::uint64_t kDecoderMemoryLimit = 512ULL << 20;
// 7-Zip's own bound on the key-derivation rounds (2^24).
constexpr unsigned kMaxKeyCyclesPower = 24;
constexpr std::size_t kMaxCodersPerFolder = 64;

enum Property : std::uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEmptyStream = 0x0E,
    kEmptyFile = 0x0F,
    kAnti = 0x10,
    kName = 0x11,
    kMTime = 0x14,
    kWinAttributes = 0x15,
    kEncodedHeader = 0x17,
    kDummy = 0x19,
};

struct Method {
    std::string_view id;
    std::string_view name;
};

// The id is one zero byte, so its length is given: measured as a C string it would come out empty.
constexpr std::string_view kCopyId{"\x00", 1};
constexpr std::string_view kLzmaId = "\x03\x01\x01";
constexpr std::string_view kLzma2Id = "\x21";
constexpr std::string_view kAesId = "\x06\xF1\x07\x01";

// Filters liblzma decodes, by their 7z ids and 7-Zip's names.
struct LzmaFilter {
    std::string_view id;
    std::string_view name;
    lzma_vli filter;
};
// The ifdefs leave out filters the installed liblzma does not define; such an id then falls
// through to kUndecodable, which still has its name.
const LzmaFilter kLzmaFilters[] = {
    {"\x03\x03\x01\x03", "BCJ", LZMA_FILTER_X86},
    {"\x03\x03\x02\x05", "PPC", LZMA_FILTER_POWERPC},
    {"\x03\x03\x04\x01", "IA64", LZMA_FILTER_IA64},
    {"\x03\x03\x05\x01", "ARM", LZMA_FILTER_ARM},
    {"\x03\x03\x07\x01", "ARMT", LZMA_FILTER_ARMTHUMB},
    {"\x03\x03\x08\x05", "SPARC", LZMA_FILTER_SPARC},
#ifdef LZMA_FILTER_ARM64
    {"\x0A", "ARM64", LZMA_FILTER_ARM64},
#endif
#ifdef LZMA_FILTER_RISCV
    {"\x0B", "RISCV", LZMA_FILTER_RISCV},
#endif
    {"\x03", "Delta", LZMA_FILTER_DELTA},
};

// Methods this reader knows by name but cannot decode.
constexpr std::array<Method, 13> kUndecodable = {{
    {"\x03\x04\x01", "PPMD"},
    {"\x03\x03\x01\x1B", "BCJ2"},
    {"\x04\x02\x02", "BZip2"},
    {"\x04\x01\x08", "Deflate"},
    {"\x04\x01\x09", "Deflate64"},
    {"\x0A", "ARM64"},
    {"\x0B", "RISCV"},
    {"\x04\xF7\x11\x01", "ZSTD"},
    {"\x04\xF7\x11\x02", "BROTLI"},
    {"\x04\xF7\x11\x04", "LZ4"},
    {"\x04\xF7\x11\x05", "LZ5"},
    {"\x04\xF7\x11\x06", "LIZARD"},
    {"\x04\x01\x0C", "LZHAM"},
}};

// 7-Zip's name of a method, or its id in hexadecimal.
std::string method_name(std::string_view id) {
    if (id == kCopyId) return "Copy";
    if (id == kLzmaId) return "LZMA";
    if (id == kLzma2Id) return "LZMA2";
    if (id == kAesId) return "7zAES";
    for (const auto& filter : kLzmaFilters)
        if (id == filter.id) return std::string(filter.name);
    for (const auto& method : kUndecodable)
        if (id == method.id) return std::string(method.name);
    std::string hex;
    for (const char c : id) hex += fmt::format("{:02X}", static_cast<unsigned char>(c));
    return hex.empty() ? "unknown" : hex;
}

SevenZError damaged(std::string text) { return {SevenZError::Kind::other, std::move(text)}; }

// One step of a folder. The stream counts stay at one unless the header lists them, and properties
// is kept raw until aes_key or lzma_filter_of reads it.
struct Coder {
    std::string id;
    std::string properties;
    std::uint64_t in_streams = 1;
    std::uint64_t out_streams = 1;
};

// A group of coders joined into one decoding pipeline. In streams and out streams are each
// numbered through all coders in order, so with two plain coders the second owns in 1 and out 1. A
// bind pair says, as seen when decoding, that the in stream is fed from the out stream.
struct Folder {
    std::vector<Coder> coders;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> bind_pairs;  // in index, out index
    std::vector<std::uint64_t> packed_streams;                        // in indexes
    std::vector<std::uint64_t> unpack_sizes;                          // per out stream
    std::optional<std::uint32_t> crc;
    std::uint64_t unpack_streams = 1;

    std::uint64_t total_out() const {
        std::uint64_t total = 0;
        for (const auto& c : coders) total += c.out_streams;
        return total;
    }
    std::uint64_t total_in() const {
        std::uint64_t total = 0;
        for (const auto& c : coders) total += c.in_streams;
        return total;
    }
    // The out stream no bind pair consumes: the folder's output.
    std::optional<std::uint64_t> main_out() const {
        for (std::uint64_t out = 0; out < total_out(); ++out)
            if (std::ranges::none_of(bind_pairs, [&](const auto& pair) { return pair.second == out; })) return out;
        return std::nullopt;
    }
    std::uint64_t unpack_size() const {
        const auto out = main_out();
        return out && *out < unpack_sizes.size() ? unpack_sizes[*out] : 0;
    }
    bool encrypted() const {
        return std::ranges::any_of(coders, [](const Coder& c) { return c.id == kAesId; });
    }
};

// What is needed to find packed data and cut it into files. pack_sizes runs through all folders'
// packed streams in folder order, and the substream lists through all their files, so a position
// in either is found by counting over the folders before.
struct StreamsInfo {
    std::uint64_t pack_position = 0;
    std::vector<std::uint64_t> pack_sizes;
    std::vector<Folder> folders;
    std::vector<std::uint64_t> substream_sizes;
    std::vector<std::optional<std::uint32_t>> substream_crcs;  // beside substream_sizes
};

// Each stream's digest: a lone stream takes its folder's, the others come from the list in order.
void assign_stream_crcs(StreamsInfo& info, const std::vector<std::optional<std::uint32_t>>& listed) {
    info.substream_crcs.clear();
    std::size_t next = 0;
    for (const auto& folder : info.folders) {
        // The same test decides in read_streams_info how many digests are listed; if the two
        // differed, later digests would land on the wrong streams.
        if (folder.unpack_streams == 1 && folder.crc) {
            info.substream_crcs.push_back(folder.crc);
            continue;
        }
        // A list that runs short leaves the remaining streams without a digest, yet still with an
        // entry, which keeps this list as long as substream_sizes.
        for (std::uint64_t i = 0; i < folder.unpack_streams; ++i)
            info.substream_crcs.push_back(next < listed.size() ? listed[next++] : std::nullopt);
    }
}

// Reads the numbers and bytes of a header; every read is checked against its end.
class HeaderReader {
public:
    explicit HeaderReader(std::string_view bytes) : bytes_(bytes) {}

    // at_ never passes the end, since byte() and bytes() check before they move it, so this cannot
    // wrap.
    std::size_t left() const { return bytes_.size() - at_; }

    SevenZResult<std::uint8_t> byte() {
        if (at_ >= bytes_.size()) return core::unexpected(damaged("header is truncated"));
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    SevenZResult<std::string_view> bytes(std::uint64_t size) {
        if (size > left()) return core::unexpected(damaged("header is truncated"));
        const auto out = bytes_.substr(at_, static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return out;
    }
    // A number of one to nine bytes. Each leading one bit of the first byte stands for one more
    // byte, low byte first, and the bits after the first zero are the value's top part. 0x81 0x02
    // has one leading one: the next byte gives 0x02, the remaining bits 000001 go above it, and
    // the result is 0x102, or 258.
    SevenZResult<std::uint64_t> number() {
        TRY(std::uint8_t first, byte());
        std::uint64_t value = 0;
        std::uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0) return value | (static_cast<std::uint64_t>(first & (mask - 1)) << (8 * i));
            TRY(std::uint8_t next, byte());
            value |= static_cast<std::uint64_t>(next) << (8 * i);
            mask >>= 1;
        }
        // Reached when the first byte is 0xFF: all eight bits called for a byte, and none are left
        // for the value.
        return value;
    }
    // A count of items that each take at least one header byte: more is damage.
    SevenZResult<std::uint64_t> count() {
        TRY(std::uint64_t value, number());
        if (value > left()) return core::unexpected(damaged("count exceeds the header"));
        return value;
    }
    SevenZResult<std::uint32_t> u32() {
        TRY(auto raw, bytes(4));
        std::uint32_t value = 0;
        // Low byte first in the header, so the loop goes from the last byte down: 78 56 34 12
        // becomes 0x12345678. The cast keeps a byte such as 0xFF from being sign-extended over the
        // rest.
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(raw[i]);
        return value;
    }
    SevenZResult<std::uint64_t> u64() {
        TRY(auto raw, bytes(8));
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(raw[i]);
        return value;
    }
    SevenZResult<std::vector<bool>> bits(std::uint64_t count) {
        // Checked before the vector is allocated. The division rounds down, so with 9 bits and one
        // byte left the test passes and byte() reports the missing second byte.
        if (count / 8 > left()) return core::unexpected(damaged("bit vector exceeds the header"));
        std::vector<bool> out(static_cast<std::size_t>(count));
        std::uint8_t current = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            // The highest bit comes first: a byte 0xA0 for three items reads as true, false, true.
            // Unused low bits of the last byte are ignored.
            if (i % 8 == 0) {
                TRY(current, byte());
            }
            out[static_cast<std::size_t>(i)] = (current & (0x80 >> (i % 8))) != 0;
        }
        return out;
    }
    // An "all defined" byte, else a bit vector.
    SevenZResult<std::vector<bool>> defined(std::uint64_t count) {
        TRY(std::uint8_t all, byte());
        if (all != 0) {
            // No bits follow here, yet the count is still held to what a bit vector could have
            // had, so that a few header bytes cannot ask for a vast vector.
            if (count / 8 > left()) return core::unexpected(damaged("bit vector exceeds the header"));
            return std::vector<bool>(static_cast<std::size_t>(count), true);
        }
        return bits(count);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

SevenZResult<std::vector<std::optional<std::uint32_t>>> read_digests(HeaderReader& in, std::uint64_t count) {
    TRY(auto defined, in.defined(count));
    std::vector<std::optional<std::uint32_t>> out(defined.size());
    for (std::size_t i = 0; i < defined.size(); ++i)
        if (defined[i]) {
            TRY(out[i], in.u32());
        }
    return out;
}

// The one in stream no bind pair feeds: where a folder's packed stream enters.
std::optional<std::uint64_t> first_unbound_in_stream(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& pairs,
                                                     std::uint64_t ins) {
    for (std::uint64_t i = 0; i < ins; ++i)
        if (std::ranges::none_of(pairs, [i](const auto& pair) { return pair.first == i; })) return i;
    return std::nullopt;
}

SevenZResult<void> read_coder(HeaderReader& in, Coder& coder) {
    // The low four bits are the id's length, 0x10 announces stream counts and 0x20 properties.
    // 0x23 thus means a three-byte id and properties, with one stream in and one out.
    TRY(std::uint8_t flags, in.byte());
    if ((flags & 0x80) != 0)
        return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "alternative coder methods"});
    TRY(auto id, in.bytes(flags & 0x0F));
    coder.id = std::string(id);
    if ((flags & 0x10) != 0) {
        TRY(std::uint64_t in_streams, in.count());
        TRY(std::uint64_t out_streams, in.count());
        if (in_streams > kMaxCodersPerFolder || out_streams > kMaxCodersPerFolder)
            return core::unexpected(damaged("bad stream count"));
        coder.in_streams = in_streams;
        coder.out_streams = out_streams;
    }
    if ((flags & 0x20) != 0) {
        TRY(std::uint64_t size, in.number());
        TRY(auto properties, in.bytes(size));
        coder.properties = std::string(properties);
    }
    return {};
}

// GCC 12 at -O2 loses this folder's packed stream (clang, -O1 and the sanitizer builds keep it;
// valgrind and the sanitizers find no fault), so GCC builds this one function at -O1.
#if defined(__GNUC__) && !defined(__clang__)
#define TERVANE_GCC_AT_O1 [[gnu::optimize("O1")]]
#else
#define TERVANE_GCC_AT_O1
#endif
TERVANE_GCC_AT_O1 SevenZResult<void> read_folder(HeaderReader& in, Folder& folder) {
    TRY(std::uint64_t coders, in.count());
    if (coders == 0 || coders > kMaxCodersPerFolder) return core::unexpected(damaged("bad coder count"));
    for (std::uint64_t i = 0; i < coders; ++i) TRY_VOID(read_coder(in, folder.coders.emplace_back()));
    // Every out stream but one must feed an in stream, so there are outs - 1 bind pairs, and the
    // in streams they leave over take packed data. BCJ over LZMA has two coders with 2 ins and 2
    // outs: one pair, one packed stream.
    const std::uint64_t outs = folder.total_out();
    const std::uint64_t ins = folder.total_in();
    // Without this test the count of packed streams below could wrap around.
    if (outs == 0 || ins < outs - 1) return core::unexpected(damaged("bad bind pairs"));
    for (std::uint64_t i = 0; i + 1 < outs; ++i) {
        TRY(std::uint64_t in_index, in.number());
        TRY(std::uint64_t out_index, in.number());
        if (in_index >= ins || out_index >= outs) return core::unexpected(damaged("bad bind pair"));
        folder.bind_pairs.emplace_back(in_index, out_index);
    }
    // One packed stream is implied (the unbound in stream); several are listed.
    const std::uint64_t packed = ins - (outs - 1);
    std::vector<std::uint64_t> packed_streams;
    if (packed == 1) {
        const auto unbound = first_unbound_in_stream(folder.bind_pairs, ins);
        if (!unbound) return core::unexpected(damaged("no packed stream"));
        packed_streams.push_back(*unbound);
    }
    for (std::uint64_t i = 0; packed != 1 && i < packed; ++i) {
        TRY(std::uint64_t index, in.number());
        if (index >= ins) return core::unexpected(damaged("bad packed stream"));
        packed_streams.push_back(index);
    }
    folder.packed_streams = std::move(packed_streams);
    return {};
}

// Reads the pack, unpack and substream sections, each optional but in this order. property holds
// the tag not yet dealt with: every section ends by loading the next one, and after the last only
// kEnd is accepted.
SevenZResult<StreamsInfo> read_streams_info(HeaderReader& in) {
    StreamsInfo info;
    TRY(std::uint8_t property, in.byte());
    if (property == kPackInfo) {
        TRY(info.pack_position, in.number());
        TRY(std::uint64_t streams, in.count());
        TRY(property, in.byte());
        if (property == kSize) {
            for (std::uint64_t i = 0; i < streams; ++i) {
                TRY(std::uint64_t size, in.number());
                info.pack_sizes.push_back(size);
            }
            TRY(property, in.byte());
        } else {
            info.pack_sizes.assign(static_cast<std::size_t>(streams), 0);
        }
        if (property == kCrc) {
            TRY(auto ignored, read_digests(in, streams));
            (void)ignored;
            TRY(property, in.byte());
        }
        if (property != kEnd) return core::unexpected(damaged("bad pack info"));
        TRY(property, in.byte());
    }
    if (property == kUnpackInfo) {
        TRY(property, in.byte());
        if (property != kFolder) return core::unexpected(damaged("bad unpack info"));
        TRY(std::uint64_t folders, in.count());
        TRY(std::uint8_t external, in.byte());
        if (external != 0)
            return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "external folders"});
        for (std::uint64_t i = 0; i < folders; ++i) TRY_VOID(read_folder(in, info.folders.emplace_back()));
        TRY(property, in.byte());
        if (property != kCodersUnpackSize) return core::unexpected(damaged("bad unpack sizes"));
        for (auto& folder : info.folders)
            for (std::uint64_t i = 0; i < folder.total_out(); ++i) {
                TRY(std::uint64_t size, in.number());
                folder.unpack_sizes.push_back(size);
            }
        TRY(property, in.byte());
        if (property == kCrc) {
            TRY(auto digests, read_digests(in, info.folders.size()));
            for (std::size_t i = 0; i < digests.size(); ++i) info.folders[i].crc = digests[i];
            TRY(property, in.byte());
        }
        if (property != kEnd) return core::unexpected(damaged("bad unpack info end"));
        TRY(property, in.byte());
    }
    if (property == kSubStreamsInfo) {
        TRY(property, in.byte());
        if (property == kNumUnpackStream) {
            for (auto& folder : info.folders) {
                TRY(folder.unpack_streams, in.number());
                // The last stream's size is not listed, so n streams can take as few as n - 1
                // header bytes; hence one more than what is left.
                if (folder.unpack_streams > in.left() + 1) return core::unexpected(damaged("bad stream count"));
            }
            TRY(property, in.byte());
        }
        const bool sizes = property == kSize;
        for (const auto& folder : info.folders) {
            // A folder without streams gets no size, and assign_stream_crcs gives it no digest
            // either, so the two lists stay aligned.
            if (folder.unpack_streams == 0) continue;
            std::uint64_t sum = 0;
            // All sizes but the last are listed; the last is the remainder. A folder of 100 bytes
            // with 3 streams lists 40 and 25, and the third gets 35. Without a size list the
            // earlier ones count as 0.
            for (std::uint64_t i = 0; i + 1 < folder.unpack_streams; ++i) {
                std::uint64_t size = 0;
                if (sizes) {
                    TRY(size, in.number());
                }
                sum += size;
                info.substream_sizes.push_back(size);
            }
            const std::uint64_t total = folder.unpack_size();
            if (sum > total) return core::unexpected(damaged("substream sizes exceed their folder"));
            info.substream_sizes.push_back(total - sum);
        }
        if (sizes) {
            TRY(property, in.byte());
        }
        std::vector<std::optional<std::uint32_t>> listed;
        while (property != kEnd) {
            if (property != kCrc) return core::unexpected(damaged("bad substreams info"));
            std::uint64_t unknown = 0;
            // A lone stream whose folder has a digest is not listed again. One such folder
            // followed by one with three streams leaves three digests to read.
            for (const auto& folder : info.folders)
                unknown += (folder.unpack_streams == 1 && folder.crc) ? 0 : folder.unpack_streams;
            TRY(listed, read_digests(in, unknown));
            TRY(property, in.byte());
        }
        assign_stream_crcs(info, listed);
        TRY(property, in.byte());
    } else {
        // No substreams section: each folder is one stream, with the folder's own size and digest.
        for (const auto& folder : info.folders) info.substream_sizes.push_back(folder.unpack_size());
        assign_stream_crcs(info, {});
    }
    if (property != kEnd) return core::unexpected(damaged("bad streams info end"));
    return info;
}

class File {
public:
    explicit File(core::UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}
    std::uint64_t size() const { return size_; }
    SevenZResult<std::string> read(std::uint64_t offset, std::uint64_t size) const {
        // Written as a subtraction, so offset + size cannot overflow. The check also holds the
        // allocation below to the file's size.
        if (offset > size_ || size > size_ - offset) return core::unexpected(damaged("data lies outside the file"));
        std::string out(static_cast<std::size_t>(size), '\0');
        std::size_t filled = 0;
        while (filled < out.size()) {
            const ssize_t got = ::pread(fd_.get(), out.data() + filled, out.size() - filled,
                                        static_cast<off_t>(offset + filled));
            if (got < 0 && errno == EINTR) continue;
            // End of file counts as an error too: the range was inside the size taken when the
            // file was opened, so the file must have shrunk since.
            if (got <= 0) return core::unexpected(damaged("I/O error"));
            filled += static_cast<std::size_t>(got);
        }
        return out;
    }

private:
    core::UniqueFd fd_;
    std::uint64_t size_;
};

// Derives the AES-256 key from the password and the coder's properties, and fills iv. Two bytes
// give the rounds and lengths, then follow salt and IV. With 0x53 0x07 the low six bits give 19,
// so 2^19 or 524288 rounds; bit 7 is clear and the high nibble 0, so no salt; bit 6 adds 1 to the
// low nibble's 7, so 8 bytes of IV.
SevenZResult<std::string> aes_key(std::string_view properties, const std::string& password, std::string& iv) {
    if (properties.size() < 2) return core::unexpected(damaged("bad AES properties"));
    const auto b0 = static_cast<unsigned char>(properties[0]);
    const auto b1 = static_cast<unsigned char>(properties[1]);
    const unsigned cycles = b0 & 0x3F;
    const std::size_t salt_size = ((b0 >> 7) & 1) + (b1 >> 4);
    const std::size_t iv_size = ((b0 >> 6) & 1) + (b1 & 0x0F);
    if (properties.size() < 2 + salt_size + iv_size) return core::unexpected(damaged("bad AES properties"));
    const std::string_view salt = properties.substr(2, salt_size);
    // At most 1 + 15 bytes are copied, which fits the 16; a shorter IV keeps zeros at its end.
    iv.assign(16, '\0');
    std::memcpy(iv.data(), properties.data() + 2 + salt_size, iv_size);
    std::string secret;
    core::append_utf16le(secret, core::utf16_from_utf8(password));
    std::string key(32, '\0');
    // This value means no hashing: salt and password are the key itself, cut or zero-filled to 32
    // bytes. It is tested before the round limit, which 63 would fail.
    if (cycles == 0x3F) {
        std::string direct = std::string(salt) + secret;
        std::memcpy(key.data(), direct.data(), std::min<std::size_t>(direct.size(), key.size()));
        return key;
    }
    // The rounds double with each step, so this caps the work an archive can demand before
    // anything is decoded.
    if (cycles > kMaxKeyCyclesPower)
        return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "too many key derivation rounds"});
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr);
    unsigned char counter[8] = {};
    // One digest runs over all rounds, each adding the salt, the password and an eight-byte
    // counter; it is finished once, after the loop.
    for (std::uint64_t round = 0; round < (1ULL << cycles); ++round) {
        EVP_DigestUpdate(sha.get(), salt.data(), salt.size());
        EVP_DigestUpdate(sha.get(), secret.data(), secret.size());
        EVP_DigestUpdate(sha.get(), counter, sizeof counter);
        // Adds one to the counter, low byte first: a byte that wraps to 0 carries into the next,
        // so after 256 rounds it starts 00 01.
        for (auto& c : counter)
            if (++c != 0) break;
    }
    unsigned int written = 0;
    EVP_DigestFinal_ex(sha.get(), reinterpret_cast<unsigned char*>(key.data()), &written);
    return key;
}

// The options in the result are allocated by liblzma with malloc, as no allocator is given;
// whoever takes the filter must free them.
SevenZResult<lzma_filter> lzma_filter_of(const Coder& coder) {
    lzma_filter filter{LZMA_VLI_UNKNOWN, nullptr};
    if (coder.id == kLzmaId)
        filter.id = LZMA_FILTER_LZMA1;
    else if (coder.id == kLzma2Id)
        filter.id = LZMA_FILTER_LZMA2;
    for (const auto& known : kLzmaFilters)
        if (coder.id == known.id) filter.id = known.filter;
    if (filter.id == LZMA_VLI_UNKNOWN)
        return core::unexpected(SevenZError{SevenZError::Kind::unsupported_method, method_name(coder.id)});
    if (lzma_properties_decode(&filter, nullptr, reinterpret_cast<const std::uint8_t*>(coder.properties.data()),
                               coder.properties.size()) != LZMA_OK)
        return core::unexpected(damaged("bad coder properties"));
    return filter;
}

// The coders from a folder's output back to its packed stream; only single chains (every
// header 7-Zip writes, and every folder of the common methods).
SevenZResult<std::vector<const Coder*>> coder_chain(const Folder& folder) {
    if (folder.packed_streams.size() != 1)
        return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "multi-stream folders"});
    std::vector<const Coder*> chain;
    std::uint64_t out = folder.main_out().value_or(0);
    // A chain longer than the number of coders has visited one twice; the bound ends such a loop.
    while (chain.size() <= folder.coders.size()) {
        std::uint64_t first_out = 0, first_in = 0;
        std::size_t c = 0;
        // Finds the coder that owns out, counting in streams along the way so that first_in is its
        // own. With the pair (0, 1) and two plain coders, out 0 gives coder 0; its in 0 is fed by
        // out 1, giving coder 1, whose in 1 has no pair and ends the chain.
        for (; c < folder.coders.size() && first_out + folder.coders[c].out_streams <= out; ++c) {
            first_out += folder.coders[c].out_streams;
            first_in += folder.coders[c].in_streams;
        }
        if (c == folder.coders.size() || folder.coders[c].in_streams != 1 || folder.coders[c].out_streams != 1)
            return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "complex coders"});
        chain.push_back(&folder.coders[c]);
        const auto bound = std::ranges::find(folder.bind_pairs, first_in,
                                             &std::pair<std::uint64_t, std::uint64_t>::first);
        if (bound == folder.bind_pairs.end()) return chain;
        out = bound->second;
    }
    return core::unexpected(damaged("coder chain loops"));
}

// Packed bytes are read from the file in pieces of this size.
constexpr std::size_t kPackedReadSize = 64 * 1024;

// A folder's output decoded as it is read: packed bytes from the file, AES when the chain starts
// with it, then liblzma's raw chain (nothing for COPY). Never more than the folder's unpack size.
class FolderDecoder {
public:
    // stream_ and the filter options are raw resources freed in the destructor; a copy would free
    // them twice.
    FolderDecoder(const FolderDecoder&) = delete;
    FolderDecoder& operator=(const FolderDecoder&) = delete;
    ~FolderDecoder() {
        if (lzma_) lzma_end(&stream_);
        for (auto& f : filters_) free(f.options);
    }

    // Finds the folder's packed bytes, then builds the decoding from the packed side out: AES
    // first, then one liblzma chain. The decoder keeps a reference to file but nothing of info, so
    // file must outlive it.
    static SevenZResult<std::unique_ptr<FolderDecoder>> open(const File& file, const StreamsInfo& info,
                                                             std::size_t folder_index,
                                                             const std::optional<std::string>& password) {
        const Folder& folder = info.folders[folder_index];
        TRY(auto chain, coder_chain(folder));
        std::size_t pack_index = 0;
        // pack_sizes is one list for all folders, so the place of this folder's stream is the
        // number of packed streams before it. With packed sizes 100 and 50 and pack_position 0,
        // the second folder starts at 32 + 100 = 132.
        for (std::size_t i = 0; i < folder_index; ++i) pack_index += info.folders[i].packed_streams.size();
        if (pack_index >= info.pack_sizes.size()) return core::unexpected(damaged("missing pack size"));
        std::uint64_t offset = kSignatureHeaderSize + info.pack_position;
        for (std::size_t i = 0; i < pack_index; ++i) {
            if (info.pack_sizes[i] > file.size()) return core::unexpected(damaged("data lies outside the file"));
            offset += info.pack_sizes[i];
        }
        const std::uint64_t packed = info.pack_sizes[pack_index];
        if (offset > file.size() || packed > file.size() - offset)
            return core::unexpected(damaged("data lies outside the file"));
        std::unique_ptr<FolderDecoder> decoder(new FolderDecoder(file, offset, packed, folder.unpack_size()));
        // The chain runs from the output to the packed side, so its last coder is the first to
        // touch the packed bytes.
        if (chain.back()->id == kAesId) {
            if (!password) return core::unexpected(SevenZError{SevenZError::Kind::password_required, {}});
            // CBC works on whole 16-byte blocks; with padding off, a part block would never come
            // out.
            if (packed % 16 != 0) return core::unexpected(damaged("encrypted data is not whole blocks"));
            std::string iv;
            TRY(auto key, aes_key(chain.back()->properties, *password, iv));
            decoder->cipher_.reset(EVP_CIPHER_CTX_new());
            if (!decoder->cipher_ || EVP_DecryptInit_ex(decoder->cipher_.get(), EVP_aes_256_cbc(), nullptr,
                                                        reinterpret_cast<const unsigned char*>(key.data()),
                                                        reinterpret_cast<const unsigned char*>(iv.data())) != 1)
                return core::unexpected(damaged("AES could not be set up"));
            // The data is filled up to a block without PKCS padding, and its real length comes
            // from the unpack sizes. With padding on, OpenSSL would hold back the last block for a
            // final call, which is not made here.
            EVP_CIPHER_CTX_set_padding(decoder->cipher_.get(), 0);
            chain.pop_back();
        }
        for (const Coder* coder : chain) {
            if (coder->id == kCopyId) continue;
            if (coder->id == kAesId)
                return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "nested encryption"});
            if (decoder->filters_.size() >= LZMA_FILTERS_MAX)
                return core::unexpected(SevenZError{SevenZError::Kind::unsupported_feature, "too many filters"});
            TRY(auto filter, lzma_filter_of(*coder));
            if (filter.id == LZMA_FILTER_LZMA1) {
                // 7z's LZMA streams end at their coder's size, not at a marker: without that size
                // the decoder (and a BCJ filter after it) would hold back the last bytes.
                std::uint64_t first_out = 0;
                // coder points into folder.coders, so walking up to it counts the out streams
                // before it and gives the index of its own size.
                for (const Coder* c = folder.coders.data(); c != coder; ++c) first_out += c->out_streams;
                if (first_out >= folder.unpack_sizes.size()) {
                    // Not yet in filters_, so the destructor would not free it.
                    free(filter.options);
                    return core::unexpected(damaged("missing unpack size"));
                }
                auto* options = static_cast<lzma_options_lzma*>(filter.options);
                filter.id = LZMA_FILTER_LZMA1EXT;
                // A stream that has an end marker besides its known size is accepted too.
                options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
                options->ext_size_low = static_cast<std::uint32_t>(folder.unpack_sizes[first_out]);
                options->ext_size_high = static_cast<std::uint32_t>(folder.unpack_sizes[first_out] >> 32);
            }
            // From here the destructor owns the options. The chain's order, output side first and
            // compressor last, is the order liblzma expects.
            decoder->filters_.push_back(filter);
        }
        if (!decoder->filters_.empty()) {
            // liblzma runs filters only ahead of a compressor; a filter over stored data it cannot.
            const lzma_vli last = decoder->filters_.back().id;
            if (last != LZMA_FILTER_LZMA1EXT && last != LZMA_FILTER_LZMA2) {
                const Coder* packed_side = nullptr;
                for (const Coder* coder : chain)
                    if (coder->id != kCopyId) packed_side = coder;
                return core::unexpected(SevenZError{SevenZError::Kind::unsupported_method,
                                                    packed_side ? method_name(packed_side->id) : "unknown"});
            }
            // liblzma wants the list closed by LZMA_VLI_UNKNOWN. The copy shares its options
            // pointers with filters_, which stays the owner.
            std::vector<lzma_filter> terminated = decoder->filters_;
            terminated.push_back({LZMA_VLI_UNKNOWN, nullptr});
            // The dictionary size comes from the archive, so it is weighed before the decoder
            // allocates it. A chain liblzma cannot size gives UINT64_MAX and is refused here too.
            if (lzma_raw_decoder_memusage(terminated.data()) > kDecoderMemoryLimit)
                return core::unexpected(SevenZError{SevenZError::Kind::limit, "decoder memory"});
            if (lzma_raw_decoder(&decoder->stream_, terminated.data()) != LZMA_OK)
                return core::unexpected(damaged("bad coder chain"));
            decoder->lzma_ = true;
        }
        return decoder;
    }

    // 0 once the folder's whole output has been given.
    SevenZResult<std::size_t> read(char* into, std::size_t size) {
        // Caps the request at what the folder still owes. For stored data that also cuts off
        // whatever fills up the last AES block.
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, out_left_));
        if (size == 0) return std::size_t{0};
        std::size_t produced = 0;
        if (!lzma_) {
            TRY(const bool more, fill());
            if (!more) return core::unexpected(failure("data is truncated"));
            produced = std::min(size, plain_.size() - plain_at_);
            std::memcpy(into, plain_.data() + plain_at_, produced);
            plain_at_ += produced;
        } else {
            stream_.next_out = reinterpret_cast<std::uint8_t*>(into);
            stream_.avail_out = size;
            // Goes on until at least one byte is out, since liblzma may take input without giving
            // any output.
            while (stream_.avail_out == size) {
                // plain_ may be replaced by fill() only once liblzma has used all of it, as
                // next_in points into it.
                if (stream_.avail_in == 0) {
                    TRY(const bool more, fill());
                    // LZMA_FINISH tells liblzma that no more input will come; it may then give
                    // what it still holds, or report a stream cut short instead of waiting.
                    input_done_ = !more;
                    stream_.next_in = reinterpret_cast<const std::uint8_t*>(plain_.data() + plain_at_);
                    stream_.avail_in = plain_.size() - plain_at_;
                    plain_at_ = plain_.size();
                }
                const lzma_ret status = lzma_code(&stream_, input_done_ ? LZMA_FINISH : LZMA_RUN);
                // The stream's end may come together with the last bytes, so what came out is
                // counted below; with none, the folder is shorter than its header says.
                if (status == LZMA_STREAM_END) break;
                if (status != LZMA_OK) return core::unexpected(failure("data did not decode"));
            }
            produced = size - stream_.avail_out;
            if (produced == 0) return core::unexpected(failure("data is truncated"));
        }
        out_left_ -= produced;
        return produced;
    }

private:
    FolderDecoder(const File& file, std::uint64_t offset, std::uint64_t packed, std::uint64_t unpacked)
        : file_(file), packed_at_(offset), packed_left_(packed), out_left_(unpacked) {}

    // Decrypted data that does not decode is the mark of a wrong password.
    SevenZError failure(std::string text) const {
        if (cipher_) return {SevenZError::Kind::bad_password, std::move(text)};
        return damaged(std::move(text));
    }

    // Makes plain bytes available; false when the packed stream is used up.
    SevenZResult<bool> fill() {
        if (plain_at_ < plain_.size()) return true;
        if (packed_left_ == 0) return false;
        // The piece size is a multiple of 16 and open made sure that the whole is too, so each
        // encrypted piece decrypts to as many bytes as it has, none held back.
        const std::uint64_t piece = std::min<std::uint64_t>(packed_left_, kPackedReadSize);
        TRY(std::string packed, file_.read(packed_at_, piece));
        packed_at_ += piece;
        packed_left_ -= piece;
        plain_at_ = 0;
        if (!cipher_) {
            plain_ = std::move(packed);
            return true;
        }
        // OpenSSL may write up to one block more than its input, so the room is there before the
        // call and cut to the true count after it.
        plain_.resize(packed.size() + 16);
        int written = 0;
        if (EVP_DecryptUpdate(cipher_.get(), reinterpret_cast<unsigned char*>(plain_.data()), &written,
                              reinterpret_cast<const unsigned char*>(packed.data()),
                              static_cast<int>(packed.size())) != 1)
            return core::unexpected(damaged("AES failed"));
        plain_.resize(static_cast<std::size_t>(written));
        return true;
    }

    const File& file_;
    std::uint64_t packed_at_;
    std::uint64_t packed_left_;
    std::uint64_t out_left_;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher_{nullptr, EVP_CIPHER_CTX_free};
    std::vector<lzma_filter> filters_;
    lzma_stream stream_ = LZMA_STREAM_INIT;
    bool lzma_ = false;
    bool input_done_ = false;
    std::string plain_;
    std::size_t plain_at_ = 0;
};

// Decodes a folder holding a header, whole.
SevenZResult<std::string> decode_folder(const File& file, const StreamsInfo& info, std::size_t folder_index,
                                        const std::optional<std::string>& password) {
    const Folder& folder = info.folders[folder_index];
    if (folder.unpack_size() > kMaxHeaderSize)
        return core::unexpected(SevenZError{SevenZError::Kind::limit, "header too large"});
    TRY(auto decoder, FolderDecoder::open(file, info, folder_index, password));
    std::string output(static_cast<std::size_t>(folder.unpack_size()), '\0');
    std::size_t filled = 0;
    while (filled < output.size()) {
        TRY(const std::size_t got, decoder->read(output.data() + filled, output.size() - filled));
        filled += got;
    }
    // With a wrong password an encrypted header may decode to noise; this turns it into a checksum
    // error, which map_7z_error reports as a wrong password when one was given.
    if (folder.crc && lzma_crc32(reinterpret_cast<const std::uint8_t*>(output.data()), output.size(), 0) != *folder.crc)
        return core::unexpected(SevenZError{SevenZError::Kind::checksum, "header CRC mismatch"});
    return output;
}

// Reads the files' properties, then lays the files over the streams. The header does not say which
// folder a file is in: files with data take the substreams in order.
SevenZResult<std::vector<SevenZFile>> read_files(HeaderReader& in, const StreamsInfo& streams, std::size_t limit) {
    TRY(std::uint64_t count, in.number());
    if (count > limit) return core::unexpected(SevenZError{SevenZError::Kind::too_many_files, {}});
    if (count > in.left()) return core::unexpected(damaged("file count exceeds the header"));
    std::vector<SevenZFile> files(static_cast<std::size_t>(count));
    std::vector<bool> empty_stream(files.size(), false);
    std::vector<bool> empty_file, anti;
    while (true) {
        TRY(std::uint64_t type, in.number());
        if (type == kEnd) break;
        TRY(std::uint64_t size, in.number());
        // Each property is read within its own bytes: one that is unknown is passed over whole,
        // and a malformed one cannot run into the next.
        TRY(auto body, in.bytes(size));
        HeaderReader property(body);
        // The empty-file and anti vectors have one bit per file without a stream, not one per
        // file, so the kEmptyStream property must come before them.
        std::uint64_t empties = static_cast<std::uint64_t>(std::ranges::count(empty_stream, true));
        switch (type) {
            case kEmptyStream: {
                TRY(empty_stream, property.bits(count));
                break;
            }
            case kEmptyFile: {
                TRY(empty_file, property.bits(empties));
                break;
            }
            case kAnti: {
                TRY(anti, property.bits(empties));
                break;
            }
            case kName: {
                TRY(std::uint8_t external, property.byte());
                if (external != 0) return core::unexpected(damaged("external names"));
                std::u16string name;
                std::size_t file = 0;
                // Names follow each other in UTF-16, each closed by a zero unit, in file order. An
                // empty name is kept as such; parse_archive fills it in.
                while (property.left() >= 2 && file < files.size()) {
                    TRY(auto pair, property.bytes(2));
                    const char16_t unit = core::utf16le_unit_at(pair, 0);
                    if (unit == 0) {
                        files[file++].name = core::utf8_from_utf16(name);
                        name.clear();
                    } else {
                        name += unit;
                    }
                }
                if (file != files.size()) return core::unexpected(damaged("names are missing"));
                break;
            }
            case kMTime:
            case kWinAttributes: {
                TRY(auto defined, property.defined(count));
                TRY(std::uint8_t external, property.byte());
                if (external != 0) return core::unexpected(damaged("external file properties"));
                for (std::size_t i = 0; i < files.size(); ++i) {
                    if (!defined[i]) continue;
                    if (type == kMTime) {
                        TRY(files[i].modified_filetime, property.u64());
                    } else {
                        TRY(files[i].attributes, property.u32());
                    }
                }
                break;
            }
            default: break;  // times and marks this listing does not use
        }
    }
    std::size_t empty_index = 0;
    std::size_t stream_index = 0;
    std::size_t folder_index = 0;
    std::uint64_t in_folder = 0;
    std::uint64_t folder_offset = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SevenZFile& file = files[i];
        // A file without a stream is a directory unless its bit in empty_file says otherwise. Take
        // one file with data, then two without, and empty_file bits 1 and 0: the second is an
        // empty file, the third a directory. No folder is set, so reading it needs no decoder.
        if (empty_stream[i]) {
            const bool is_empty_file = empty_index < empty_file.size() && empty_file[empty_index];
            file.is_anti = empty_index < anti.size() && anti[empty_index];
            file.is_dir = !is_empty_file;
            ++empty_index;
            continue;
        }
        // Moves on when a folder's streams are used up. It is a loop because folders with no
        // streams at all must be stepped over too.
        while (folder_index < streams.folders.size() && in_folder >= streams.folders[folder_index].unpack_streams) {
            ++folder_index;
            in_folder = 0;
        }
        if (folder_index >= streams.folders.size() || stream_index >= streams.substream_sizes.size())
            return core::unexpected(damaged("more files than streams"));
        const Folder& folder = streams.folders[folder_index];
        if (in_folder == 0) folder_offset = 0;
        file.folder = folder_index;
        // The place of the file in its folder's output: files of 40, 25 and 35 bytes start at 0,
        // 40 and 65. SevenZEntryReader skips that much before it reads.
        file.folder_offset = folder_offset;
        if (stream_index < streams.substream_crcs.size()) file.crc = streams.substream_crcs[stream_index];
        file.size = streams.substream_sizes[stream_index++];
        folder_offset += file.size;
        file.encrypted = folder.encrypted();
        // Files in one folder are packed together, so the folder's packed size goes to its first
        // file and the others add nothing.
        if (in_folder == 0) {
            std::size_t pack_index = 0;
            for (std::size_t f = 0; f < folder_index; ++f) pack_index += streams.folders[f].packed_streams.size();
            for (std::size_t p = 0; p < folder.packed_streams.size(); ++p)
                if (pack_index + p < streams.pack_sizes.size()) file.packed_size += streams.pack_sizes[pack_index + p];
        }
        ++in_folder;
    }
    return files;
}

// Reads a plain header after its kHeader tag. The sections are optional but ordered, property
// holding the next tag as in read_streams_info.
SevenZResult<std::vector<SevenZFile>> read_header(HeaderReader& in, StreamsInfo& streams, std::size_t limit) {
    TRY(std::uint8_t property, in.byte());
    if (property == kArchiveProperties) {
        while (true) {
            TRY(std::uint64_t type, in.number());
            if (type == kEnd) break;
            TRY(std::uint64_t size, in.number());
            TRY(auto ignored, in.bytes(size));
            (void)ignored;
        }
        TRY(property, in.byte());
    }
    if (property == kAdditionalStreamsInfo) {
        // Must be parsed to find its end, since the section gives no length.
        TRY(auto ignored, read_streams_info(in));
        (void)ignored;
        TRY(property, in.byte());
    }
    if (property == kMainStreamsInfo) {
        TRY(streams, read_streams_info(in));
        TRY(property, in.byte());
    }
    if (property == kFilesInfo) {
        TRY(auto files, read_files(in, streams, limit));
        return files;
    }
    if (property != kEnd) return core::unexpected(damaged("bad header"));
    return std::vector<SevenZFile>{};
}

// file is on the heap, so its address stays the same when this struct is moved; decoders hold a
// reference to it.
struct ParsedArchive {
    std::unique_ptr<File> file;
    StreamsInfo streams;
    std::vector<SevenZFile> files;
};

SevenZResult<ParsedArchive> parse_archive(const std::filesystem::path& path, const std::optional<std::string>& password,
                                          std::size_t entry_limit) {
    auto fd = core::open_regular_file(path, O_RDONLY);
    if (!fd) {
        if (fd.error().code == core::ErrorCode::NotFound)
            return core::unexpected(SevenZError{SevenZError::Kind::not_found, {}});
        return core::unexpected(damaged(fd.error().detail.value_or(fd.error().message)));
    }
    struct stat info{};
    if (::fstat(fd->get(), &info) != 0) return core::unexpected(damaged("I/O error"));
    ParsedArchive parsed;
    parsed.file = std::make_unique<File>(std::move(fd).value(), static_cast<std::uint64_t>(info.st_size));
    const File& file = *parsed.file;
    if (file.size() < kSignatureHeaderSize) return core::unexpected(damaged("not a 7z archive"));
    TRY(std::string start, file.read(0, kSignatureHeaderSize));
    if (!std::string_view(start).starts_with(kSignature)) return core::unexpected(damaged("bad signature"));
    if (start[6] != 0) return core::unexpected(damaged("unsupported version"));
    // Bytes 8 to 11 hold the checksum of the 20 bytes from 12 on, and those are the next header's
    // offset (8), size (8) and checksum (4). They are verified before they are used.
    HeaderReader start_reader(std::string_view(start).substr(8));
    TRY(std::uint32_t start_crc, start_reader.u32());
    if (lzma_crc32(reinterpret_cast<const std::uint8_t*>(start.data()) + 12, 20, 0) != start_crc)
        return core::unexpected(damaged("start header CRC mismatch"));
    TRY(std::uint64_t next_offset, start_reader.u64());
    TRY(std::uint64_t next_size, start_reader.u64());
    TRY(std::uint32_t next_crc, start_reader.u32());
    if (next_size == 0) return parsed;
    if (next_size > kMaxHeaderSize) return core::unexpected(SevenZError{SevenZError::Kind::limit, "header too large"});
    // Keeps the sum in the read below from wrapping; File::read then checks the exact range.
    if (next_offset > file.size()) return core::unexpected(damaged("header lies outside the file"));
    TRY(std::string header, file.read(kSignatureHeaderSize + next_offset, next_size));
    if (lzma_crc32(reinterpret_cast<const std::uint8_t*>(header.data()), header.size(), 0) != next_crc)
        return core::unexpected(damaged("header CRC mismatch"));
    // An encoded header names the folder that holds the real one, possibly encoded again.
    for (int depth = 0; depth < 4; ++depth) {
        // Four turns leave room for three encoded layers around the plain header. An archive
        // cannot keep the loop going by encoding its header without end.
        HeaderReader in(header);
        TRY(std::uint8_t property, in.byte());
        if (property == kHeader) {
            TRY(parsed.files, read_header(in, parsed.streams, entry_limit));
            // A file stored without a name (data piped into 7-Zip) is named, as 7-Zip names it,
            // after the archive without its extension.
            for (auto& named : parsed.files)
                if (named.name.empty()) named.name = path.stem().string();
            return parsed;
        }
        if (property != kEncodedHeader) return core::unexpected(damaged("bad header"));
        TRY(auto streams, read_streams_info(in));
        if (streams.folders.empty()) return core::unexpected(damaged("encoded header has no folder"));
        // Replaces the bytes that the reader in looks at; in is not used after this, and the next
        // turn makes a new one.
        TRY(header, decode_folder(file, streams, 0, password));
    }
    return core::unexpected(damaged("headers nested too deeply"));
}

}  // namespace

SevenZResult<std::vector<SevenZFile>> read_seven_z_directory(const std::filesystem::path& path,
                                                             const std::optional<std::string>& password,
                                                             std::size_t entry_limit) {
    TRY(auto parsed, parse_archive(path, password, entry_limit));
    return std::move(parsed.files);
}

// Member order matters: decoder refers to the File in archive, so it comes later and is destroyed
// first.
struct SevenZEntryReader::State {
    ParsedArchive archive;
    SevenZFile file;
    std::unique_ptr<FolderDecoder> decoder;
    // to_skip counts down to the file's first byte, left then to its last; crc covers just the
    // bytes handed out between.
    std::uint64_t to_skip = 0;
    std::uint64_t left = 0;
    std::uint32_t crc = 0;
};

SevenZEntryReader::SevenZEntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
SevenZEntryReader::~SevenZEntryReader() = default;

const SevenZFile& SevenZEntryReader::file() const { return state_->file; }

SevenZResult<std::unique_ptr<SevenZEntryReader>> SevenZEntryReader::open(
    const std::filesystem::path& path, const std::optional<std::string>& password, std::size_t entry_limit,
    const std::function<bool(const SevenZFile&)>& match) {
    TRY(auto parsed, parse_archive(path, password, entry_limit));
    const auto found = std::ranges::find_if(parsed.files, match);
    if (found == parsed.files.end()) return std::unique_ptr<SevenZEntryReader>{};
    auto state = std::make_unique<State>();
    // Copied before parsed is moved, as found points into its list.
    state->file = *found;
    state->archive = std::move(parsed);
    // A file without a folder gets no decoder; left stays 0 and the first read returns 0.
    if (const auto folder = state->file.folder) {
        if (*folder >= state->archive.streams.folders.size())
            return core::unexpected(damaged("file outside its folders"));
        TRY(state->decoder, FolderDecoder::open(*state->archive.file, state->archive.streams, *folder, password));
        state->to_skip = state->file.folder_offset;
        state->left = state->file.size;
    }
    return std::unique_ptr<SevenZEntryReader>(new SevenZEntryReader(std::move(state)));
}

SevenZResult<std::size_t> SevenZEntryReader::read(char* into, std::size_t size) {
    State& s = *state_;
    // A solid folder holds the files before this one first: they are decoded and dropped.
    while (s.to_skip > 0) {
        // The caller's buffer is scratch space for this. With a buffer of 65536 and 100000 bytes
        // to skip, at most 65536 and then at most the rest are asked for, so the file's own bytes
        // are not dropped.
        TRY(const std::size_t got,
            s.decoder->read(into, static_cast<std::size_t>(std::min<std::uint64_t>(size, s.to_skip))));
        if (got == 0) return core::unexpected(damaged("data is truncated"));
        s.to_skip -= got;
    }
    // The checksum is compared only by the read that finds nothing left: a caller must read until
    // it gets 0, and has the bytes before a mismatch is known.
    if (s.left == 0) {
        if (s.decoder && s.file.crc && s.crc != *s.file.crc)
            return core::unexpected(SevenZError{SevenZError::Kind::checksum, "CRC mismatch"});
        return std::size_t{0};
    }
    TRY(const std::size_t got, s.decoder->read(into, static_cast<std::size_t>(std::min<std::uint64_t>(size, s.left))));
    if (got == 0) return core::unexpected(damaged("data is truncated"));
    // The previous value goes in as the start, so the checksum runs on over pieces of any size.
    s.crc = lzma_crc32(reinterpret_cast<const std::uint8_t*>(into), got, s.crc);
    s.left -= got;
    return got;
}

core::TervaneError map_7z_error(const SevenZError& error, const std::filesystem::path& archive_path,
                                bool password_given) {
    using Kind = SevenZError::Kind;
    core::TervaneError mapped;
    const auto with_detail = [](core::TervaneError e, std::string detail) {
        e.detail = std::move(detail);
        return e;
    };
    // Comes first in the chain and depends on password_given: without a password a checksum
    // failure goes on to the last branch and is told as damage.
    if ((error.kind == Kind::checksum || error.kind == Kind::bad_password) && password_given) {
        mapped = with_detail(
            core::new_tervane_error(core::ErrorCode::ArchiveEncrypted, "The archive password is incorrect."),
            "wrong-password");
    } else if (error.kind == Kind::unsupported_method) {
        mapped = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                         "Unsupported 7z compression method: " + error.text);
    } else if (error.kind == Kind::password_required) {
        mapped = with_detail(
            core::new_tervane_error(core::ErrorCode::ArchiveEncrypted, "This 7z archive is password-protected."),
            "password-required");
    } else if (error.kind == Kind::unsupported_feature) {
        mapped = core::new_tervane_error(core::ErrorCode::ProviderUnsupported, error.text);
    } else if (error.kind == Kind::not_found) {
        mapped = core::new_tervane_error(core::ErrorCode::NotFound, "The archive entry could not be found.");
    } else if (error.kind == Kind::limit) {
        mapped = with_detail(
            core::new_tervane_error(core::ErrorCode::ArchiveUnsafe, "The 7z archive exceeds safety limits."),
            error.text);
    } else {
        mapped = with_detail(
            core::new_tervane_error(core::ErrorCode::ArchiveCorrupt,
                                    "The 7z archive appears to be damaged or uses an unsupported feature."),
            error.text.empty() ? std::string("checksum verification failed") : error.text);
    }
    // Every branch leads here, so each mapped error carries the archive's path.
    return core::with_location(std::move(mapped), archive_path.native());
}

}  // namespace tervane::archive
