// The shared outputs of the media and image tools: the mode word, the input check, default and
// free names, the write by mode with its undo record, and the result's JSON keys.

#include "tervane/media/tool_outputs.hpp"

#include <gtest/gtest.h>

#include "tervane/core/clock.hpp"
#include "tervane/core/json.hpp"
#include "tervane/media/media_tools.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/power/undo_actions.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;
using test_support::read_file;
using test_support::write_file;

// Drives the shared steps of a tool in small pieces: read the mode, check the input, choose an
// output path, write it and record the undo. Tests work on real files in a temporary folder, and
// two of them put a FaultFileSystem in front of the real one to fail a chosen operation. The undo
// store is built anew for each call over the same record folder, so records outlive the store that
// wrote them. Choosing a path reserves nothing, which is why the write has to refuse a taken name
// by itself.
class ToolOutputsTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-tool-outputs"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};

    power::UndoStore store() { return {*file_system, dir / "cache" / "power-undo", clock}; }
    // The default content is one byte, which the size check and the untouched-file check further
    // down rely on.
    fs::path put(const std::string& name, const std::string& bytes = "x") {
        write_file(dir / name, bytes);
        return dir / name;
    }
};

TEST_F(ToolOutputsTest, ModeWordIsTrimmedAndExact) {
    struct Case {
        std::string_view word;
        std::optional<OutputMode> mode;
    };
    // Blank words fall back to copy, the mode that leaves the input alone. Trimming is the only
    // leniency: a capital letter is enough for a refusal.
    const Case cases[] = {{"", OutputMode::copy},           {"  ", OutputMode::copy}, {" copy ", OutputMode::copy},
                          {"replace", OutputMode::replace}, {"Copy", std::nullopt},   {"move", std::nullopt}};
    for (const auto& c : cases) {
        const auto mode = read_output_mode(c.word);
        if (c.mode) {
            EXPECT_EQ(mode.value(), *c.mode) << c.word;
        } else {
            ASSERT_FALSE(mode) << c.word;
            EXPECT_EQ(mode.error().code, ErrorCode::InvalidInput);
            EXPECT_EQ(mode.error().message, "mode must be copy or replace.");
        }
    }
}

TEST_F(ToolOutputsTest, InputCheckRefusesLinksFoldersAndMissingItems) {
    const fs::path file = put("talk.wav");
    // The link leads to a regular file that would pass, so the refusal shows that the link itself
    // is looked at and not its target.
    fs::create_symlink(file, dir / "link.wav");
    fs::create_directory(dir / "folder");
    EXPECT_EQ(check_tool_input(*file_system, file)->size, 1u);
    const auto link = check_tool_input(*file_system, dir / "link.wav");
    EXPECT_EQ(link.error().code, ErrorCode::ProviderUnsupported);
    EXPECT_EQ(link.error().message, "Quick Actions do not modify symbolic links.");
    // This refusal carries no location, while the missing item below carries its path.
    EXPECT_FALSE(link.error().location);
    EXPECT_EQ(check_tool_input(*file_system, dir / "folder").error().message, "Only regular files are supported.");
    const auto missing = check_tool_input(*file_system, dir / "gone.wav");
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (dir / "gone.wav").string());
}

