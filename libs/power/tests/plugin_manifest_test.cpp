/*
 * Checks the reading and validation of plugin manifests from text alone, with no files on disk.
 * Tables pair a manifest with the exact message expected, or "<ok>", and the small builders below
 * make texts that sit right at a limit or just past it. A manifest yields one message even when
 * several things are wrong, so the rows also fix which check comes first. The last test covers the
 * rule for entry paths, which is called directly.
 */
#include <gtest/gtest.h>

#include "tervane/power/plugin_manifest.hpp"

namespace tervane::power {
namespace {

std::string outcome(std::string_view text) {
    auto manifest = parse_plugin_manifest_text(text);
    return manifest ? std::string("<ok>") : manifest.error();
}

// Repeats a whole string, which the std::string fill constructor cannot do for a character of more
// than one byte.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The id and name around the actions are valid, so a reported error comes from the action text.
// The caller supplies the braces and may pass several actions separated by commas.
std::string with_action(std::string_view action) {
    return R"({"id":"p","name":"P","actions":[)" + std::string(action) + "]}";
}

// Builds a JSON array of equal strings, with a comma before each one but the first: a count of 2
// and 1 byte give ["a","a"].
std::string args_list(std::size_t count, std::size_t bytes) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) out += (i ? ",\"" : "\"") + std::string(bytes, 'a') + "\"";
    return out + "]";
}

