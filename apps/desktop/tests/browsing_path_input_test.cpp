// Typed input to locations: home and the location words, shell: aliases, environment
// references, archive locations and archive files, network addresses, and the local parent.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/path_input_resolution.hpp"
#include "browsing/path_input_text.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using core::LocationProvider;
using core::LocationRef;
using tervane::test_support::TempDir;
using tervane::test_support::write_file;

// Test resolver that keeps a list of the texts it was asked for, so a test can check the answer
// and also whether the network was consulted at all.
class RecordingNetwork final : public NetworkFolderResolver {
public:
    std::vector<std::string> asked;
    core::Result<std::string> resolve_network_folder(std::string_view text) override {
        asked.emplace_back(text);
        if (text.find("down") != std::string_view::npos)
            return core::fail(ErrorCode::NetworkUnavailable, "The network location is unavailable.");
        return std::string("/mnt/resolved");
    }
};

// Encodes byte by byte, so a multi-byte UTF-8 character becomes several escapes. "/" stays as it
// is, which keeps a path readable inside a URI.
std::string percent_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte has to be unsigned: a negative char is undefined for std::isalnum, and shifting it
    // right by 4 would give a negative index into kHex.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then the low half: byte 0x20 gives kHex[2] and kHex[0], which is
            // "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Gives each test its own home folder on disk and an environment held in a map, so results do not
// depend on the variables of the process running the tests.
class PathInput : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Desktop", "Documents", "Downloads", "tmp", "win"})
            fs::create_directories(home_ / folder);
        write_file(home_ / "Documents" / "notes.txt", "plain text");
        // Plain text under an archive extension, the counterpart of packed.bin below, which has
        // archive bytes under an extension that says nothing.
        write_file(home_ / "Documents" / "broken.zip", "not really a zip");
        write_file(home_ / "Documents" / "packed.bin", std::string("PK\x03\x04", 4) + "rest");
        fs::create_directory_symlink(home_ / "Documents", home_ / "docs-link");
        environment_.set("HOME", home_.string());
        environment_.set("TEMP", (home_ / "tmp").string());
        environment_.set("WINDIR", (home_ / "win").string());
        // Set but empty: "%TMP%" is later expected to stay unexpanded, so an empty value counts
        // like a missing one.
        environment_.set("TMP", "");
    }

    // Leaves the last two members of the context at their defaults. Tests that need another
    // platform or path dialect build the context themselves.
    core::Result<LocationRef> resolve(std::string_view input) {
        return resolve_path_input(input, {environment_, host_folder_source(), network_});
    }
    static LocationRef local(const fs::path& path) { return core::local_location_ref(path.string()); }

    // Must stay declared before home_: members are initialised in declaration order, and home_
    // takes its value from dir_.path().
    TempDir dir_{"tervane-path-input"};
    fs::path home_ = dir_.path();
    core::MapEnvironment environment_;
    RecordingNetwork network_;
};

