#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/siphash.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;
using test_support::build_zip;
using test_support::ZipFixtureEntry;

std::uint64_t openssl_siphash13(std::string_view bytes) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
    unsigned char key[16] = {};
    unsigned int c_rounds = 1;
    unsigned int d_rounds = 3;
    std::size_t size = 8;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
        OSSL_PARAM_construct_end(),
    };
    unsigned char out[8] = {};
    std::size_t written = 0;
    EXPECT_EQ(EVP_MAC_init(context, key, sizeof key, params), 1);
    EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EVP_MAC_final(context, out, &written, sizeof out);
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | out[i];
    return value;
}

TEST(ArchiveCacheKey, SipHashMatchesOpenSsl) {
    std::string bytes;
    for (int length = 0; length < 40; ++length) {
        EXPECT_EQ(siphash13(bytes), openssl_siphash13(bytes)) << length;
        bytes += static_cast<char>(length * 37 + 11);
    }
}

TEST(ArchiveCacheKey, ChangesWithEveryInput) {
    const FileTime time{1'700'000'000, 5};
    const auto base = archive_cache_key("/a.zip", 10, time, ArchiveFormat::zip, std::nullopt);
    EXPECT_EQ(base, archive_cache_key("/a.zip", 10, time, ArchiveFormat::zip, std::nullopt));
    EXPECT_NE(base, archive_cache_key("/b.zip", 10, time, ArchiveFormat::zip, std::nullopt));
    EXPECT_NE(base, archive_cache_key("/a.zip", 11, time, ArchiveFormat::zip, std::nullopt));
    EXPECT_NE(base, archive_cache_key("/a.zip", 10, {1'700'000'000, 6}, ArchiveFormat::zip, std::nullopt));
    EXPECT_NE(base, archive_cache_key("/a.zip", 10, time, ArchiveFormat::gz, std::nullopt));
    EXPECT_NE(base, archive_cache_key("/a.zip", 10, time, ArchiveFormat::zip, "pw"));
    EXPECT_NE(archive_cache_key("/a.zip", 10, time, ArchiveFormat::zip, "pw"),
              archive_cache_key("/a.zip", 10, time, ArchiveFormat::zip, "other"));
    // Every time before 1970 is the same absent time.
    EXPECT_EQ(archive_cache_key("/a.zip", 10, {-5, 0}, ArchiveFormat::zip, std::nullopt),
              archive_cache_key("/a.zip", 10, {-9, 1}, ArchiveFormat::zip, std::nullopt));
}

class ArchiveServiceTest : public ::testing::Test {
protected:
    std::string zip(std::string_view name, const std::vector<ZipFixtureEntry>& entries) {
        test_support::write_file(dir_ / name, build_zip(entries));
        return (dir_ / name).native();
    }
    core::Result<OpenedArchive> open(const std::string& path,
                                     const std::optional<std::string>& password = std::nullopt) {
        return open_archive_index(*service_, ArchiveLocation{{path}, ""}, password);
    }

    test_support::TempDir dir_;
    std::shared_ptr<ArchiveService> service_ = new_archive_service(dir_ / "session");
};

TEST_F(ArchiveServiceTest, HitReadsNothingAndATouchRebuilds) {
    const auto path = zip("a.zip", {{.name = "a.txt", .data = "0123456789"}});
    const auto first = open(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->archive_path, path);
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Same size and time, different bytes: a hit never reads the file.
    test_support::write_file(path, std::string(before.st_size, 'x'));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto hit = open(path);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, first->index);

    timespec touched[2] = {before.st_atim, before.st_mtim};
    touched[1].tv_nsec = (touched[1].tv_nsec + 1) % 1'000'000'000;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), touched, 0), 0);
    const auto rebuilt = open(path);
    ASSERT_FALSE(rebuilt);  // the bytes are garbage now, and were read
    EXPECT_EQ(rebuilt.error().code, core::ErrorCode::ArchiveCorrupt);
}

TEST_F(ArchiveServiceTest, PasswordsAreRememberedPerPath) {
    EXPECT_EQ(service_->lookup_password("/a.7z", std::nullopt), std::nullopt);
    service_->remember_password("/a.7z", "");
    EXPECT_EQ(service_->lookup_password("/a.7z", std::nullopt), std::nullopt);
    service_->remember_password("/a.7z", "first");
    service_->remember_password("/a.7z", "second");
    EXPECT_EQ(service_->lookup_password("/a.7z", std::nullopt), std::optional<std::string>("second"));
    EXPECT_EQ(service_->lookup_password("/a.7z", ""), std::optional<std::string>("second"));
    EXPECT_EQ(service_->lookup_password("/a.7z", "given"), std::optional<std::string>("given"));
    EXPECT_EQ(service_->lookup_password("/A.7z", std::nullopt), std::nullopt);

    // A password that opened an archive is remembered; another one gives another key.
    const auto path = zip("p.zip", {{.name = "a"}});
    const auto with = open(path, "secret");
    ASSERT_TRUE(with);
    EXPECT_EQ(service_->lookup_password(path, std::nullopt), std::optional<std::string>("secret"));
    const auto remembered = open(path);
    EXPECT_EQ(remembered->index, with->index);
    const auto other = open(path, "other");
    EXPECT_NE(other->index, with->index);
}

TEST_F(ArchiveServiceTest, TheNinthKeyEvictsOneAndHeldIndexesStayValid) {
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<const ArchiveIndex>> held;
    for (int i = 0; i < 9; ++i) {
        paths.push_back(zip("a" + std::to_string(i) + ".zip", {{.name = "f" + std::to_string(i)}}));
        held.push_back(open(paths.back())->index);
    }
    // The newest stays cached; the one evicted is still whole for whoever holds it.
    EXPECT_EQ(open(paths[8])->index, held[8]);
    int cached = 0;
    for (std::uint64_t key = 0; key < 9; ++key) service_->cache_index(key, held[key]);
    for (std::uint64_t key = 0; key < 9; ++key) cached += service_->cached_index(key) ? 1 : 0;
    EXPECT_EQ(cached, 8);
    EXPECT_EQ(held[0]->rows.at(0).path, "f0");
}

TEST_F(ArchiveServiceTest, FilesThatAreNoArchives) {
    fs::create_directory(dir_ / "folder.zip");
    const auto folder = open((dir_ / "folder.zip").native());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, core::ErrorCode::NotADirectory);
    EXPECT_EQ(folder.error().message, "The archive path is not a file.");
    test_support::write_file(dir_ / "notes.txt", "text");
    const auto text = open((dir_ / "notes.txt").native());
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "This file is not a supported archive.");
    EXPECT_EQ(text.error().location, std::optional<std::string>((dir_ / "notes.txt").native()));
    const auto missing = open((dir_ / "gone.zip").native());
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_FALSE(open_archive_index(*service_, ArchiveLocation{}, std::nullopt));
}

ArchiveIndexEntry row(std::string path, std::uint64_t size = 0, bool dir = false, bool symlink = false) {
    ArchiveIndexEntry entry;
    entry.name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    entry.path = std::move(path);
    entry.size = size;
    entry.is_dir = dir;
    entry.is_symlink = symlink;
    entry.kind = dir ? "Folder" : "File";
    entry.modified_ms = 42;
    return entry;
}

std::vector<std::string> names(const std::vector<ArchiveIndexEntry>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(r.name + (r.is_dir ? "/" : ""));
    return out;
}

TEST(ArchiveListing, FoldersMadeUpExplicitAndOrdered) {
    const std::vector<ArchiveIndexEntry> deep = {row("docs/2024/a.txt", 3)};
    const auto root = list_archive_folder(deep, "");
    EXPECT_EQ(names(root), std::vector<std::string>{"docs/"});
    EXPECT_EQ(root[0].modified_ms, std::optional<std::int64_t>(42));
    EXPECT_EQ(root[0].kind, "Folder");
    EXPECT_EQ(names(list_archive_folder(deep, "docs")), std::vector<std::string>{"2024/"});
    EXPECT_EQ(names(list_archive_folder(deep, "\\docs\\2024\\")), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(list_archive_folder(deep, "nothing").empty());

    auto explicit_docs = row("docs", 0, true);
    explicit_docs.modified_ms = 7;
    const auto with_entry = list_archive_folder({row("docs/a.txt", 1), explicit_docs}, "");
    ASSERT_EQ(with_entry.size(), 1u);
    EXPECT_EQ(with_entry[0].modified_ms, std::optional<std::int64_t>(7));

    EXPECT_EQ(names(list_archive_folder({row("B.txt"), row("a.txt"), row("c", 0, true)}, "")),
              (std::vector<std::string>{"c/", "a.txt", "B.txt"}));
    // A file and a folder with the same path: the file is listed.
    EXPECT_EQ(names(list_archive_folder({row("x/inner"), row("x")}, "")), std::vector<std::string>{"x"});
}

TEST(ArchiveListing, SizesRowsUnderAndLookups) {
    const std::vector<ArchiveIndexEntry> rows = {row("docs", 0, true), row("docs/a.txt", 10), row("docs/b.txt", 10),
                                                 row("docs/link", 99, false, true), row("docsx/c", 5)};
    EXPECT_EQ(archive_folder_size(rows, "docs"), 20u);
    EXPECT_EQ(archive_folder_size(rows, ""), 25u);
    EXPECT_EQ(archive_folder_size(rows, "none"), 0u);
    EXPECT_EQ(entries_under_archive_folder(rows, "docs").size(), 4u);
    EXPECT_EQ(entries_under_archive_folder(rows, "").size(), 5u);

    ArchiveIndex index;
    index.rows = rows;
    for (std::size_t i = 0; i < rows.size(); ++i) index.path_to_row.emplace(rows[i].path, i);
    ASSERT_NE(find_archive_entry(index, "\\docs\\a.txt"), nullptr);
    EXPECT_EQ(find_archive_entry(index, "\\docs\\a.txt")->path, "docs/a.txt");
    EXPECT_EQ(find_archive_entry(index, ""), nullptr);
    EXPECT_EQ(find_archive_entry(index, "docs/zz"), nullptr);
}

}  // namespace
}  // namespace tervane::archive
