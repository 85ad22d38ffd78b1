/*
 * Checks how failures become error records and how those records are written out. One half builds
 * records directly and follows them through the builders, the JSON writer, the document tree and
 * the debug text. The other half starts from system error numbers or custom I/O errors and checks
 * the code, message and detail chosen for them. Both halves rest on one rule: whether an error is
 * retryable follows from its code alone. The system's own wording goes to the detail, while the
 * message stays a fixed text.
 */
#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/error_json.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::core {
namespace {

TEST(ErrorRecord, RetryableFollowsTheCode) {
    // Walks the enum by index, which needs enumerators that count up from zero without gaps. A
    // newly added code is therefore covered at once, and is expected to be non-retryable until it
    // is listed here.
    for (std::size_t i = 0; i < enum_count<ErrorCode>; ++i) {
        const auto code = static_cast<ErrorCode>(i);
        const bool expected = code == ErrorCode::FileInUse || code == ErrorCode::DiskFull ||
                              code == ErrorCode::NetworkUnavailable;
        EXPECT_EQ(new_tervane_error(code, "x.").retryable, expected) << error_code_name(code);
        // The name must lead back to the same code, so two codes sharing a name would fail here.
        EXPECT_EQ(parse_error_code_name(error_code_name(code)), code);
    }
    // The round trip above would accept any consistent spelling, so two names of several words pin
    // the upper-case form with underscores.
    EXPECT_EQ(error_code_name(ErrorCode::NotADirectory), "NOT_A_DIRECTORY");
    EXPECT_EQ(error_code_name(ErrorCode::PairingFailed), "PAIRING_FAILED");
}

TEST(ErrorRecord, BuildersReplaceTheirField) {
    // Despite its name, with_code fills the detail and leaves the error code alone. A second call
    // replaces the first text instead of joining the two: "a" is gone and "b" remains.
    auto error = with_code(with_code(new_tervane_error(ErrorCode::ArchiveEncrypted, "Locked."), "a"), "b");
    EXPECT_EQ(error.detail, "b");
    // The record already carries "/a" from the errno conversion, so this shows replacement rather
    // than first assignment.
    auto located = with_location(error_from_errno(ENOENT, "/a"), "/b");
    EXPECT_EQ(located.location, "/b");

    // The caller passes no error code here: the helper picks NetworkUnavailable, and retryable
    // follows from it.
    const auto tls = network_error_with_code("Could not connect.", "TLS handshake");
    EXPECT_EQ(tls.code, ErrorCode::NetworkUnavailable);
    EXPECT_TRUE(tls.retryable);
    EXPECT_EQ(tls.detail, "TLS handshake");
    EXPECT_EQ(tls.location, std::nullopt);
}

TEST(ErrorRecord, JsonLeavesOutAbsentOptionals) {
    // Absent optionals lose their key altogether instead of being written as null. The direct
    // writer keeps the record's own order, so "retryable" stands before "location" below, while
    // the tree sorts members by name.
    EXPECT_EQ(serialize_error_json(new_tervane_error(ErrorCode::Cancelled, "Cancelled.")),
              R"({"code":"CANCELLED","message":"Cancelled.","retryable":false})");
    const auto full = with_location(with_code(new_tervane_error(ErrorCode::DiskFull, "Full."), "d"), "/x");
    EXPECT_EQ(serialize_error_json(full),
              R"({"code":"DISK_FULL","message":"Full.","detail":"d","retryable":true,"location":"/x"})");
    // Through a document tree the members read by name.
    EXPECT_EQ(json::to_compact(json::to_value(full)),
              R"({"code":"DISK_FULL","detail":"d","location":"/x","message":"Full.","retryable":true})");
    // Reading back from the tree must restore the optionals as well, because the whole record is
    // compared.
    EXPECT_EQ(json::read<TervaneError>(json::to_value(full)).value(), full);
}

TEST(ErrorRecord, PlatformUnsupportedAnswers) {
    struct Case {
        TervaneError error;
        std::string_view message;
    };
    const Case cases[] = {
        {eject_volume_unsupported_error(), "Ejecting volumes is not supported on this platform."},
        {mount_volume_unsupported_error(), "Mounting volumes is not supported on this platform."},
        {unmount_volume_unsupported_error(), "Unmounting volumes is not supported on this platform."},
        {secret_service_unsupported_error(), "Secret Service keyring is not supported on this platform."},
        {desktop_launcher_unsupported_error(), "Desktop launcher installation is not supported on this platform."},
    };
    // Compares whole records, so a stray detail or location on one of these errors fails the case
    // just as a wrong message would.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, new_tervane_error(ErrorCode::ProviderUnsupported, c.message)) << c.message;
    EXPECT_EQ(network_error_with_detail("Offline.", "no route").detail, "no route");
}

TEST(ErrorRecord, DebugText) {
    // The debug text names the code by its enumerator, NotFound, where JSON writes NOT_FOUND.
    // Optionals appear as Some(...) or None, so an absent location is still visible here although
    // JSON leaves it out.
    const auto error = with_code(new_tervane_error(ErrorCode::NotFound, "Gone."), "why");
    EXPECT_EQ(
        error_debug_text(error),
        R"(TervaneError { code: NotFound, message: "Gone.", detail: Some("why"), retryable: false, location: None })");
}

// The number and its system text are passed in by hand, so the Windows mapping can be tested on a
// host that is not Windows.
TEST(ErrorFromIo, WindowsNumbers) {
    struct Case {
        ErrorCode code;
        std::string_view message;
        std::vector<int> numbers;
    };
    // The whole mapping by number: through the categories and through the number table.
    const Case groups[] = {
        {ErrorCode::NotFound, "The item or folder could not be found.", {2, 3, 15, 53, 67}},
        {ErrorCode::AccessDenied, "You do not have permission to access this item.", {5, 10013, 86, 1208, 1219, 1326}},
        {ErrorCode::AlreadyExists, "An item with that name already exists.", {80, 183}},
        {ErrorCode::FileInUse, "The file is open in another program.", {32, 33}},
        {ErrorCode::DiskFull, "There is not enough space on the destination drive.", {39, 112}},
        {ErrorCode::NameInvalid, "The name is not valid.", {123, 206}},
        {ErrorCode::InvalidInput, "The input is not valid.", {87, 10022}},
        {ErrorCode::NetworkUnavailable,
         "The network location is unavailable.",
         {51, 59, 64, 1203, 1231, 1232, 10050, 10051, 10053, 10054, 10057, 10061, 10065,
          // the timeout numbers
          121, 258, 594, 995, 1053, 1121, 1460, 5910, 7012, 7040, 8014, 8226, 9705, 10060, 13805, 15402, 15403}},
        {ErrorCode::Internal, "An unexpected error occurred.", {0, 1, 1314, 10052, 99999}},
    };
    for (const auto& group : groups) {
        for (int number : group.numbers) {
            // The text ends in a line break, as Windows system messages do. It must be cut before
            // the number is appended: for 2 the detail reads "System text. (os error 2)" on one
            // line.
            const auto error = error_from_io(io_error_from_windows(number, "System text.\r\n"));
            EXPECT_EQ(error.code, group.code) << number;
            EXPECT_EQ(error.message, group.message) << number;
            EXPECT_EQ(error.retryable, is_retryable_code(group.code)) << number;
            EXPECT_EQ(error.detail, "System text. (os error " + std::to_string(number) + ")");
            EXPECT_EQ(error.location, std::nullopt);
        }
    }

    // The optional second argument becomes the location. The loop above passes none and expects
    // the field to stay absent.
    const auto sharing = error_from_io(io_error_from_windows(32, "In use."), R"(C:\a.txt)");
    EXPECT_TRUE(sharing.retryable);
    EXPECT_EQ(sharing.message, "The file is open in another program.");
    EXPECT_EQ(sharing.location, R"(C:\a.txt)");
    // The text speaks of a privilege, yet the result is Internal and not AccessDenied: the number
    // decides, never the wording. The specific reason survives in the detail.
    const auto privilege = error_from_io(io_error_from_windows(1314, "A required privilege is not held."));
    EXPECT_EQ(privilege.message, "An unexpected error occurred.");
    EXPECT_FALSE(privilege.retryable);
    EXPECT_EQ(privilege.detail, "A required privilege is not held. (os error 1314)");
}

TEST(ErrorFromIo, HostErrnoValues) {
    struct Case {
        int value;
        ErrorCode code;
        std::string_view message;
    };
    // Different errno values may share a code, and one code may have two messages: EXDEV and EIO
    // are both Internal, but EIO gets a text of its own. ENOTDIR gives NotFound even though a
    // NotADirectory code exists.
    const Case cases[] = {
        {ENOENT, ErrorCode::NotFound, "The item or folder could not be found."},
        {ENOTDIR, ErrorCode::NotFound, "The item or folder could not be found."},
        {EACCES, ErrorCode::AccessDenied, "You do not have permission to access this item."},
        {EPERM, ErrorCode::AccessDenied, "You do not have permission to access this item."},
        {EROFS, ErrorCode::AccessDenied, "You do not have permission to access this item."},
        {EEXIST, ErrorCode::AlreadyExists, "An item with that name already exists."},
        {EBUSY, ErrorCode::FileInUse, "The file is open in another program."},
        {ETXTBSY, ErrorCode::FileInUse, "The file is open in another program."},
        {ENOSPC, ErrorCode::DiskFull, "There is not enough space on the destination drive."},
        {EDQUOT, ErrorCode::DiskFull, "There is not enough space on the destination drive."},
        {ENAMETOOLONG, ErrorCode::NameInvalid, "The name is not valid."},
        {EINVAL, ErrorCode::InvalidInput, "The input is not valid."},
        {ECONNREFUSED, ErrorCode::NetworkUnavailable, "The network location is unavailable."},
        {ETIMEDOUT, ErrorCode::NetworkUnavailable, "The network location is unavailable."},
        {EHOSTDOWN, ErrorCode::NetworkUnavailable, "The network location is unavailable."},
        {ELOOP, ErrorCode::LinkLoop, "The link points to itself."},
        {EXDEV, ErrorCode::Internal, "An unexpected error occurred."},
        {EIO, ErrorCode::Internal, "The disk reported an input/output error."},
    };
    for (const auto& c : cases) {
        const auto error = error_from_errno(c.value, "/p");
        EXPECT_EQ(error.code, c.code) << c.value;
        EXPECT_EQ(error.message, c.message) << c.value;
        EXPECT_EQ(error.location, "/p");
        // Only the ending is compared, because the system text before it differs from one errno to
        // the next. The two checks after the loop pin complete details.
        EXPECT_TRUE(error.detail->ends_with(" (os error " + std::to_string(c.value) + ")")) << *error.detail;
    }
    EXPECT_EQ(error_from_errno(ENOENT).detail, "No such file or directory (os error 2)");
    EXPECT_EQ(error_from_errno(EIO).detail, "Input/output error (os error 5)");
}

TEST(ErrorFromIo, CustomErrorsKeepTheirMessage) {
    // A custom error has no system number, so its text becomes the detail without an "(os error
    // n)" ending, while code and message come from the category.
    const auto error = error_from_io(io_error_custom(IoCategory::invalid_data, "bad header"));
    EXPECT_EQ(error.code, ErrorCode::InvalidInput);
    EXPECT_EQ(error.message, "The input is not valid.");
    EXPECT_EQ(error.detail, "bad header");
    // With an empty text the category's own wording fills the detail, so it never ends up blank
    // here.
    EXPECT_EQ(error_from_io(io_error_custom(IoCategory::timed_out, "")).detail, "timed out");
}

}  // namespace
}  // namespace tervane::core
