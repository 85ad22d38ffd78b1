// The path rules of both dialects on any text: the canonical form (which a second pass leaves
// as it is), parent and leaf, the comparison key and containment, and the typed folder path.
// A NUL byte splits the input into a path and a root.
#include "tervane/core/path_key.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace core = tervane::core;
using tervane::testing::fuzz_require;

namespace {

const core::MapEnvironment& environment() {
    static const core::MapEnvironment env({{"HOME", "/home/fuzz"},
                                           {"USERPROFILE", R"(C:\Users\fuzz)"},
                                           {"APPDATA", R"(C:\Users\fuzz\AppData\Roaming)"},
                                           {"TEMP", "/tmp"}});
    return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    const std::size_t nul = text.find('\0');
    const std::string_view path = text.substr(0, nul);
    const std::string_view root = nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1);
    for (const auto dialect : {core::PathDialect::windows, core::PathDialect::posix}) {
        const std::string normal = core::normalize_path_text(path, dialect);
        fuzz_require(core::normalize_path_text(normal, dialect) == normal, "the canonical form is stable");
        (void)core::parent_path_text(path, dialect);
        (void)core::path_leaf_name(path, dialect);
        const std::string key = core::path_key(path, dialect).text();
        fuzz_require(core::path_key(key, dialect).text() == key, "a key is its own key");
        (void)core::path_is_within(path, root, dialect);
        (void)core::resolve_home_alias(path, environment(), dialect);
        (void)core::parse_folder_path_input(text, environment(), dialect);
    }
    (void)core::to_system_path(text);
    return 0;
}