TEST_F(PathInput, ResolvesHomeWordsAliasesAndEnvironmentReferences) {
    // Computer and Network are places without a path of their own, so only the provider and the
    // display text identify them.
    const LocationRef computer{LocationProvider::computer, "", "Computer"};
    const LocationRef network{LocationProvider::network, "", "Network"};
    const auto tmp = local(home_ / "tmp");
    struct Case {
        std::string input;
        LocationRef expected;
    };
    // Input that trims to nothing means home, and the trim covers the no-break space as well as
    // ASCII blanks. Words and alias names ignore case. The docs-link case expects the link's own
    // path, not that of its target Documents.
    const Case cases[] = {
        {"", core::home_location()},
        {" \t\u00A0", core::home_location()},
        {"HoMe", core::home_location()},
        {"shell:", core::home_location()},
        {"shell:home", core::home_location()},
        {"SHELL:Profile", core::home_location()},
        {"shell:UsersFilesFolder\\", core::home_location()},
        {"shell:Downloads/", local(home_ / "Downloads")},
        {"shell:Downloads\\", local(home_ / "Downloads")},
        {"shell:{374DE290-123F-4565-9164-39C4925E467B}", local(home_ / "Downloads")},
        {"shell:Personal", local(home_ / "Documents")},
        {"shell:ThisPC", computer},
        {"shell:NetworkPlaces", network},
        {"Desktop", local(home_ / "Desktop")},
        {"  documents ", local(home_ / "Documents")},
        {"This PC", computer},
        {"pc", computer},
        {"ThisPC", computer},
        {"computer", computer},
        {"NETWORK", network},
        {"%TEMP%", tmp},
        {"$TEMP", tmp},
        {"${TEMP}", tmp},
        {"%WINDIR%", local(home_ / "win")},  // not allow-listed: the path parser expands it
        {"~/Documents", local(home_ / "Documents")},
        {home_.string() + "/docs-link", local(home_ / "docs-link")},
        {"file://" + percent_encode((home_ / "Desktop").string()), local(home_ / "Desktop")},
    };
    for (const auto& c : cases) {
        const auto resolved = resolve(c.input);
        ASSERT_TRUE(resolved) << c.input << ": " << resolved.error().message;
        EXPECT_EQ(*resolved, c.expected) << c.input;
    }
    // The recorder is shared by the whole loop, so this one check shows that none of the inputs
    // above reached the network.
    EXPECT_TRUE(network_.asked.empty());

    // Only the platform name is switched to "windows" while the dialect stays posix, so the
    // changed display text, "This PC" instead of "Computer", comes from the platform name alone.
    const auto windows = resolve_path_input(
        "pc", {environment_, host_folder_source(), network_, "windows", core::PathDialect::posix});
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->display, "This PC");
}

