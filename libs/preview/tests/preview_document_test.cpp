// The preview document's JSON: key order, nulls inside content, omissions, the reader's
// refusals, and every content variant written and read back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {
namespace {

// The kind is "x" whatever the content is, so the reader can't pick the variant from the kind; it
// has to use the "type" inside the content.
PreviewDocument with_content(PreviewContent content) {
    PreviewDocument document = new_preview_document(PreviewStatus::ready, "x", "/p/x", "x");
    document.content = std::move(content);
    return document;
}

// Each row is checked both ways: the document must give exactly this text, and the text must give
// the same document back.
TEST(PreviewDocument, WrittenKeysAndOmissions) {
    struct Case {
        PreviewDocument document;
        std::string json;
    };
    // Sets each optional field of the document, some to values that look empty. An empty mime and
    // a size of 0 are still written, because a key is left out only when there is no value. The
    // quote in the path checks escaping.
    PreviewDocument full = new_preview_document(PreviewStatus::too_large, "image", "/a\"b", "a\"b");
    full.mime = "";
    full.size = 0;
    full.modified_ms = -5;
    full.metadata.mime = "image/png";
    // A shortcut without a target loses the key altogether, whereas the video row below writes its
    // missing height, duration and codec as null. The two forms are not interchangeable in the
    // expected text.
    full.content = ShortcutContent{std::nullopt, "n"};
    full.message = "m";
    full.detail = "d";
    full.truncated = true;
    full.cache_hit = true;
    const Case cases[] = {
        {new_preview_document(PreviewStatus::not_found, "unknown", "/x", "x"),
         R"({"status":"notFound","kind":"unknown","path":"/x","name":"x","metadata":{},"truncated":false,"cacheHit":false})"},
        {full, R"({"status":"tooLarge","kind":"image","path":"/a\"b","name":"a\"b","mime":"","size":0,"modifiedMs":-5,)"
               R"("metadata":{"mime":"image/png"},"content":{"type":"shortcut","note":"n"},"message":"m","detail":"d",)"
               R"("truncated":true,"cacheHit":true})"},
        {with_content(VideoContent{"data:v", "video/mp4", 1, std::nullopt, std::nullopt, std::nullopt}),
         R"({"status":"ready","kind":"x","path":"/p/x","name":"x","metadata":{},"content":{"type":"video",)"
         R"("dataUrl":"data:v","mime":"video/mp4","width":1,"height":null,"durationMs":null,"codec":null},)"
         R"("truncated":false,"cacheHit":false})"},
        {with_content(
             ArchiveContent{"zip", {{"a", 1, std::nullopt, false, std::nullopt}, {"b/", 0, 7, true, -1}}, 2, false}),
         R"({"status":"ready","kind":"x","path":"/p/x","name":"x","metadata":{},"content":{"type":"archive",)"
         R"("format":"zip","entries":[{"name":"a","size":1,"isDir":false},{"name":"b/","size":0,)"
         R"("compressedSize":7,"isDir":true,"modifiedMs":-1}],"totalEntries":2,"truncated":false},)"
         R"("truncated":false,"cacheHit":false})"},
        {with_content(TextContent{"a\x01\n", "UTF-8", "plaintext", 1, 3}),
         R"({"status":"ready","kind":"x","path":"/p/x","name":"x","metadata":{},"content":{"type":"text",)"
         R"("text":"a\u0001\n","encoding":"UTF-8","language":"plaintext","lineCount":1,"totalBytes":3},)"
         R"("truncated":false,"cacheHit":false})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serialize_preview_document(c.document), c.json);
        const auto back = parse_preview_document(c.json);
        // Stops before the result is dereferenced and prints the reader's error.
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, c.document) << c.json;
    }
}