TEST_F(ToolOutputsTest, OutputPathByModeStyleAndFreeNames) {
    const fs::path input = put("talk.wav");
    const auto choose = [&](std::string_view output, OutputMode mode, std::string_view tail, TailStyle style,
                            const fs::path& from) {
        return choose_tool_output_path(*file_system, from, output, mode, tail, style);
    };
    // Blank output: the input's folder and stem with the new extension.
    EXPECT_EQ(choose("  ", OutputMode::copy, "mp3", TailStyle::extension, input), dir / "talk.mp3");
    // Replace gives back the input's path, whatever output and tail say.
    EXPECT_EQ(choose("ignored", OutputMode::replace, "mp3", TailStyle::extension, input), input);
    EXPECT_EQ(choose(" /x/out.ogg ", OutputMode::copy, "mp3", TailStyle::extension, input), "/x/out.ogg");
    // Leading dots of the tail are dropped, so the name does not become "talk...mp3".
    EXPECT_EQ(choose("", OutputMode::copy, "..mp3", TailStyle::extension, input), dir / "talk.mp3");
    // The suffix style appends the tail to the stem as it stands. No file noext exists at this
    // point, so the input's name is enough to choose a path.
    EXPECT_EQ(choose("", OutputMode::copy, "-trimmed.bin", TailStyle::suffix, dir / "noext"),
              dir / "noext-trimmed.bin");
    // An input without a folder gives a path in ".". Paths compare part by part, so "./talk.mp3"
    // and "talk.mp3" would not be equal here.
    EXPECT_EQ(choose("", OutputMode::copy, "mp3", TailStyle::extension, "talk.wav"), fs::path(".") / "talk.mp3");

    // Added only now, because the cases above need talk.mp3 to be free. Each further file pushes
    // the choice to the next number, starting at 2.
    put("talk.mp3");
    EXPECT_EQ(choose("", OutputMode::copy, "mp3", TailStyle::extension, input), dir / "talk (2).mp3");
    put("talk (2).mp3");
    EXPECT_EQ(choose("", OutputMode::copy, "mp3", TailStyle::extension, input), dir / "talk (3).mp3");
    put("noext");
    // Without an extension the number goes at the very end.
    EXPECT_EQ(free_output_path(*file_system, dir / "noext"), dir / "noext (2)");
}

