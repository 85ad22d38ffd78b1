/*
 * Builds the metadata record of one file. The extension suggests a type, the first bytes can
 * correct it, and the resulting MIME type chooses a reader. The reader's values then fill gaps in
 * the record, and labelled details are made from the merged fields last. File access goes through
 * MetadataFiles, and a failed read becomes empty bytes or an empty result, so one unreadable part
 * does not end the extraction with an error.
 */
#include "tervane/metadata/extract.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "tervane/core/byte_view.hpp"
#include "tervane/metadata/audio_tags.hpp"
#include "tervane/metadata/exif.hpp"
#include "tervane/metadata/image_size.hpp"
#include "tervane/metadata/mp4_metadata.hpp"
#include "tervane/metadata/office_properties.hpp"
#include "tervane/metadata/pdf_metadata.hpp"
#include "tervane/metadata/reader_helpers.hpp"
#include "tervane/metadata/sniffing.hpp"
#include "tervane/metadata/svg_size.hpp"

namespace tervane::metadata {

namespace {

// A failed read looks like an empty file to the readers, so callers need no separate failure path.
std::string bytes_or_empty(const MetadataFiles& files, const std::string& path, std::size_t limit) {
    auto bytes = files.read_file_head(path, limit);
    return bytes ? std::move(*bytes) : std::string();
}

// When the content disagrees with the extension, the MIME type follows the content. The label is
// kept if the extension is the canonical one for the sniffed type; otherwise it is replaced too.
// With equal MIME types nothing changes, so the extension's own label survives.
void apply_sniffed(ExtractedMetadata& out, const SniffedType& sniffed, const std::optional<std::string>& extension) {
    if (out.mime == sniffed.mime) return;
    out.mime = std::string(sniffed.mime);
    const bool keeps_label = out.kind_label && extension == sniffed.canonical_extension;
    if (!keeps_label) out.kind_label = std::string(sniffed.kind_label);
}

ExtractedMetadata read_image(const MetadataFiles& files, const std::string& path, std::string_view mime) {
    // One bounded head serves the header readers and the EXIF search.
    const std::string head = bytes_or_empty(files, path, kRasterHeadBytes);
    ExtractedMetadata result = read_raster_size(head, mime);
    if (mime == "image/jpeg") {
        if (const auto segment = find_exif_segment(head)) {
            ExtractedMetadata exif = read_exif_metadata(*segment);
            // Fields are moved one by one so that the pixel size found by the header reader stays
            // in the result.
            result.date_taken = std::move(exif.date_taken);
            result.camera = std::move(exif.camera);
            result.orientation = exif.orientation;
            result.gps = std::move(exif.gps);
        }
    }
    return result;
}

ExtractedMetadata read_flac(const MetadataFiles& files, const std::string& path) {
    ExtractedMetadata result = read_flac_metadata(bytes_or_empty(files, path, kAudioReadBytes));
    const auto size = files.file_size_of(path);
    if (result.duration_ms && *result.duration_ms != 0 && size) {
        // Bits per millisecond equal kilobits per second: 3000000 bytes over 240000 ms give
        // 3000000 * 8 / 240000 = 100 kbps. This is an average over the whole file, tags included.
        // The zero test above guards the division.
        const auto kbps = core::multiply_divide(*size, 8, *result.duration_ms);
        if (kbps && *kbps <= UINT32_MAX) result.bitrate_kbps = static_cast<std::uint32_t>(*kbps);
    }
    return result;
}

ExtractedMetadata read_mp3(const MetadataFiles& files, const std::string& path) {
    const std::string bytes = bytes_or_empty(files, path, kAudioReadBytes);
    const auto size = files.file_size_of(path);
    // The reader gets the full file size besides the buffer, which may hold just the beginning;
    // with the size unknown, the buffer's length stands in.
    ExtractedMetadata result = read_mp3_metadata(bytes, size.value_or(bytes.size()));
    // Only when the buffer is the whole file does its end hold the ID3v1 block.
    if (!result.title && !result.artist && size && *size <= kAudioReadBytes) apply_id3v1_tag(bytes, result);
    return result;
}

ExtractedMetadata read_audio(const MetadataFiles& files, const std::string& path, std::string_view mime,
                             std::string_view head) {
    // The checks run in order and mix type and content, so a head starting with "RIFF" is read as
    // WAV even if the MIME type names another audio format.
    if (mime == "audio/wav" || head.starts_with("RIFF"))
        return read_wav_metadata(bytes_or_empty(files, path, kAudioReadBytes));
    if (head.starts_with("fLaC") || mime == "audio/flac") return read_flac(files, path);
    if (mime == "audio/mp4") {
        ExtractedMetadata result = read_mp4_metadata(bytes_or_empty(files, path, kAudioReadBytes));
        result.kind_label = "M4A Audio";
        return result;
    }
    // A leading 0xFF can be the start of an MPEG frame sync, which covers MP3 data without an ID3
    // tag in front.
    if (mime == "audio/mpeg" || head.starts_with("ID3") || (head.size() >= 2 && head.front() == '\xFF'))
        return read_mp3(files, path);
    return {};
}

bool is_iso_media(std::string_view mime, std::string_view head) {
    if (mime == "video/quicktime" || mime == "video/mp4") return true;
    // The first box starts with a 4-byte size, so its type "ftyp" is found at offset 4. The length
    // test also keeps substr from throwing on a short head.
    return head.size() >= 12 && head.substr(4, 4) == "ftyp";
}

// Plain ZIP is listed as well, so a package recognised just by its container still reaches the
// office reader.
bool is_office_package(std::string_view mime) {
    static constexpr std::string_view kTypes[] = {
        "application/zip",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.openxmlformats-officedocument.presentationml.presentation",
        "application/vnd.oasis.opendocument.text",
        "application/vnd.oasis.opendocument.spreadsheet",
        "application/vnd.oasis.opendocument.presentation",
        "application/vnd.ms-word.document.macroEnabled.12",
        "application/vnd.ms-excel.sheet.macroEnabled.12",
        "application/vnd.ms-powerpoint.presentation.macroEnabled.12",
    };
    return std::find(std::begin(kTypes), std::end(kTypes), mime) != std::end(kTypes);
}

ExtractedMetadata read_office(const MetadataFiles& files, const std::string& path,
                              const std::optional<std::string>& extension) {
    auto file = files.open_file(path);
    if (!file) return {};
    // The package takes over the open descriptor and must outlive the property read below.
    const auto package = ZipPackage::open(std::move(*file));
    if (!package) return {};
    return read_office_properties(*package, extension);
}

ExtractedMetadata read_by_type(const MetadataFiles& files, const std::string& path, std::string_view mime,
                               std::string_view head, const std::optional<std::string>& extension) {
    ExtractedMetadata result;
    // SVG has to be tested before the general "image/" branch, which would hand it to the raster
    // header readers.
    if (mime == "image/svg+xml") return read_svg_size(bytes_or_empty(files, path, kSvgHeadBytes));
    if (mime.starts_with("image/")) return read_image(files, path, mime);
    if (mime.starts_with("audio/")) return read_audio(files, path, mime, head);
    if (mime.starts_with("video/")) {
        if (is_iso_media(mime, head)) return read_mp4_metadata(bytes_or_empty(files, path, kVideoReadBytes));
        return result;
    }
    if (mime == "application/pdf") return read_pdf_metadata(bytes_or_empty(files, path, kPdfReadBytes));
    if (is_office_package(mime)) return read_office(files, path, extension);
    // For text the content adds the encoding alone, judged from a bounded head.
    if (mime.starts_with("text/"))
        result.encoding = std::string(detect_text_encoding(bytes_or_empty(files, path, kTextEncodingBytes)));
    return result;
}

std::string decimal(std::uint32_t value) { return std::to_string(value); }

// One row of the details list. The function returns none when the field is unset, and the row is
// then left out.
struct GeneralDetail {
    std::string_view label;
    std::function<std::optional<std::string>(const ExtractedMetadata&)> text;
};

template <class Member>
auto as_is(Member member) {
    return [member](const ExtractedMetadata& m) { return m.*member; };
}

// The lambda keeps a view of the unit, not a copy, so the unit must outlive the table; the string
// literals used here do.
template <class Member>
auto number_with(Member member, std::string_view unit = {}) {
    return [member, unit](const ExtractedMetadata& m) -> std::optional<std::string> {
        if (!(m.*member)) return std::nullopt;
        return decimal(*(m.*member)) + std::string(unit);
    };
}

// The order of this table is the order in which the rows are appended. It is built on the first
// call and shared afterwards.
const std::vector<GeneralDetail>& general_details() {
    using M = ExtractedMetadata;
    static const std::vector<GeneralDetail> details = {
        {"Kind", as_is(&M::kind_label)},
        {"MIME type", as_is(&M::mime)},
        {"Dimensions", as_is(&M::dimensions)},
        {"Duration",
         [](const M& m) -> std::optional<std::string> {
             if (!m.duration_ms) return std::nullopt;
             return format_duration_ms(*m.duration_ms);
         }},
        {"Title", as_is(&M::title)},
        {"Author", as_is(&M::author)},
        {"Artist", as_is(&M::artist)},
        {"Album", as_is(&M::album)},
        {"Pages", number_with(&M::page_count)},
        {"Sheets", number_with(&M::sheet_count)},
        {"Slides", number_with(&M::slide_count)},
        {"Codec", as_is(&M::codec)},
        {"Bitrate", number_with(&M::bitrate_kbps, " kbps")},
        {"Sample rate", number_with(&M::sample_rate_hz, " Hz")},
        {"Encoding", as_is(&M::encoding)},
        {"Date taken", as_is(&M::date_taken)},
        {"Camera", as_is(&M::camera)},
        {"Orientation", number_with(&M::orientation)},
        {"GPS", as_is(&M::gps)},
    };
    return details;
}

}  // namespace

// Milliseconds are cut off, not rounded: 65999 gives "1:05". Hours appear from 3600000 up, with
// minutes padded: 3725000 gives "1:02:05".
std::string format_duration_ms(std::uint64_t ms) {
    const std::uint64_t hours = ms / 3600000;
    const std::uint64_t minutes = (ms / 1000 % 3600) / 60;
    const std::uint64_t seconds = ms / 1000 % 60;
    if (ms >= 3600000) return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
    return fmt::format("{}:{:02}", minutes, seconds);
}

ExtractedMetadata extract_file_metadata(const MetadataFiles& files, const std::string& path) {
    ExtractedMetadata out;
    const auto extension = file_extension(path);
    if (extension) {
        if (const auto type = mime_and_kind_for_extension(*extension)) {
            out.mime = std::string(type->mime);
            out.kind_label = std::string(type->kind_label);
        }
    }

    auto head = files.read_file_head(path, kSniffHeadBytes);
    // Without a readable head, the extension is the sole evidence: the result carries its type and
    // at most a "Kind" detail.
    if (!head) {
        if (out.kind_label) push_metadata_detail(out.details, "Kind", *out.kind_label);
        return out;
    }
    // Sniffing has to come before the reader is chosen, since a corrected MIME type can select a
    // different one.
    if (const auto sniffed = sniff_content_type(*head, extension)) apply_sniffed(out, *sniffed, extension);

    if (out.mime) merge_reader_result(out, read_by_type(files, path, *out.mime, *head, extension));

    // This runs after the merge so that it sees the reader's values. Details the reader added
    // itself come first, and a label already present is not added again.
    for (const auto& detail : general_details())
        if (auto text = detail.text(out))
            push_metadata_detail(out.details, std::string(detail.label), std::move(*text));
    return out;
}

}  // namespace tervane::metadata
