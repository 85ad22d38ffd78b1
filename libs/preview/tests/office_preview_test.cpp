// The office preview: the built-in text and the answers for what it cannot show, and the
// conversion through office suites the tests write (failing, planting a PDF, hanging, named
// wrongly), which leave no process and no folder behind.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/preview/office_preview.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The smallest package the text reader accepts: the document part alone, with no content types or
// relationships.
const std::string kDocx = metadata::testing::zip_file({{"word/document.xml", "<w:p><w:t>Built-in text</w:t></w:p>"}});

class OfficePreview : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        test_support::write_file(dir_ / name, bytes);
        return dir_ / name;
    }
    // An office suite that runs `body` with the outdir as $7 and the document as $8.
    std::string suite(const std::string& body, const std::string& name = "soffice") {
        const fs::path script = write("bin/" + name, "#!/bin/sh\n" + body + "\n");
        // The script is started as a program, so it needs the execute permission that a newly
        // written file lacks.
        fs::permissions(script, fs::perms::owner_all);
        return script.native();
    }
    // Builds the base document from the path and runs the preview with a cancel flag that stays
    // false. The limit can be shortened so that a test need not wait for the usual one.
    PreviewDocument preview(const fs::path& file, const PreviewOptions& options,
                            std::chrono::milliseconds limit = kOfficeConversionLimit) {
        return preview_office_document(
            new_preview_document(PreviewStatus::ready, "office", file.native(), file.filename().native()),
            file.native(), options, not_cancelled_, limit);
    }
    static std::string office_text(const PreviewDocument& document) {
        // A PDF or an absent content gives a fixed text instead of an exception, so a failed
        // comparison shows what went wrong.
        if (!document.content || !std::holds_alternative<OfficeContent>(*document.content)) return "(no text)";
        const auto& office = std::get<OfficeContent>(*document.content);
        return office.format + ": " + (office.sections.empty() ? "" : office.sections[0].text);
    }
    // Conversion folders of this process left in the temporary folder.
    static int folders_left() {
        // The process id in the prefix keeps folders of other test processes, which may run at the
        // same time, out of the count.
        const std::string prefix = "tervane-preview-lo-" + std::to_string(::getpid()) + "-";
        int count = 0;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().native().starts_with(prefix)) ++count;
        return count;
    }

    std::atomic<bool> not_cancelled_{false};
    test_support::TempDir dir_;
};

TEST_F(OfficePreview, BuiltInAnswers) {
    struct Case {
        const char* name;
        std::string bytes;
        PreviewStatus status;
        const char* message;
    };
    // The same eight-byte signature of the old binary Office container gives two answers:
    // unsupported under .doc, and encrypted under .xlsx, because password-protected files of the
    // newer formats are wrapped in that container. A null message means that none may be set.
    const Case cases[] = {
        {"a.docx", kDocx, PreviewStatus::ready, nullptr},
        {"a.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", PreviewStatus::unsupported,
         "This legacy or rich document format cannot be previewed in-app. Open it in the default app instead."},
        {"locked.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0'),
         PreviewStatus::encrypted, "This Office document is encrypted or password-protected."},
        {"report.docx", "just some plain text", PreviewStatus::corrupt, "The Office document appears to be damaged."},
        {"empty.pptx", metadata::testing::zip_file({{"docProps/app.xml", "<x/>"}}), PreviewStatus::corrupt,
         "The presentation has no readable slides."},
        {"blank.pptx", metadata::testing::zip_file({{"ppt/presentation.xml", "<p:presentation/>"}}),
         PreviewStatus::ready, nullptr},
    };
    for (const auto& c : cases) {
        const auto document = preview(write(c.name, c.bytes), {});
        EXPECT_EQ(document.status, c.status) << c.name;
        EXPECT_EQ(document.message, c.message ? std::optional<std::string>(c.message) : std::nullopt) << c.name;
    }
    // Uses the a.docx that the loop above wrote, so it must come after it.
    EXPECT_EQ(office_text(preview(dir_ / "a.docx", {})), "docx: Built-in text");

    const auto missing = preview(dir_ / "missing.docx", {});
    EXPECT_EQ(missing.status, PreviewStatus::error);
    EXPECT_EQ(missing.message, std::optional<std::string>("The document could not be opened."));
    EXPECT_TRUE(missing.detail);

    PreviewOptions off;
    off.builtin_office_extraction = false;
    // A Word package under a .pptx name would be reported as having no slides if it were read. The
    // unsupported answer shows that the setting is looked at first.
    const auto turned_off = preview(write("b.pptx", kDocx), off);
    EXPECT_EQ(turned_off.status, PreviewStatus::unsupported);
    EXPECT_EQ(turned_off.message,
              std::optional<std::string>("Built-in Office document extraction is turned off in Settings → Preview."));

    // The flag is set before the call and a.docx is readable, so cancelled wins over a result that
    // would otherwise be ready.
    const std::atomic<bool> cancelled{true};
    const auto stopped = preview_office_document(new_preview_document(PreviewStatus::ready, "office", "", ""),
                                                 (dir_ / "a.docx").native(), {}, cancelled);
    EXPECT_EQ(stopped.status, PreviewStatus::cancelled);
}