TEST_F(ToolOutputsTest, EveryFreeNameTakenGivesThePathWhichCopyRefuses) {
    put("talk.mp3");
    // The last variant is included; leaving it out would make it the name chosen below.
    for (unsigned n = 2; n <= kLastOutputVariant; ++n) put("talk (" + std::to_string(n) + ").mp3");
    // With no name left the wanted path itself comes back, so a returned path is not proof that it
    // is free.
    const fs::path chosen = free_output_path(*file_system, dir / "talk.mp3");
    EXPECT_EQ(chosen, dir / "talk.mp3");
    const auto written = write_tool_output(store(), chosen, "new", OutputMode::copy, "Convert media");
    EXPECT_EQ(written.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(written.error().message, "The output file already exists.");
    EXPECT_EQ(written.error().location, chosen.string());
    EXPECT_EQ(read_file(chosen), "x");
}

TEST_F(ToolOutputsTest, WritesByModeAndTheirUndoRecords) {
    // Copy: a new file and a record that removes it.
    const auto copied = write_tool_output(store(), dir / "new.bin", "fresh", OutputMode::copy, "Convert media");
    // Two layers are checked: the outer result says that the write succeeded, the inner optional
    // holds the undo id. The double star below reaches the id.
    ASSERT_TRUE(copied && *copied) << copied.error().message;
    EXPECT_EQ(read_file(dir / "new.bin"), "fresh");
    ASSERT_TRUE(power::undo_power_action(store(), **copied));
    EXPECT_FALSE(fs::exists(dir / "new.bin"));

    // Replace over nothing: written, no record.
    const auto plain = write_tool_output(store(), dir / "plain.bin", "p", OutputMode::replace, "Trim media");
    ASSERT_TRUE(plain);
    // The write succeeded but its optional is empty: there were no old bytes to keep.
    EXPECT_FALSE(*plain);
    EXPECT_EQ(read_file(dir / "plain.bin"), "p");

    // Replace over a file: its old bytes come back with the undo.
    const fs::path old = put("old.bin", "before");
    const auto replaced = write_tool_output(store(), old, "after", OutputMode::replace, "Trim media");
    ASSERT_TRUE(replaced && *replaced);
    EXPECT_EQ(read_file(old), "after");
    ASSERT_TRUE(power::undo_power_action(store(), **replaced));
    EXPECT_EQ(read_file(old), "before");
}

TEST_F(ToolOutputsTest, AFailedCopyLeavesNoTemporary) {
    // Data operations on the temporary's name fail as if the disk were full, so the output breaks
    // off before it gets its final name. ENOSPC has to reach the caller as DiskFull.
    auto faults = std::make_shared<ops::FaultFileSystem>(
        file_system, std::vector<ops::FaultRule>{
                         {.op = ops::FsOp::data, .path = "*/.tervane-*", .error = ENOSPC, .count = std::nullopt}});
    const power::UndoStore faulty{*faults, dir / "cache" / "power-undo", clock};
    const auto written = write_tool_output(faulty, dir / "new.bin", "fresh", OutputMode::copy, "Convert media");
    EXPECT_EQ(written.error().code, ErrorCode::DiskFull);
    // Only the undo store's folder may remain: neither new.bin nor a temporary is left behind.
    for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_EQ(entry.path().filename(), "cache");
}

// An item that appears at the output after the look and before the rename is never replaced:
// the rename itself refuses the name.
TEST_F(ToolOutputsTest, CopyNeverReplacesAnItemThatAppearedMeanwhile) {
    const fs::path target = put("late.mp3", "someone else's");
    // The file is on disk from the start, but one metadata look at it answers ENOENT. That look
    // takes the name for free, as if the item had appeared just afterwards.
    auto faults = std::make_shared<ops::FaultFileSystem>(
        file_system,
        std::vector<ops::FaultRule>{{.op = ops::FsOp::metadata, .path = target.string(), .error = ENOENT, .count = 1}});
    const power::UndoStore faulty{*faults, dir / "cache" / "power-undo", clock};
    auto staged = power::StreamedOutput::begin(*faults, target);
    ASSERT_TRUE(staged);
    ASSERT_TRUE(staged->write("ours"));
    const auto placed = place_tool_output(faulty, std::move(staged).value(), OutputMode::copy, "Convert media");
    EXPECT_EQ(placed.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(placed.error().message, "The output file already exists.");
    EXPECT_EQ(read_file(target), "someone else's");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tervane-")) << entry.path();
}

TEST_F(ToolOutputsTest, ResultKeysAndQualityDecoding) {
    MediaToolResult bare{
        .path = "/a.mp3", .original_path = "/a.wav", .kind = "media", .bytes_written = 3, .mode = "copy"};
    // Optional fields that are not set leave no key at all, not even a null. Setting them below
    // adds the keys after mode.
    EXPECT_EQ(core::json::to_compact(bare),
              R"({"path":"/a.mp3","originalPath":"/a.wav","kind":"media","bytesWritten":3,"mode":"copy"})");
    bare.undo_id = "u1";
    bare.width = 4;
    bare.height = 5;
    bare.detail = "d";
    EXPECT_EQ(core::json::to_compact(bare),
              R"({"path":"/a.mp3","originalPath":"/a.wav","kind":"media","bytesWritten":3,"mode":"copy",)"
              R"("undoId":"u1","width":4,"height":5,"detail":"d"})");

    struct Case {
        std::string_view json;
        std::optional<std::uint8_t> quality;
        // Keeps a refused request apart from one that reads with no quality, since both have an
        // empty value in the table.
        bool reads;
    };
    // 0 and 255 are the ends of the byte and both read. 256 would wrap to 0 and 80.5 would lose
    // its fraction if they were converted, so they are refused, as is a number in quotes. An
    // absent key and null mean the same.
    const Case cases[] = {{R"({})", std::nullopt, true},      {R"({"quality":null})", std::nullopt, true},
                          {R"({"quality":0})", 0, true},      {R"({"quality":255})", 255, true},
                          {R"({"quality":256})", {}, false},  {R"({"quality":-1})", {}, false},
                          {R"({"quality":80.5})", {}, false}, {R"({"quality":"80"})", {}, false}};
    for (const auto& c : cases) {
        const auto request = core::json::read_text<MediaConvertRequest>(c.json);
        ASSERT_EQ(static_cast<bool>(request), c.reads) << c.json;
        if (c.reads) {
            EXPECT_EQ(request->quality, c.quality) << c.json;
        }
    }
}

}  // namespace
}  // namespace tervane::media
