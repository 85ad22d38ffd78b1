// The exchange's two formats: the spec's key order and what makes it unreadable, the log lines'
// key order and how a reader finds them, and the codes a logged error keeps.

#include <gtest/gtest.h>

#include "tervane/ops/elevation_protocol.hpp"

namespace tervane::ops {
namespace {

// Compares the exact text, so a changed key order or an added space fails, and then holds the
// reader to the same keys by reading it back to an equal spec.
TEST(ElevationProtocol, SpecIsWrittenCompactInKeyOrderAndReadBack) {
    const ElevatedHelperSpec spec{"t", "copy", "/a", "/b", "/x/log-t.jsonl", true, false};
    const std::string text = write_helper_spec(spec);
    EXPECT_EQ(text, R"({"token":"t","kind":"copy","source":"/a","destination":"/b","logPath":"/x/log-t.jsonl",)"
                    R"("preserveTimestamps":true,"verifyCopy":false})");
    EXPECT_EQ(read_helper_spec(text), spec);

    // A missing destination is written as an explicit null but may be left out when read. The two
    // flags may be left out as well and come back false, and the unknown key x is passed over.
    ElevatedHelperSpec deleting{"t", "delete", "/a", std::nullopt, "/x/log-t.jsonl", false, false};
    EXPECT_NE(write_helper_spec(deleting).find(R"("destination":null)"), std::string::npos);
    // Absent optional keys and unknown keys.
    EXPECT_EQ(read_helper_spec(R"({"token":"t","kind":"delete","source":"/a","logPath":"/x/log-t.jsonl","x":1})"),
              deleting);
}

// Each case spoils an otherwise readable spec in one way: a required key missing, a key repeated,
// a wrong type for a flag or for the destination, text after the object, or no closing brace.
TEST(ElevationProtocol, UnreadableSpecs) {
    const std::string_view cases[] = {
        R"({"token":"t","kind":"delete","source":"/a"})",                                   // no logPath
        R"({"token":"t","kind":"delete","kind":"copy","source":"/a","logPath":"/l"})",      // a key twice
        R"({"token":"t","kind":"delete","source":"/a","logPath":"/l","verifyCopy":"no"})",  // wrong type
        R"({"token":"t","kind":"delete","source":"/a","logPath":"/l","destination":7})",
        R"({"token":"t","kind":"delete","source":"/a","logPath":"/l"} x)",  // trailing data
        R"({"token":"t","kind":"delete","source":"/a","logPath":"/l")",
    };
    for (const auto text : cases) EXPECT_FALSE(read_helper_spec(text)) << text;
    // Blanks and a newline after the object are accepted, unlike the x above. An empty token
    // passes too, so the reader does not judge that value.
    EXPECT_TRUE(read_helper_spec(R"({"token":"","kind":"delete","source":"/a","logPath":"/l"}  )"
                                 "\n"));
}

// Both errors carry a location, yet neither expected text has one, so it does not cross the log. A
// missing detail is written as null, and each text must read back to an equal line.
TEST(ElevationProtocol, LogLinesHaveTheirTypeFirstAndKeysInOrder) {
    core::TervaneError error = core::new_tervane_error(core::ErrorCode::AccessDenied, "No.");
    error.location = "/hidden";
    core::TervaneError detailed = error;
    detailed.detail = "EPERM";
    const struct {
        ElevatedLogLine line;
        std::string_view text;
    } cases[] = {
        {progress_line(42), R"({"type":"progress","bytes_done":42,"bytes_total":0})"},
        {done_line(), R"({"type":"done"})"},
        {error_line(error), R"({"type":"error","code":"ACCESS_DENIED","message":"No.","detail":null})"},
        {error_line(detailed), R"({"type":"error","code":"ACCESS_DENIED","message":"No.","detail":"EPERM"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_log_line(c.line), c.text);
        EXPECT_EQ(read_log_line(c.text), c.line) << c.text;
    }
}

TEST(ElevationProtocol, ReadingLogLines) {
    // Key order binds the writer only: here the type comes last and the line still reads.
    EXPECT_EQ(read_log_line(R"({"bytes_total":0,"bytes_done":7,"type":"progress"})"), progress_line(7));
    // None of these gives a line: one cut off midway, a type in the wrong case, a negative count,
    // an error without its message, an array, and nothing at all. A log read while it is still
    // being written can end in the first.
    for (const std::string_view torn : {R"({"type":"progress","bytes_done":42,"byt)", R"({"type":"dONE"})",
                                        R"({"type":"progress","bytes_done":-1,"bytes_total":0})",
                                        R"({"type":"error","code":"X"})", R"(["done"])", ""})
        EXPECT_FALSE(read_log_line(torn)) << torn;
}

// Names are matched with their case, so disk_full becomes Internal, as do names that are not
// carried over, such as NAME_TOO_LONG. The message is kept in either case.
TEST(ElevationProtocol, LoggedCodesComeBackAsErrors) {
    const struct {
        std::string_view code;
        core::ErrorCode expected;
    } cases[] = {
        {"NOT_FOUND", core::ErrorCode::NotFound},           {"ACCESS_DENIED", core::ErrorCode::AccessDenied},
        {"ALREADY_EXISTS", core::ErrorCode::AlreadyExists}, {"FILE_IN_USE", core::ErrorCode::FileInUse},
        {"DISK_FULL", core::ErrorCode::DiskFull},           {"CANCELLED", core::ErrorCode::Cancelled},
        {"INVALID_INPUT", core::ErrorCode::InvalidInput},   {"NAME_TOO_LONG", core::ErrorCode::Internal},
        {"NETWORK_UNAVAILABLE", core::ErrorCode::Internal}, {"disk_full", core::ErrorCode::Internal},
    };
    for (const auto& c : cases) {
        const core::TervaneError error = error_from_helper_log(c.code, "said");
        EXPECT_EQ(error.code, c.expected) << c.code;
        EXPECT_EQ(error.message, "said");
        EXPECT_FALSE(error.detail || error.location);
        // The function is given only a code and a message, so retryable has to follow from the
        // code: true for a file in use or a full disk, false for the others here.
        EXPECT_EQ(error.retryable, c.expected == core::ErrorCode::FileInUse || c.expected == core::ErrorCode::DiskFull);
    }
}

}  // namespace
}  // namespace tervane::ops
