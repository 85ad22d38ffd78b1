// A service menu file: its entry, the verb tree of its actions, and every action's command
// split and expanded for two items. Ids run from 1 without a gap, and each command keeps its
// program as the first word.
#include "tervane/platform/service_menus.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entry = platform::parse_service_menu(tervane::testing::fuzz_text(data, size), "fuzz.desktop",
                                                    "/menus/fuzz.desktop");
    if (!entry) return 0;
    const auto tree = platform::service_menu_tree({&*entry}, {});
    for (std::size_t i = 0; i < tree.commands.size(); ++i) {
        tervane::testing::fuzz_require(tree.commands[i].id == i + 1, "ids run from 1");
        tervane::testing::fuzz_require(platform::find_verb_by_id(tree.verbs, tree.commands[i].id) != nullptr,
                                       "each command is in the tree");
        const auto launches = platform::service_menu_launches(*tree.commands[i].action, {"/w/a b", "/w/%f"},
                                                              entry->file);
        if (launches)
            for (const auto& launch : *launches)
                tervane::testing::fuzz_require(!launch.program.empty(), "a start names its program");
    }
    return 0;
}