TEST_F(OfficePreview, ConvertedPdfOrTheBuiltInText) {
    const fs::path docx = write("a.docx", kDocx);
    PreviewOptions options;

    // In printf "%%" writes one "%", so the planted file is "%PDF-1.7 /Encrypt", 17 bytes. It is
    // named after the document, a.docx to a.pdf, and the script also saves its arguments for the
    // check below.
    options.office_suite_path = suite(R"(printf '%%PDF-1.7 /Encrypt' > "$7/a.pdf"; echo "$@" > ")" +
                                      (dir_ / "args").native() + "\"");
    const auto converted = preview(docx, options);
    ASSERT_EQ(converted.status, PreviewStatus::ready);
    ASSERT_TRUE(converted.content && std::holds_alternative<PdfContent>(*converted.content));
    const auto& pdf = std::get<PdfContent>(*converted.content);
    EXPECT_EQ(pdf.byte_length, 17u);
    EXPECT_TRUE(pdf.encrypted);
    EXPECT_FALSE(converted.uncacheable);
    std::ifstream args(dir_ / "args");
    std::string line;
    std::getline(args, line);
    // This order is what the scripts rely on: --convert-to, pdf and --outdir are arguments 4 to 6,
    // which makes the folder $7 and the document $8.
    EXPECT_TRUE(line.starts_with("--headless --norestore --nolockcheck --convert-to pdf --outdir ")) << line;
    EXPECT_TRUE(line.ends_with(" " + docx.native())) << line;

    struct Case {
        const char* label;
        std::string body;
        std::string name;
    };
    // Each case fails in one way only. The first writes a good PDF but exits with 1, the second
    // exits with 0 but leaves no PDF, and the third does all of it right under a program name that
    // is not accepted.
    const Case fallbacks[] = {
        {"exit 1", R"(printf '%%PDF-1.7' > "$7/a.pdf"; exit 1)", "soffice"},
        {"no PDF", R"(printf 'x' > "$7/a.txt")", "soffice"},
        {"another program", R"(printf '%%PDF-1.7' > "$7/a.pdf")", "evil"},
    };
    for (const auto& c : fallbacks) {
        options.office_suite_path = suite(c.body, c.name);
        EXPECT_EQ(office_text(preview(docx, options)), "docx: Built-in text") << c.label;
    }
    // A suite path that leads nowhere is no error for the user either: the built-in text is shown.
    options.office_suite_path = (dir_ / "bin" / "missing" / "soffice").native();
    EXPECT_EQ(office_text(preview(docx, options)), "docx: Built-in text");
    // Counted after the success and all the failures above, so no way out of the conversion may
    // leave its folder behind.
    EXPECT_EQ(folders_left(), 0);
}

TEST_F(OfficePreview, HangsAreKilledAndCancelsStopAtOnce) {
    const fs::path docx = write("a.docx", kDocx);
    const fs::path pid_file = dir_ / "pid";
    PreviewOptions options;
    // "$$" is the process id of the script's shell, written before the sleep so that the test can
    // look for that process later. The sleep is far longer than any limit the test waits for.
    options.office_suite_path = suite("echo $$ > \"" + pid_file.native() + "\"; sleep 30");

    const auto timed_out = preview(docx, options, 300ms);
    EXPECT_EQ(office_text(timed_out), "docx: Built-in text");
    EXPECT_TRUE(timed_out.uncacheable);
    std::ifstream pid_text(pid_file);
    pid_t pid = 0;
    // Reading an id also proves that the suite did start; without it the check below would say
    // nothing.
    ASSERT_TRUE(pid_text >> pid);
    // Signal 0 sends nothing and only asks whether the process exists. One that was killed but not
    // waited for would still exist, so this covers both steps.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_EQ(folders_left(), 0);

    std::atomic<bool> cancel{false};
    // Sets the flag while the suite is asleep, so the cancel has to interrupt a running conversion
    // and not just be seen before it starts.
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const auto cancelled = preview_office_document(
        new_preview_document(PreviewStatus::ready, "office", docx.native(), "a.docx"), docx.native(), options, cancel);
    // The thread writes to a local flag by reference, so it is joined before the flag is used
    // again or goes out of scope.
    canceller.join();
    // Ten seconds leave room for a slow machine and are still well below the 30 seconds the script
    // would sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // A cancel ends as cancelled and does not fall back to the built-in text, unlike the timeout
    // above.
    EXPECT_EQ(cancelled.status, PreviewStatus::cancelled);
    EXPECT_EQ(folders_left(), 0);

    // A legacy format's extension is looked at before the cancel.
    const fs::path doc = write("a.doc", "legacy");
    // The flag is still true from the first cancel and has to be cleared, or the call would start
    // out cancelled.
    cancel = false;
    std::thread again([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const auto legacy = preview_office_document(
        new_preview_document(PreviewStatus::ready, "office", doc.native(), "a.doc"), doc.native(), options, cancel);
    again.join();
    // The same cancel in the middle of the same sleeping suite ended as cancelled for the .docx;
    // for the .doc the format's own answer comes first.
    EXPECT_EQ(legacy.status, PreviewStatus::unsupported);
}

}  // namespace
}  // namespace tervane::preview