// Unlike the exact texts above, this only asks that nothing is lost. The extremes are chosen for
// that: 4294967295 is the largest 32-bit width, and 18446744073709551615 the largest 64-bit size,
// which would be rounded if it passed through a double.
TEST(PreviewDocument, EveryVariantRoundTrips) {
    const std::vector<PreviewContent> variants = {
        ImageContent{"data:image/png;base64,AA==", "image/png", 4294967295u, 0, true},
        SvgContent{"<svg/>", std::nullopt, 3},
        PdfContent{"JVBERi0=", 5, true, std::nullopt},
        AudioContent{"data:audio/mpeg;base64,", "audio/mpeg", 18446744073709551615ull},
        VideoContent{"data:video/mp4;base64,", "video/mp4", 640, 480, 1000, "h264"},
        TextContent{"héllo\tworld", "UTF-16 LE", "rust", 2, 99},
        CsvContent{{{"a", "b,c"}, {""}}, 3, true},
        StructuredContent{"json", "{\n  \"a\": 1\n}", false},
        FontContent{"Family", "Bold", "data:font/ttf;base64,", "ttf"},
        ArchiveContent{"7z", {{"x", 1, 2, false, 3}}, 10, true},
        OfficeContent{"docx", {{"Sheet 1", "text"}}, true},
        FolderContent{2, 1, 1, {{"d", "/p/d", "folder", false}, {"i.png", "/p/i.png", "file", true}}},
        ShortcutContent{"C:\\Windows", "note"},
    };
    // Adding an alternative to PreviewContent makes this fail until a row is added above. It
    // compares counts only, so a row listed twice could hide a missing one.
    ASSERT_EQ(variants.size(), std::variant_size_v<PreviewContent>);
    for (const auto& content : variants) {
        PreviewDocument document = with_content(content);
        // Labelled details are a list, so their order has to survive along with their text.
        document.metadata.details = {{"Kind", "k"}, {"Items", "2"}};
        const std::string json = serialize_preview_document(document);
        const auto back = parse_preview_document(json);
        ASSERT_TRUE(back) << json << ": " << back.error();
        EXPECT_EQ(*back, document) << json;
    }
}

// Leniency has two uses here: optional keys may be absent or null, and unknown keys are skipped at
// any depth, nested values included.
TEST(PreviewDocument, ReaderAcceptsWhatTheRulesAllow) {
    const char* accepted[] = {
        // metadata, truncated and cacheHit may be missing; optionals may be null
        R"({"status":"ready","kind":"k","path":"p","name":"n"})",
        R"({"status":"ready","kind":"k","path":"p","name":"n","mime":null,"size":null,"modifiedMs":null,)"
        R"("content":null,"message":null,"detail":null})",
        // unknown keys at every level
        R"({"extra":{"a":[1,{"b":null}]},"status":"ready","kind":"k","path":"p","name":"n",)"
        R"("metadata":{"zzz":1,"details":[{"label":"a","value":"b","more":true}]},)"
        R"("content":{"type":"archive","format":"zip","x":1,"entries":[{"name":"a","size":1,"isDir":false,"y":2}],)"
        R"("totalEntries":1,"truncated":false}})",
        // type last
        R"({"status":"ready","kind":"k","path":"p","name":"n","content":{"svg":"s","width":null,"type":"svg"}})",
        R"( { "status" : "error" , "kind":"k","path":"p","name":"n" } )",
    };
    for (const char* text : accepted) EXPECT_TRUE(parse_preview_document(text)) << text;
    // Index 3 is the row with "type" last, so a row added before it shifts this number. The
    // variant is known only once the whole object has been read, so the keys before "type" have to
    // be held until then.
    const auto last = parse_preview_document(accepted[3]);
    ASSERT_TRUE(last);
    // The width is null and the height is missing, and both read as no value.
    EXPECT_EQ(last->content, PreviewContent(SvgContent{"s", std::nullopt, std::nullopt}));
}

