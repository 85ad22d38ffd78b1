// The update download against a loopback HTTPS server: a verified file and its progress events,
// the size, digest and address refusals (none of which leaves a file), and the installer
// hand-off that Linux refuses after its checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "release_test_server.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/digest.hpp"
#include "updates/update_check.hpp"
#include "updates/update_download.hpp"
#include "updates/update_install.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// Offers an update through the pending slot, downloads it from a local server and checks the
// result, the progress events and the files left in the version's folder. offer() must come before
// download(), which takes only the repository setting and finds the asset in the slot. The server
// serves a body that matches asset(), so a test changes one side to cause one refusal. The events
// pile up in the fixture for the length of a test. The last tests hand paths to install_update
// without any download.
constexpr std::string_view kBody = "installer bytes";
constexpr std::string_view kAssetPath = "/o/n/releases/download/v1.4.0/tervane_amd64.deb";

class UpdateDownload : public testing::StoreTest {
protected:
    // The body of the constructor runs after all members are built, so dirs_ can be set here
    // although it is declared after server_.
    UpdateDownload() : server_(root() / "server") {
        dirs_.data = root() / "data";
        server_.routes(json::to_compact(json::Value{{std::string(kAssetPath), {{"text", std::string(kBody)}}}}));
    }

    // Matches what the server sends by default: 15 bytes and their real digest. Tests copy it and
    // change single fields.
    core::UpdateAsset asset() const {
        return {.name = "tervane_amd64.deb",
                .url = server_.base() + std::string(kAssetPath),
                .size_bytes = kBody.size(),
                .sha256 = transfer::sha256_hex(kBody),
                .kind = core::InstallerKind::deb,
                .recommended = true};
    }
    // The repository is stored with the update, because a download compares it with the setting of
    // that moment. The version 1.4.0 also names the folder that folder() returns.
    void offer(std::optional<core::UpdateAsset> chosen, std::string repository = "o/n") {
        core::AvailableUpdate update;
        update.version = "1.4.0";
        update.asset = std::move(chosen);
        store_pending_update(pending_, std::move(repository), update);
    }
    // The setting is a parameter so that a test can let it differ from the repository of the
    // offer.
    core::Result<DownloadedUpdate> download(std::string setting = "o/n") {
        const DownloadInputs inputs{.repository_setting = std::move(setting),
                                    .dirs = dirs_,
                                    .pending = pending_,
                                    .endpoints = {server_.base(), server_.host(), server_.ca_file()},
                                    .clock = clock_,
                                    .progress = [this](const UpdateDownloadProgress& p) { events_.push_back(p); }};
        return download_pending_update(inputs);
    }
    fs::path folder() const { return dirs_.data / "updates" / "1.4.0"; }
    // A folder that was never made gives an empty list, just like one that was emptied, so a
    // refusal may come before or after the folder is created.
    std::vector<std::string> left_files() const {
        std::vector<std::string> names;
        if (fs::exists(folder()))
            for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename());
        return names;
    }

    // Must stay above server_: members are built in the order they are declared, and the server is
    // given this folder.
    bool made_ = fs::create_directories(root() / "server");
    testing::ReleaseTestServer server_;
    core::AppDirectories dirs_;
    PendingUpdateSlot pending_;
    core::ManualClock clock_{1000};
    std::vector<UpdateDownloadProgress> events_;
};

