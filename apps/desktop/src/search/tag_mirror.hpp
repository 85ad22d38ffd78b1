#pragma once
// The content store's tag and comment changes carried into the index's rows. A rename and a full
// resync may touch every row, so they run in order on a thread of their own and the tag command
// answers at once; the few paths of a set are rewritten before it answers.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "content/content_index_sync.hpp"

namespace tervane::desktop {

class SearchService;

inline constexpr std::string_view kIndexTagsThread = "tervane-index-tags";

class SearchIndexMirror final : public ContentIndexSync {
public:
    explicit SearchIndexMirror(std::weak_ptr<SearchService> service) : service_(std::move(service)) {}
    ~SearchIndexMirror() override;
    SearchIndexMirror(const SearchIndexMirror&) = delete;
    SearchIndexMirror& operator=(const SearchIndexMirror&) = delete;

    void rename_tag_in_index(std::string_view previous, std::string_view next) override;
    void sync_tags_to_index(const std::vector<std::string>& paths) override;
    void resync_index_tags() override;
    // Returns once everything posted before it has run.
    void wait_until_idle();

private:
    void post(std::function<void(SearchService&)> work);
    void run();

    std::weak_ptr<SearchService> service_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void(SearchService&)>> waiting_;
    bool busy_ = false;
    bool closing_ = false;
    std::thread thread_;
};

// Copies the current tags and comments of the paths into their rows; index-updated "tags" when
// any row changed.
void sync_tags_to_index(SearchService& service, const std::vector<std::string>& paths);

}  // namespace tervane::desktop
