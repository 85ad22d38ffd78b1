/*
 * Answers the listings' questions about link targets by handing each path to the link file code,
 * through one object without state.
 */
#include "shell_integration/link_info_reader.hpp"

#include "shell_integration/link_files.hpp"

namespace tervane::desktop {
namespace {

class LinkFileReader final : public LinkInfoReader {
public:
    std::optional<core::LinkInfo> read_link_info(const std::string& path) override {
        // The qualifier is needed: the unqualified name would find this member first, and it would
        // call itself without end.
        return desktop::read_link_info(path);
    }
};

}  // namespace

LinkInfoReader& link_file_reader() {
    static LinkFileReader reader;
    return reader;
}

}  // namespace tervane::desktop
