// Text typed into the address bar, resolved in both dialects as the browser resolves it, over a
// file system where every path is a folder but archive names, which are files.
#include "browsing/path_input_resolution.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace core = tervane::core;
namespace desktop = tervane::desktop;

namespace {

// Stands in for the disk, so that resolving depends on the text alone and no input touches real
// files. The ending is compared with case: "/a.zip" is a file, while "/a.ZIP" is a folder.
class FuzzFolders final : public desktop::FolderSource {
public:
    desktop::FsResult<desktop::FsMetadata> metadata(const std::string& path, bool) override {
        const bool archive = path.ends_with(".zip") || path.ends_with(".7z") || path.ends_with(".tar");
        return desktop::FsMetadata{.type = archive ? desktop::FsEntryType::file : desktop::FsEntryType::folder};
    }
    // Listing a folder fails for every path, so code that needs a folder's entries takes its
    // not-found branch here.
    desktop::FsResult<std::unique_ptr<desktop::FolderEnumeration>> open(const std::string& path) override {
        return core::unexpected(core::io_error_custom(core::IoCategory::not_found, path));
    }
};

// Hands the text back as the resolved folder, which keeps the network out of the run and lets
// resolving go on.
class FuzzNetwork final : public desktop::NetworkFolderResolver {
public:
    core::Result<std::string> resolve_network_folder(std::string_view text) override { return std::string(text); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and shared by all runs; the fixed values keep an input's result the same on every
    // machine.
    static const core::MapEnvironment environment(
        {{"HOME", "/home/fuzz"}, {"USERPROFILE", R"(C:\Users\fuzz)"}, {"TEMP", "/tmp"}});
    FuzzFolders folders;
    FuzzNetwork network;
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    for (const auto dialect : {core::PathDialect::windows, core::PathDialect::posix}) {
        const desktop::PathInputContext context{
            .environment = environment, .files = folders, .network = network, .dialect = dialect};
        // A parent is asked for only where the text resolved, and in the same dialect.
        if (auto location = desktop::resolve_path_input(text, context))
            (void)desktop::local_parent_location(*location, dialect);
    }
    return 0;
}