TEST_F(UpdateDownload, StoresAVerifiedFileAndEndsItsEventsVerifyingThenReady) {
    auto published = asset();
    // The digest is published in capitals, so the comparison must ignore case; the result still
    // reports it in lower case. The cast to unsigned char is needed because toupper is undefined
    // for negative values.
    for (auto& c : *published.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    offer(published);
    const auto downloaded = download();
    ASSERT_TRUE(downloaded) << downloaded.error().message << " " << downloaded.error().detail.value_or("");
    EXPECT_EQ(downloaded->path, (folder() / "tervane_amd64.deb").string());
    EXPECT_EQ(downloaded->bytes, kBody.size());
    EXPECT_EQ(downloaded->sha256, transfer::sha256_hex(kBody));
    EXPECT_TRUE(downloaded->digest_verified);
    // The file under its final name is the only one in the folder, so no partial download stays
    // beside it.
    EXPECT_EQ(left_files(), std::vector<std::string>{"tervane_amd64.deb"});

    // The first event and the last two are looked at, so there must be three or more. How many
    // "downloading" events come in between is left open.
    ASSERT_GE(events_.size(), 3u);
    const std::uint64_t size = kBody.size();
    EXPECT_EQ(events_.front(), (UpdateDownloadProgress{0, size, 0, "tervane_amd64.deb", "downloading"}));
    EXPECT_EQ(events_[events_.size() - 2], (UpdateDownloadProgress{size, size, 100, "tervane_amd64.deb", "verifying"}));
    // "installer bytes" is 15 bytes long, hence received and total. Comparing the JSON text also
    // fixes the field names and their order.
    EXPECT_EQ(json::to_compact(events_.back()),
              R"({"received":15,"total":15,"percent":100,"fileName":"tervane_amd64.deb","phase":"ready"})");
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(json::parse(requests[0]).value()["headers"]["User-Agent"], std::string(update_user_agent()));
}

TEST_F(UpdateDownload, RefusalsLeaveNoFile) {
    struct Case {
        std::string served;  // the body the server sends
        std::uint64_t size;  // the size the release states
        std::string digest;  // the digest the release states
        std::string message, detail;
        core::ErrorCode code;
    };
    const std::string good = transfer::sha256_hex(kBody);
    // As long as a real SHA-256 in hex, so it fails on comparison with the body's digest and not
    // on its form.
    const std::string bad(64, '0');
    // The served bodies are 16, 14, 15 and 15 bytes. The first is one byte over the stated 15 and
    // the second one short. The third has the right length, so only the digest can refuse it. The
    // fourth is refused for its stated size, one byte over the limit of 512 MiB (536,870,912).
    const Case cases[] = {
        {std::string(kBody) + "!", kBody.size(), good, "The update download exceeded its expected size.", "",
         core::ErrorCode::InvalidInput},
        {std::string(kBody.substr(1)), kBody.size(), good, "The update download was incomplete. Please try again.",
         "received 14 of 15 bytes", core::ErrorCode::NetworkUnavailable},
        // A download damaged on its way is no fault of the program: it may be tried again.
        {std::string(kBody), kBody.size(), bad, "The downloaded update failed its integrity check and was discarded.",
         "expected sha256 " + bad + ", got " + good, core::ErrorCode::NetworkUnavailable},
        {std::string(kBody), 536'870'913, good, "The update file is larger than the allowed limit.",
         "536870913 bytes > 536870912 bytes", core::ErrorCode::InvalidInput},
    };
    // Each round replaces both the served body and the pending update, but all share one folder,
    // so a file left by one round would also show up in the next.
    for (const auto& c : cases) {
        server_.routes(json::to_compact(json::Value{{std::string(kAssetPath), {{"text", c.served}}}}));
        auto published = asset();
        published.size_bytes = c.size;
        published.sha256 = c.digest;
        offer(published);
        const auto downloaded = download();
        ASSERT_FALSE(downloaded) << c.message;
        EXPECT_EQ(downloaded.error().message, c.message);
        EXPECT_EQ(downloaded.error().detail.value_or(""), c.detail);
        EXPECT_EQ(downloaded.error().code, c.code) << c.message;
        // Short and damaged downloads may be tried again. A wrong size in the release or a body
        // that is too long would fail the same way each time.
        EXPECT_EQ(downloaded.error().retryable, c.code == core::ErrorCode::NetworkUnavailable) << c.message;
        EXPECT_TRUE(left_files().empty()) << c.message;
    }
    // With no routes the server answers 404 for the asset, which has a message of its own.
    server_.routes("{}");
    offer(asset());
    const auto missing = download();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "GitHub did not provide the update file.");
    EXPECT_EQ(missing.error().detail, "HTTP 404");
    EXPECT_TRUE(left_files().empty());
}