TEST_F(PathInput, RejectsWhatNamesNoFolder) {
    struct Case {
        std::string input;
        ErrorCode code;
        std::string message;
        // Filled in the NotFound and NotADirectory cases, with the path that was looked for; the
        // other failures carry no location.
        std::optional<std::string> location;
    };
    const std::string docs = (home_ / "Documents").string();
    const std::string archive = (home_ / "Documents" / "broken.zip").string();
    // "$WINDIR" stays literal here, although "%WINDIR%" resolves in the test above. Among the
    // archive URIs, "%" and "%2" at the end are incomplete escapes and "%FF" decodes to a byte
    // that is not UTF-8; all three share one message. The 0x1F separator is required even when the
    // inner path is empty, and a folder is refused as an archive file just like a missing one.
    const Case cases[] = {
        {"shell:Pictures", ErrorCode::InvalidInput, std::string(kUnknownShellAlias), std::nullopt},
        {"shell:{00000000-0000-0000-0000-000000000000}", ErrorCode::InvalidInput, std::string(kUnknownShellAlias),
         std::nullopt},
        {"Pictures", ErrorCode::NotFound, "The item or folder could not be found.", "Pictures"},
        {"$WINDIR", ErrorCode::NotFound, "The item or folder could not be found.", "$WINDIR"},
        {"%TMP%", ErrorCode::NotFound, "The item or folder could not be found.", "%TMP%"},
        // The allow-list ignores case, but this host's variables keep theirs: "temp" is not set.
        {"%temp%", ErrorCode::NotFound, "The item or folder could not be found.", "%temp%"},
        {docs + "/notes.txt", ErrorCode::NotADirectory, "The location is not a folder.", docs + "/notes.txt"},
        {"tervane://archive/" + percent_encode(archive) + "%1F%", ErrorCode::InvalidInput,
         "The archive location URI is not valid.", std::nullopt},
        {"tervane://archive/" + percent_encode(archive) + "%1Fa%2", ErrorCode::InvalidInput,
         "The archive location URI is not valid.", std::nullopt},
        {"tervane://archive/%FF%1F", ErrorCode::InvalidInput, "The archive location URI is not valid.", std::nullopt},
        {"tervane://archive/" + percent_encode(archive), ErrorCode::InvalidInput,
         "The archive location is missing its inner path separator.", std::nullopt},
        {"tervane://archive/%1Finner", ErrorCode::InvalidInput, "The archive location has no archive file.",
         std::nullopt},
        {"tervane://archive/" + percent_encode(docs + "/gone.zip") + "%1F", ErrorCode::NotFound,
         "The archive file could not be found.", docs + "/gone.zip"},
        {"tervane://archive/" + percent_encode(docs) + "%1F", ErrorCode::NotFound,
         "The archive file could not be found.", docs},
        {"smb://down/share", ErrorCode::NetworkUnavailable, "The network location is unavailable.", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto resolved = resolve(c.input);
        ASSERT_FALSE(resolved) << c.input;
        EXPECT_EQ(resolved.error().code, c.code) << c.input;
        EXPECT_EQ(resolved.error().message, c.message) << c.input;
        EXPECT_EQ(resolved.error().location, c.location) << c.input;
    }

    // Without the home folder the standard folders cannot be found under it.
    environment_.unset("HOME");
    // The Desktop folder is still on disk; only the variable that leads to it is gone.
    const auto desktop = resolve("desktop");
    ASSERT_FALSE(desktop);
    EXPECT_EQ(desktop.error().code, ErrorCode::NotFound);
}

TEST_F(PathInput, ArchivesResolveAsArchiveLocations) {
    const std::string docs = (home_ / "Documents").string();
    // "%1E" sets a nested archive apart from the one that holds it, and "%1F" ends the chain of
    // archives and starts the path inside the innermost one.
    const auto uri = resolve("tervane://archive/" + percent_encode(docs + "/broken.zip") + "%1E" +
                             percent_encode("inner/nested.7z") + "%1Fsub/dir");
    ASSERT_TRUE(uri) << uri.error().message;
    EXPECT_EQ(uri->provider, LocationProvider::archive);
    // A hex escape in a literal runs on over all following hex digits. These two end correctly
    // because "i" and "s" are none; a name starting with "d" would need the literal split in two.
    EXPECT_EQ(uri->path, docs + "/broken.zip\x1Einner/nested.7z\x1Fsub/dir");
    // The display text starts at the innermost archive, so broken.zip does not appear in it.
    EXPECT_EQ(uri->display, "nested.7z/sub/dir");

    // By the extension even when the content is no archive; by the content without one.
    for (const char* name : {"broken.zip", "packed.bin"}) {
        const auto file = resolve(docs + "/" + name);
        ASSERT_TRUE(file) << name;
        // An archive file without an inner path resolves to its root: the separator is appended
        // with nothing after it, and the display is the bare file name.
        EXPECT_EQ(*file, (LocationRef{LocationProvider::archive, docs + "/" + name + "\x1F", name}));
    }

    // The prefix is compared exactly: another case is a local path.
    const auto capital = resolve("Tervane://archive/x%1F");
    ASSERT_FALSE(capital);
    EXPECT_EQ(capital.error().code, ErrorCode::NotFound);
}

TEST_F(PathInput, NetworkAddressesGoToTheResolver) {
    for (const char* input : {"smb://srv/share", "SFTP://host/x", "dav://h", "davs://h", "nfs://h/e"}) {
        const auto resolved = resolve(input);
        ASSERT_TRUE(resolved) << input;
        // The answer is a plain local location for the folder the resolver returned; the typed
        // address does not survive in it.
        EXPECT_EQ(*resolved, core::local_location_ref("/mnt/resolved"));
    }
    EXPECT_EQ(network_.asked.size(), 5u);

    // A fresh recorder keeps the five requests above out of the exact comparison below.
    RecordingNetwork windows_network;
    const PathInputContext windows{environment_, host_folder_source(), windows_network, "windows",
                                   core::PathDialect::windows};
    EXPECT_TRUE(resolve_path_input("\\\\srv\\share", windows));
    // A verbatim path also starts with two backslashes, so it has to be told apart from a share
    // before the resolver is asked.
    const auto verbatim = resolve_path_input("\\\\?\\C:\\data", windows);
    EXPECT_EQ(windows_network.asked, std::vector<std::string>{"\\\\srv\\share"}) << "a verbatim path is local";
    ASSERT_FALSE(verbatim);
    // The failed lookup reports the path with the verbatim prefix already removed.
    EXPECT_EQ(verbatim.error().location, "C:\\data");
}

TEST(PathInputText, ExpandsOnlyAllowListedReferencesThatHaveAValue) {
    core::MapEnvironment environment({{"TEMP", "/t"}, {"USER", "u"}, {"WINDIR", "/w"}, {"TMP", ""}, {"HOME", "/h"}});
    struct Case {
        const char* text;
        const char* expanded;
    };
    // A reference that cannot be expanded is copied as it stands. "$USER_x" looks up USER_x, not
    // USER. In "%x%TEMP%" the "%" after x is not used up by the unknown name, so it can open
    // %TEMP% and the result is "%x/t".
    const Case cases[] = {
        {"%TEMP%\\x", "/t\\x"},
        {"${TEMP}/x", "/t/x"},
        {"$TEMP/x", "/t/x"},
        {"$USER_x", "$USER_x"},  // the name runs over letters, digits and "_"
        {"$WINDIR", "$WINDIR"},
        {"%WINDIR%", "%WINDIR%"},
        {"%TMP%", "%TMP%"},
        {"%", "%"},
        {"$", "$"},
        {"a%b", "a%b"},
        {"%TEMP", "%TEMP"},
        {"%%TEMP%", "%/t"},  // the second "%" starts a reference of its own
        {"%x%TEMP%", "%x/t"},
        {"${TEMP", "${TEMP"},
        {"$(HOME)", "$(HOME)"},
        {"$HOME$USER", "/hu"},
        {"\xC3\xA9%HOME%", "\xC3\xA9/h"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_env_refs(c.text, environment), c.expanded) << c.text;
}

TEST(PathInputText, AliasesAndWordsAreFixedTables) {
    struct Alias {
        const char* name;
        std::optional<std::string_view> word;
    };
    // The empty name maps to home, which is what a bare "shell:" relies on. "downloads/\" loses
    // its backslash and then its slash, leaving "downloads"; "downloads\/" has no backslash at the
    // end, loses only the slash, and the remaining "downloads\" matches nothing.
    const Alias aliases[] = {
        {"", "home"},
        {"desktopdirectory", "desktop"},
        {"mydocuments", "documents"},
        {"downloads//", "downloads"},
        {"mycomputerfolder", "computer"},
        {"networkneighborhood", "network"},
        {"downloads/\\", "downloads"},
        {"downloads\\/", std::nullopt},  // backslashes go first, then slashes
        {"pictures", std::nullopt},
        {"Home", std::nullopt},  // the caller lower-cases
    };
    for (const auto& a : aliases) EXPECT_EQ(resolve_shell_alias(a.name), a.word) << a.name;
    // Unlike the alias lookup, this one ignores case itself.
    EXPECT_EQ(location_word("THIS PC"), LocationWord::computer);
    EXPECT_EQ(location_word("Downloads"), LocationWord::standard_folder);
    EXPECT_FALSE(location_word("pictures"));
    // Blanks inside a word are not collapsed, so two spaces do not match "this pc".
    EXPECT_FALSE(location_word("this  pc"));
}

TEST(LocalParentLocation, AnswersLocalParentsOnly) {
    struct Case {
        LocationRef location;
        core::PathDialect dialect;
        std::optional<LocationRef> expected;
    };
    // A root has no parent, in either dialect, while "/srv" still yields "/" with its slash kept.
    // Archive and home locations get no answer, even though the archive one has a path that looks
    // local.
    const Case cases[] = {
        {core::local_location_ref("/srv/a/b"), core::PathDialect::posix, core::local_location_ref("/srv/a")},
        {core::local_location_ref("/srv"), core::PathDialect::posix, core::local_location_ref("/")},
        {core::local_location_ref("/"), core::PathDialect::posix, std::nullopt},
        {core::local_location_ref("C:\\Users\\bob"), core::PathDialect::windows, core::local_location_ref("C:\\Users")},
        {core::local_location_ref("C:\\"), core::PathDialect::windows, std::nullopt},
        {{LocationProvider::archive, "/a.zip\x1F", "a.zip"}, core::PathDialect::posix, std::nullopt},
        {core::home_location(), core::PathDialect::posix, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(local_parent_location(c.location, c.dialect), c.expected) << c.location.path;
}

}  // namespace
}  // namespace tervane::desktop