TEST(PluginManifest, CasesInCheckOrder) {
    // Kept without braces so that a row can append "args" before closing the object.
    const std::string action = R"("id":"a","name":"A","runtime":"node","entry":"a.js")";
    struct Case {
        std::string text, outcome;
    };
    // Positions point at the last character of the offending key or value: in {"id":null the word
    // null ends at column 10. Keys match by exact case, so "ID" leaves the id missing, and unknown
    // keys are ignored. 4294967296 is one more than a u32 can hold. Names are counted in
    // characters: 120 times "é" is 240 bytes and passes. A name of blanks counts as empty. A
    // version that is too long gets the same message as an empty one.
    const std::vector<Case> cases = {
        {"{}", "plugin id must be 1..=80 letters, digits, '.', '_' or '-'"},
        {R"({"id":"p","name":"P"})", "<ok>"},
        {"\xEF\xBB\xBF{\"id\":\"p\",\"name\":\"P\"}",
         "invalid plugin.json: byte-order mark is not allowed at line 1 column 1"},
        {"{\"id\":\"p\",\n\"id\":\"q\",\"name\":\"P\"}", "invalid plugin.json: duplicate key `id` at line 2 column 4"},
        {R"({"ID":"p","name":"P"})", "plugin id must be 1..=80 letters, digits, '.', '_' or '-'"},
        {R"({"id":"p","name":"P","unknown":{"x":null}})", "<ok>"},
        {R"({"id":null,"name":"P"})", "invalid plugin.json: invalid type: null, expected a string at line 1 column 10"},
        {R"({"id":"p","name":"P","enabled":"yes"})",
         "invalid plugin.json: invalid type: string \"yes\", expected a boolean at line 1 column 36"},
        {R"({"apiVersion":4294967296,"id":"p","name":"P"})",
         "invalid plugin.json: invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
        {R"({"apiVersion":1.0,"id":"p","name":"P"})",
         "invalid plugin.json: invalid type: floating point `1.0`, expected u32 at line 1 column 17"},
        {R"({"apiVersion":0,"id":"p","name":"P"})",
         "plugin apiVersion 0 is not supported (this build supports up to 1)"},
        {R"({"apiVersion":2,"id":"p","name":"P"})",
         "plugin apiVersion 2 is not supported (this build supports up to 1)"},
        {R"({"id":")" + std::string(80, 'a') + R"(","name":"P"})", "<ok>"},
        {R"({"id":")" + std::string(81, 'a') + R"(","name":"P"})",
         "plugin id must be 1..=80 letters, digits, '.', '_' or '-'"},
        {R"({"id":"p","name":")" + repeated("é", 120) + R"("})", "<ok>"},
        {R"({"id":"p","name":")" + repeated("é", 121) + R"("})", "plugin name must be 1..=120 characters"},
        {R"({"id":"p","name":"  "})", "plugin name must be 1..=120 characters"},
        {R"({"id":"p","name":"P","version":")" + std::string(40, '1') + R"("})", "<ok>"},
        {R"({"id":"p","name":"P","version":")" + std::string(41, '1') + R"("})", "plugin version is required"},
        {R"({"id":"p","name":"P","version":""})", "plugin version is required"},
        {R"({"id":"p","name":"P","permissions":["network","network","clipboard"]})", "<ok>"},
        {R"({"id":"p","name":"P","permissions":["Network"]})", "unknown permission 'Network'"},
        {with_action("{" + action + "},{" + action + "}"), "duplicate action id 'a'"},
        {with_action(R"({"id":"a","runtime":"node","entry":"a.js"})"), "action 'a' needs a name"},
        {with_action(R"({"id":"a b","name":"A"})"), "action id 'a b' is invalid"},
        {with_action(R"({"id":"a","name":"A","entry":"a.js"})"),
         "runtime '' is not supported (use node, python, pwsh, sh or executable)"},
        {with_action(R"({"id":"a","name":"A","runtime":"node"})"),
         "action 'a' entry must be a relative path inside the plugin folder"},
        {with_action("{" + action + R"(,"args":)" + args_list(64, 4096) + "}"), "<ok>"},
        {with_action("{" + action + R"(,"args":)" + args_list(65, 1) + "}"),
         "at most 64 argument templates are allowed"},
        {with_action("{" + action + R"(,"args":)" + args_list(1, 4097) + "}"),
         "argument template is too long or contains NUL"},
        {with_action("{" + action + R"(,"args":["a\u0000b"]})"), "argument template is too long or contains NUL"},
        // Providers may share ids with actions and with each other.
        {R"({"id":"p","name":"P","actions":[{)" + action +
             R"(}],"previewProviders":[{"id":"a","runtime":"sh","entry":"p.sh","extensions":[".TXT"]}],)"
             R"("columnProviders":[{"id":"c","runtime":"sh","entry":"c.sh"},{"id":"c","runtime":"sh","entry":"c.sh"}]})",
         "<ok>"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
}

// The three kinds of provider differ. A preview provider needs extensions that start with a dot,
// have something after it and contain no slash. An archive provider needs at least one, but "zip"
// without a dot will do. A column provider needs none, so its row fails on the runtime instead.
TEST(PluginManifest, ProviderExtensionRules) {
    struct Case {
        std::string_view providers, outcome;
    };
    const Case cases[] = {
        {R"("previewProviders":[{"id":"v","runtime":"sh","entry":"v.sh"}])",
         "preview provider 'v' needs extensions like \".txt\""},
        {R"("previewProviders":[{"id":"v","runtime":"sh","entry":"v.sh","extensions":["txt"]}])",
         "preview provider 'v' needs extensions like \".txt\""},
        {R"("previewProviders":[{"id":"v","runtime":"sh","entry":"v.sh","extensions":["."]}])",
         "preview provider 'v' needs extensions like \".txt\""},
        {R"("previewProviders":[{"id":"v","runtime":"sh","entry":"v.sh","extensions":[".a/b"]}])",
         "preview provider 'v' needs extensions like \".txt\""},
        {R"("archiveProviders":[{"id":"z","runtime":"sh","entry":"z.sh"}])",
         "archive provider 'z' needs at least one extension"},
        {R"("archiveProviders":[{"id":"z","runtime":"sh","entry":"z.sh","extensions":["zip"]}])", "<ok>"},
        {R"("columnProviders":[{"id":"c","runtime":"ruby","entry":"c.rb"}])",
         "runtime 'ruby' is not supported (use node, python, pwsh, sh or executable)"},
    };
    for (const auto& c : cases) {
        const std::string text = R"({"id":"p","name":"P",)" + std::string(c.providers) + "}";
        EXPECT_EQ(outcome(text), c.outcome) << c.providers;
    }
}

TEST(PluginManifest, EntryRuleByWindowsComponents) {
    struct Case {
        std::string_view entry;
        bool valid;
    };
    // Both slashes separate components, and ".." is refused only as a whole component, so "..x.js"
    // passes. Drive letters are refused even without a slash, as in "C:x.js", and so are network
    // and device paths. A single leading slash passes this rule; resolving such an entry against
    // the plugin folder is what refuses it.
    const Case cases[] = {
        {"a.js", true},
        {"./x.js", true},
        {"sub\\x.js", true},
        {"sub/x.js", true},
        {"\\x.js", true},
        {"/x.js", true},
        {"..\\x.js", false},
        {"a/../b.js", false},
        {"..", false},
        {"C:\\x.js", false},
        {"C:x.js", false},
        {"c:/x.js", false},
        {"\\\\srv\\share\\x", false},
        {"\\\\?\\C:\\x", false},
        {"\\\\.\\pipe\\x", false},
        {"", false},
        {"   ", false},
        {"..x.js", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_plugin_entry(c.entry), c.valid) << c.entry;
    EXPECT_TRUE(is_valid_plugin_entry(std::string(512, 'a')));
    EXPECT_FALSE(is_valid_plugin_entry(std::string(513, 'a')));
    // The length is passed explicitly because a constructor from a plain literal would stop at the
    // NUL and test just "a".
    EXPECT_FALSE(is_valid_plugin_entry(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace tervane::power
