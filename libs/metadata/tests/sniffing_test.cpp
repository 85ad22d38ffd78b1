/*
 * Pins down how a file's type and text encoding are found, by extension and by leading bytes. Each
 * test walks a table of inputs and expected results, so a new rule is covered by a new row. The
 * extension lookup and the content sniffer are tested apart, but they share labels, and the
 * sniffer also takes the extension as a hint that can allow or block a match. Many heads sit one
 * byte short of a signature, to show that a partial match counts as none.
 */
#include "tervane/metadata/sniffing.hpp"

#include <gtest/gtest.h>

using namespace tervane::metadata;
using namespace std::string_literals;

namespace {

// The views point at string literals, which live as long as the program, so the table can be
// constexpr.
struct ExtensionCase {
    std::string_view extension, mime, kind;
};

constexpr std::string_view kDocx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
constexpr std::string_view kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view kPptx = "application/vnd.openxmlformats-officedocument.presentationml.presentation";
constexpr std::string_view kExe = "application/vnd.microsoft.portable-executable";

// Extensions that share a MIME type can still differ in label: txt, log, ini and bat are all
// text/plain but have four different kinds. A change to a label or type in the lookup has to be
// made here too.
constexpr ExtensionCase kExtensionRows[] = {
    {"png", "image/png", "PNG Image"},
    {"jpg", "image/jpeg", "JPEG Image"},
    {"jpeg", "image/jpeg", "JPEG Image"},
    {"gif", "image/gif", "GIF Image"},
    {"bmp", "image/bmp", "BMP Image"},
    {"webp", "image/webp", "WebP Image"},
    {"tif", "image/tiff", "TIFF Image"},
    {"tiff", "image/tiff", "TIFF Image"},
    {"svg", "image/svg+xml", "SVG Image"},
    {"mp3", "audio/mpeg", "MP3 Audio"},
    {"wav", "audio/wav", "WAV Audio"},
    {"flac", "audio/flac", "FLAC Audio"},
    {"ogg", "audio/ogg", "Ogg Audio"},
    {"oga", "audio/ogg", "Ogg Audio"},
    {"m4a", "audio/mp4", "M4A Audio"},
    {"mp4", "video/mp4", "MP4 Video"},
    {"m4v", "video/mp4", "MP4 Video"},
    {"mov", "video/quicktime", "QuickTime Video"},
    {"mkv", "video/x-matroska", "Matroska Video"},
    {"webm", "video/webm", "WebM Video"},
    {"avi", "video/x-msvideo", "AVI Video"},
    {"pdf", "application/pdf", "PDF Document"},
    {"docx", kDocx, "Word Document"},
    {"xlsx", kXlsx, "Excel Spreadsheet"},
    {"pptx", kPptx, "PowerPoint Presentation"},
    {"odt", "application/vnd.oasis.opendocument.text", "ODF Text Document"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet", "ODF Spreadsheet"},
    {"odp", "application/vnd.oasis.opendocument.presentation", "ODF Presentation"},
    {"zip", "application/zip", "ZIP Archive"},
    {"7z", "application/x-7z-compressed", "7-Zip Archive"},
    {"rar", "application/vnd.rar", "RAR Archive"},
    {"tar", "application/x-tar", "TAR Archive"},
    {"gz", "application/gzip", "GZip Archive"},
    {"tgz", "application/gzip", "GZip Archive"},
    {"txt", "text/plain", "Text Document"},
    {"log", "text/plain", "Log File"},
    {"md", "text/markdown", "Markdown Document"},
    {"markdown", "text/markdown", "Markdown Document"},
    {"csv", "text/csv", "CSV Document"},
    {"xml", "text/xml", "XML Document"},
    {"htm", "text/html", "HTML Document"},
    {"html", "text/html", "HTML Document"},
    {"css", "text/css", "Stylesheet"},
    {"js", "text/javascript", "JavaScript File"},
    {"mjs", "text/javascript", "JavaScript File"},
    {"cjs", "text/javascript", "JavaScript File"},
    {"ts", "text/typescript", "TypeScript File"},
    {"tsx", "text/typescript", "TypeScript File"},
    {"json", "application/json", "JSON File"},
    {"yml", "application/yaml", "YAML File"},
    {"yaml", "application/yaml", "YAML File"},
    {"toml", "application/toml", "TOML File"},
    {"ini", "text/plain", "Configuration File"},
    {"cfg", "text/plain", "Configuration File"},
    {"conf", "text/plain", "Configuration File"},
    {"py", "text/x-python", "Python File"},
    {"rs", "text/x-rust", "Rust Source File"},
    {"sh", "text/x-shellscript", "Shell Script"},
    {"bat", "text/plain", "Batch File"},
    {"cmd", "text/plain", "Batch File"},
    {"ps1", "text/plain", "PowerShell Script"},
    {"exe", kExe, "Application"},
    {"msi", kExe, "Application"},
    {"lnk", "application/x-ms-shortcut", "Shortcut"},
    {"docm", "application/vnd.ms-word.document.macroEnabled.12", "Word Macro-Enabled Document"},
    {"xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12", "Excel Macro-Enabled Spreadsheet"},
    {"pptm", "application/vnd.ms-powerpoint.presentation.macroEnabled.12", "PowerPoint Macro-Enabled Presentation"},
};

TEST(Sniffing, EveryExtensionRowAndNothingElse) {
    for (const auto& c : kExtensionRows) {
        const auto type = mime_and_kind_for_extension(c.extension);
        // ASSERT ends the test at the first unknown extension; value_or in the checks below avoids
        // an unchecked access to the optional.
        ASSERT_TRUE(type) << c.extension;
        EXPECT_EQ(type.value_or(FileType{}).mime, c.mime) << c.extension;
        EXPECT_EQ(type.value_or(FileType{}).kind_label, c.kind) << c.extension;
    }
    // "JPG" is refused because the lookup compares case exactly. Callers have to pass lower case,
    // which is the form file_extension is expected to return in the next test.
    for (std::string_view other : {"", "JPG", "3gp", "heic", "dotx", "jpe"})
        EXPECT_FALSE(mime_and_kind_for_extension(other)) << other;
}

TEST(Sniffing, ExtensionOfTheLastComponent) {
    // Only the part after the last slash counts, so the dot in "/dir.d/README" is ignored. A dot
    // that starts the name marks no extension, but in "..x" the last dot is the second one and
    // gives "x". A name ending in a dot has an empty extension, which is not the same as having
    // none.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"/p/PHOTO.JPG", "jpg"},
        {"/p/backup.tar.gz", "gz"},
        {"/p/.profile", std::nullopt},
        {"/p/README", std::nullopt},
        {"/dir.d/README", std::nullopt},
        {"/p/..", std::nullopt},
        {"/p/..x", "x"},
        {"/p/a.", ""},
        {"rel/Ünï.TXT", "txt"},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(file_extension(path), extension) << path;
}

// The head is a std::string rather than a view of a C string, so it can carry zero bytes. Where
// mime is empty, kind and canonical are not looked at.
struct SniffCase {
    std::string head;
    std::optional<std::string_view> extension;
    std::optional<std::string_view> mime;  // nullopt: no rule matches
    std::string_view kind = {};
    std::string_view canonical = {};
};

// Builds the start of an ISO media file: a four-byte size, "ftyp", the brand and four zero bytes,
// 16 bytes for a four-letter brand. The s suffix keeps the zeros that would otherwise end the
// literal. "ftyp" is a literal of its own because its "f" is a hex digit and would be read as part
// of \x18.
std::string ftyp(std::string_view brand) { return "\0\0\0\x18"s + "ftyp" + std::string(brand) + "\0\0\0\0"s; }

// Several signatures appear both whole and one byte short, which fixes the least length of each
// rule. RIFF needs 12 bytes, since the name at offset 8 separates WAVE from WEBP. For a bare MPEG
// frame the upper four bits of the third byte must not be zero: 0x90 gives 9 and 0x10 gives 1,
// which match, while 0x0f gives 0 and does not.
TEST(Sniffing, RulesInOrderWithTheirLengths) {
    // "BM" is only two bytes and could start ordinary text, so it counts only together with the
    // bmp extension. A ZIP signature is declined for docx and odp, which are ZIP containers
    // themselves and would otherwise be labelled as plain archives; an extension such as bin does
    // not block it. An XML prolog alone proves nothing until an svg tag follows.
    const SniffCase cases[] = {
        {"\x89PNG\r\n\x1a\n", std::nullopt, "image/png", "PNG Image", "png"},
        {"\x89PNG\r\n\x1a", std::nullopt, std::nullopt},  // 7 bytes
        {"\xff\xd8\xff", std::nullopt, "image/jpeg", "JPEG Image", "jpg"},
        {"\xff\xd8", std::nullopt, std::nullopt},
        {"GIF87a", std::nullopt, "image/gif", "GIF Image", "gif"},
        {"GIF89a", std::nullopt, "image/gif", "GIF Image", "gif"},
        {"GIF89", std::nullopt, std::nullopt},
        {"RIFF\0\0\0\0WAVE"s, std::nullopt, "audio/wav", "WAV Audio", "wav"},
        {"RIFF\0\0\0\0WEBP"s, std::nullopt, "image/webp", "WebP Image", "webp"},
        {"RIFF\0\0\0\0WEB"s, std::nullopt, std::nullopt},
        {"BM", "bmp", "image/bmp", "BMP Image", "bmp"},
        {"BM", "png", std::nullopt},
        {"BM", std::nullopt, std::nullopt},
        {"%PDF-", std::nullopt, "application/pdf", "PDF Document", "pdf"},
        {"%PDF", std::nullopt, std::nullopt},
        {"fLaC", std::nullopt, "audio/flac", "FLAC Audio", "flac"},
        {"OggS", std::nullopt, "audio/ogg", "Ogg Audio", "ogg"},
        {"ID3", std::nullopt, "audio/mpeg", "MP3 Audio", "mp3"},
        {"\xff\xfb\x90", std::nullopt, "audio/mpeg", "MP3 Audio", "mp3"},
        {"\xff\xfb\x0f", std::nullopt, std::nullopt},  // no bit-rate index
        {"\xff\xf3\x10", std::nullopt, "audio/mpeg", "MP3 Audio", "mp3"},
        {"\x1a\x45\xdf\xa3", std::nullopt, "video/x-matroska", "Matroska Video", "mkv"},
        {"\x1a\x45\xdf", std::nullopt, std::nullopt},
        {"PK\x03\x04"s, std::nullopt, "application/zip", "ZIP Archive", "zip"},
        {"PK\x03\x04"s, "bin", "application/zip", "ZIP Archive", "zip"},
        {"PK\x03\x04"s, "docx", std::nullopt},
        {"PK\x03\x04"s, "odp", std::nullopt},
        {"PK\x03"s, std::nullopt, std::nullopt},
        {"<svg>", std::nullopt, "image/svg+xml", "SVG Image", "svg"},
        {"\n\t <?xml version=\"1.0\"?>\n<svg/>", std::nullopt, "image/svg+xml", "SVG Image", "svg"},
        {"<?xml version=\"1.0\"?><root/>", std::nullopt, std::nullopt},
        {"\n\n<!DOCTYPE html><p>", std::nullopt, "text/html", "HTML Document", "html"},
        {"<!doctype html><p>", std::nullopt, std::nullopt},
        {"<html>", std::nullopt, "text/html", "HTML Document", "html"},
        {"  <sv", std::nullopt, std::nullopt},     // fewer than 4 bytes after the blanks
        {"<svg\xff", std::nullopt, std::nullopt},  // not UTF-8
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto sniffed = sniff_content_type(c.head, c.extension);
        // For a row without a type, any match at all is a failure.
        if (!c.mime) {
            EXPECT_FALSE(sniffed) << c.head;
            continue;
        }
        ASSERT_TRUE(sniffed) << c.head;
        // Comparing the whole struct checks the type, the label and the canonical extension in one
        // step.
        EXPECT_EQ(sniffed.value_or(SniffedType{}), (SniffedType{*c.mime, c.kind, c.canonical})) << c.head;
    }
}

TEST(Sniffing, IsoMediaBrandsByExtension) {
    // Brand and extension decide together. The brand "qt  " sets the QuickTime type, yet the label
    // and canonical extension stay those of MP4, even for mov. With bin or no extension that brand
    // matches nothing, whereas "isom" is enough by itself. The last head ends after three letters
    // of the brand, at 11 bytes, and is too short.
    const SniffCase cases[] = {
        {ftyp("isom"), "mp4", "video/mp4", "MP4 Video", "mp4"},
        {ftyp("qt  "), "mp4", "video/quicktime", "MP4 Video", "mp4"},
        {ftyp("qt  "), "mov", "video/quicktime", "MP4 Video", "mp4"},
        {ftyp("3gp4"), "3gp", "video/mp4", "MP4 Video", "mp4"},
        {ftyp("M4A "), "m4a", "audio/mp4", "M4A Audio", "m4a"},
        {ftyp("qt  "), "bin", std::nullopt},
        {ftyp("qt  "), std::nullopt, std::nullopt},
        {ftyp("isom"), "bin", "video/mp4", "MP4 Video", "mp4"},
        {"\0\0\0\x18"
         "ftypiso"s,
         "mp4", std::nullopt},  // 11 bytes
    };
    for (const auto& c : cases) {
        const auto sniffed = sniff_content_type(c.head, c.extension);
        if (!c.mime) {
            // The extension names the failing row because the heads hold zero bytes and many are
            // alike; "-" stands for none.
            EXPECT_FALSE(sniffed) << c.extension.value_or("-");
            continue;
        }
        ASSERT_TRUE(sniffed) << c.extension.value_or("-");
        EXPECT_EQ(sniffed.value_or(SniffedType{}), (SniffedType{*c.mime, c.kind, c.canonical}))
            << c.extension.value_or("-");
    }
}

TEST(Sniffing, TextEncodings) {
    std::string utf16_ascii;
    // The braces make a string of two characters, the letter and a zero. Parentheses would take
    // the letter as a repeat count.
    for (char c : std::string("plain ascii text in utf-16")) utf16_ascii += std::string{c, '\0'};
    std::string utf16_be;
    // Big-endian order puts the zero first, so the two samples differ only in which half of each
    // pair is zero.
    for (char c : std::string("plain ascii text in utf-16")) utf16_be += std::string{'\0', c};
    // The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE, so the longer one has
    // to win. Without a mark, valid UTF-8 is accepted, and so is empty input, unless zero bytes
    // speak against it. The 26 letters of the UTF-16 samples make 52 bytes, half of them zero,
    // which is enough to tell the byte order; "a\0b" is not and falls back to Windows-1252, as
    // bytes that are not valid UTF-8 do.
    const std::pair<std::string, std::string_view> cases[] = {
        {"\xef\xbb\xbfhi", "UTF-8 BOM"},
        {"\xff\xfe\0\0x\0\0\0"s, "UTF-32 LE"},
        {"\0\0\xfe\xff\0\0\0x"s, "UTF-32 BE"},
        {"\xff\xfeh\0"s, "UTF-16 LE"},
        {"\xfe\xff\0h"s, "UTF-16 BE"},
        {"h\xc3\xa9llo", "UTF-8"},
        {"", "UTF-8"},
        {utf16_ascii, "UTF-16 LE"},  // valid UTF-8 byte for byte, but zero bytes say otherwise
        {utf16_be, "UTF-16 BE"},
        {"\xe9", "Windows-1252"},
        {"a\0b"s, "Windows-1252"},  // a zero byte, too short to weigh
        {"caf\xe9 cr\xe8me br\xfbl\xe9"
         "e",
         "Windows-1252"},
    };
    for (const auto& [bytes, encoding] : cases) EXPECT_EQ(detect_text_encoding(bytes), encoding) << bytes.size();
}

}  // namespace
