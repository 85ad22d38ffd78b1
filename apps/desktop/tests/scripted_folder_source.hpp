#pragma once
// The host's folders with faults and pauses put in through the folder seam: folders that cannot
// be opened, bad entries in the middle of an enumeration, and a hook that runs before each entry
// (to hold an enumeration at a gate, or to cancel a walk part-way).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "browsing/folder_source.hpp"

namespace tervane::desktop::testing {

class ScriptedFolderSource final : public FolderSource {
public:
    // Folders whose enumeration cannot start.
    std::map<std::string, core::IoError> failing_opens;
    // Per folder, the positions at which a bad entry comes in place of the next real one.
    std::map<std::string, std::set<std::size_t>> bad_entries;
    // Runs before each entry of any folder is handed out, with the folder and the position.
    std::function<void(const std::string&, std::size_t)> before_entry;
    std::size_t opens = 0;

    FsResult<FsMetadata> metadata(const std::string& path, bool follow_links) override {
        return host_folder_source().metadata(path, follow_links);
    }

    FsResult<std::unique_ptr<FolderEnumeration>> open(const std::string& path) override {
        ++opens;
        if (const auto failing = failing_opens.find(path); failing != failing_opens.end())
            return core::unexpected(failing->second);
        auto inner = host_folder_source().open(path);
        if (!inner) return inner;
        const auto bad = bad_entries.find(path);
        return std::unique_ptr<FolderEnumeration>(std::make_unique<Enumeration>(
            *this, path, std::move(*inner), bad == bad_entries.end() ? std::set<std::size_t>{} : bad->second));
    }

private:
    class Enumeration final : public FolderEnumeration {
    public:
        Enumeration(ScriptedFolderSource& owner, std::string folder, std::unique_ptr<FolderEnumeration> inner,
                    std::set<std::size_t> bad)
            : owner_(owner), folder_(std::move(folder)), inner_(std::move(inner)), bad_(std::move(bad)) {}

        std::optional<FsResult<FsEntry>> next() override {
            const std::size_t position = position_++;
            if (owner_.before_entry) owner_.before_entry(folder_, position);
            if (bad_.contains(position))
                return FsResult<FsEntry>(
                    core::unexpected(core::io_error_custom(core::IoCategory::invalid_data, "bad entry")));
            return inner_->next();
        }

    private:
        ScriptedFolderSource& owner_;
        std::string folder_;
        std::unique_ptr<FolderEnumeration> inner_;
        std::set<std::size_t> bad_;
        std::size_t position_ = 0;
    };
};

inline core::IoError permission_denied() { return core::io_error_from_errno(EACCES); }

}  // namespace tervane::desktop::testing