TEST_F(UpdateDownload, ChecksBeforeAnyRequest) {
    struct Case {
        std::string url, name;
        bool with_digest;
        std::string message;
    };
    const std::string base = server_.base();
    // Each case passes the checks that the cases before it fail. The address with /O/N/ gets past
    // the repository check, so that one ignores case; it fails because a.deb stands where the tag
    // belongs and no file name follows. The name ".deb" is refused although it ends in a supported
    // extension.
    const Case cases[] = {
        {"https://example.org/o/n/releases/download/v1/a.deb", "a.deb", true,
         "Update downloads must be HTTPS GitHub release assets for the configured repository."},
        {"http://" + server_.host() + "/o/n/releases/download/v1/a.deb", "a.deb", true,
         "Update downloads must be HTTPS GitHub release assets for the configured repository."},
        {base + "/o/other/releases/download/v1/a.deb", "a.deb", true,
         "Update downloads must be HTTPS GitHub release assets for the configured repository."},
        {base + "/O/N/releases/download/a.deb", "a.deb", true, "The update asset URL is missing the file name."},
        {base + "/o/n/releases/download/v1/a b.deb", "a.deb", true,
         "The update asset URL contains invalid characters."},
        {base + "/o/n/releases/download/v1/.deb", ".deb", true, "The release asset name is not a safe file name."},
        {base + "/o/n/releases/download/v1/a.zip", "a.zip", true,
         "The release asset is not a supported installer format."},
        {base + "/o/n/releases/download/v1/a.deb", "a.deb", false,
         "This release did not publish a SHA-256 digest for its installer, so it cannot be verified."},
    };
    // Size and digest stay valid unless the case removes the digest, so the address or the name is
    // what causes the refusal.
    for (const auto& c : cases) {
        auto published = asset();
        published.url = c.url;
        published.name = c.name;
        if (!c.with_digest) published.sha256.reset();
        offer(published);
        const auto downloaded = download();
        ASSERT_FALSE(downloaded) << c.url;
        EXPECT_EQ(downloaded.error().code, core::ErrorCode::InvalidInput) << c.url;
        EXPECT_EQ(downloaded.error().message, c.message) << c.url;
    }
    // A release can be pending without an installer for this system; the download then fails and
    // names the version.
    offer(std::nullopt);
    EXPECT_EQ(download().error().detail, "Release 1.4.0 did not publish a matching MSIX/MSI/AppImage/deb/rpm asset.");
    offer(asset());
    // Unlike the repository in an asset's address, the setting must match the stored repository
    // exactly: "O/n" is not "o/n". An update offered for another repository is treated like an
    // empty slot.
    EXPECT_EQ(download("O/n").error().message, "No update is ready to download. Check for updates again.");
    pending_.replace({});
    EXPECT_EQ(download().error().message, "No update is ready to download. Check for updates again.");
    // Holds for the whole test: none of the refusals above reached the server or created the
    // updates folder.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_FALSE(fs::exists(dirs_.data / "updates"));
}

TEST(UpdateContentLength, ReadsDigitsWithAnOptionalPlus) {
    // Spaces around the number and one leading plus are accepted.
    EXPECT_EQ(parse_content_length(" +42 "), 42u);
    // The largest value that 64 bits hold. One more, in the list below, gives no value instead of
    // wrapping around to 0.
    EXPECT_EQ(parse_content_length("18446744073709551615"), 18446744073709551615u);
    for (const char* bad : {"", "+", "-1", "4 2", "18446744073709551616", "0x10"})
        EXPECT_EQ(parse_content_length(bad), std::nullopt) << bad;
}

TEST_F(UpdateDownload, InstallChecksThePathThenRefusesOnLinux) {
    const fs::path updates = dirs_.data / "updates";
    // The file does not exist, and that is reported before anything is said about where it lies.
    EXPECT_EQ(install_update(dirs_, (root() / "nowhere.deb").string()).error().code, core::ErrorCode::NotFound);
    std::ofstream(root() / "outside.deb") << "x";
    // Before any download the updates folder does not exist, and resolving it fails.
    EXPECT_EQ(install_update(dirs_, (root() / "outside.deb").string()).error().code, core::ErrorCode::NotFound);
    fs::create_directories(updates / "1.4.0");
    std::ofstream(updates / "1.4.0" / "a.deb") << "x";
    std::ofstream(updates / "1.4.0" / "a.zip") << "x";
    // The link lies in the updates folder but its target does not. It is refused like the outside
    // file, so the path is resolved before its place is checked.
    fs::create_symlink(root() / "outside.deb", updates / "1.4.0" / "link.deb");
    struct Case {
        fs::path path;
        core::ErrorCode code;
        std::string message;
    };
    // The first two fail on their place and a.zip on its type. Only a.deb passes both checks and
    // reaches the refusal for Linux, which has a different error code.
    const Case cases[] = {
        {root() / "outside.deb", core::ErrorCode::InvalidInput, "Only updates downloaded by Tervane can be installed."},
        {updates / "1.4.0" / "link.deb", core::ErrorCode::InvalidInput,
         "Only updates downloaded by Tervane can be installed."},
        {updates / "1.4.0" / "a.zip", core::ErrorCode::InvalidInput,
         "The selected file is not a supported update package."},
        {updates / "1.4.0" / "a.deb", core::ErrorCode::ProviderUnsupported,
         "This update package type cannot be installed on Linux."},
    };
    for (const auto& c : cases) {
        const auto installed = install_update(dirs_, c.path.string());
        ASSERT_FALSE(installed) << c.path;
        EXPECT_EQ(installed.error().code, c.code) << c.path;
        EXPECT_EQ(installed.error().message, c.message) << c.path;
    }
    EXPECT_EQ(open_store_updates().error().message, "Store updates are not supported on this platform.");
}

}  // namespace
}  // namespace tervane::desktop