// Known keys given twice are refused at each level tried: document, metadata, content and folder
// child. Keeping one of the two values silently would hide a damaged file.
TEST(PreviewDocument, ReaderRefusals) {
    // Holds the four required keys without braces, so a row built on it is valid but for the one
    // fault it adds.
    const std::string head = R"("status":"ready","kind":"k","path":"p","name":"n")";
    // Several rows sit just past an accepted form. 4294967296 is one more than a 32-bit width can
    // hold, and 1e3 is a whole number but not written as plain digits. "truncated" and "metadata"
    // may be missing but not null. The last rows are text faults: a lone surrogate, a raw control
    // character and a byte that is not UTF-8.
    const std::string refused[] = {
        R"({"status":"ready","kind":"k","path":"p","name":"n","name":"m"})",
        R"({"status":"Ready","kind":"k","path":"p","name":"n"})",
        R"({"status":"done","kind":"k","path":"p","name":"n"})",
        R"({"kind":"k","path":"p","name":"n"})",
        "{" + head + R"(,"size":-1})",
        "{" + head + R"(,"size":1.5})",
        "{" + head + R"(,"size":1e3})",
        "{" + head + R"(,"truncated":null})",
        "{" + head + R"(,"cacheHit":"yes"})",
        "{" + head + R"(,"metadata":null})",
        "{" + head + R"(,"metadata":[]})",
        "{" + head + R"(,"metadata":{"details":null}})",
        "{" + head + R"(,"metadata":{"details":[{"label":"a"}]}})",
        "{" + head + R"(,"metadata":{"pageCount":-1}})",
        "{" + head + R"(,"metadata":{"pageCount":1.5}})",
        "{" + head + R"(,"metadata":{"title":"a","title":"b"}})",
        "{" + head + R"(,"content":{"svg":"s"}})",
        "{" + head + R"(,"content":{"type":"Svg","svg":"s"}})",
        "{" + head + R"(,"content":{"type":"svg","svg":"s","type":"svg"}})",
        "{" + head + R"(,"content":{"type":"svg","svg":"s","width":4294967296}})",
        "{" + head + R"(,"content":{"type":"svg"}})",
        "{" + head + R"(,"content":{"type":"csv","rows":[["a"],["b",1]],"totalRows":2,"truncated":false}})",
        "{" + head +
            R"(,"content":{"type":"folder","itemCount":0,"fileCount":0,"folderCount":0,)"
            R"("children":[{"name":"a","path":"b","kind":"file","isImage":false,"name":"c"}]}})",
        "{" + head + R"(,"content":{"type":"shortcut","note":"n","target":"a","target":"b"}})",
        "{" + head + "} x",
        "{" + head,
        "[" + head + "]",
        "{" + head + R"(,"message":"\ud800"})",
        "{" + head + ",\"message\":\"a\x01\"}",
        "{" + head + ",\"message\":\"\xff\"}",
    };
    for (const auto& text : refused) EXPECT_FALSE(parse_preview_document(text)) << text;
}

// Only the last dot of the last path part counts, so "/a.b/c" has no extension and "b.TAR.GZ"
// gives "gz". A leading dot marks a hidden file and a trailing one leaves nothing after it, so
// both give an empty string. Lowering covers ASCII only: "Ä" comes back unchanged.
TEST(PreviewDocument, Helpers) {
    struct Case {
        const char *path, *extension;
    };
    const Case cases[] = {
        {"/a/b.TAR.GZ", "gz"}, {"x.JPG", "jpg"}, {"/home/.profile", ""}, {"/a/..", ""},
        {"/a/name.", ""},      {"noext", ""},    {"/a.b/c", ""},         {"C.Ä", "Ä"},
    };
    for (const auto& c : cases) EXPECT_EQ(lowercase_extension(c.path), c.extension) << c.path;
    PreviewDocument document = with_preview_message(new_preview_document(PreviewStatus::error, "k", "p", "n"), "one");
    // A second message takes the place of the first and is not appended to it.
    EXPECT_EQ(with_preview_message(document, "two").message, "two");
}

}  // namespace
}  // namespace tervane::preview
