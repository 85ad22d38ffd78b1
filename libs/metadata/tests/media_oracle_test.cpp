// Files made by ffmpeg, read by us and by ffprobe; a PDF written here, read by us and by pdfinfo.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/metadata/testing/oracle_programs.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;

namespace {

// Gives a test its own directory. The process id keeps parallel runs apart, and TearDown removes
// the files even after a skipped test or a failed ASSERT.
class OracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tervane-oracle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// One file to encode and what both readers should say of it. The extension in name makes ffmpeg
// choose the container, since no output format is passed.
struct MediaCase {
    std::string name;
    std::vector<std::string> encode;  // ffmpeg arguments between the inputs and the output
    bool video;
    std::string_view ffprobe_codec;
    std::string_view codec;
    // How far our duration may stand from ffprobe's: a constant-bit-rate estimate from the file
    // size counts the tag and the encoder's info frame.
    std::uint64_t tolerance_ms;
};

// Subtracts the smaller from the larger, because an unsigned 2990 - 3000 would wrap to a huge
// number instead of giving 10.
std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

TEST_F(OracleTest, MediaAgreesWithFfprobe) {
    const auto ffmpeg = installed_program("ffmpeg");
    const auto ffprobe = installed_program("ffprobe");
    if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed";
    // ffmpeg synthesises the tone and the test picture itself, so no sample media is needed.
    const std::vector<std::string> audio{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3"};
    const std::vector<std::string> both{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=3",
                                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3"};
    // At 128 kbit/s one millisecond is 16 bytes, so the 120 ms granted to the MP3 cover about 1920
    // bytes that are not audio.
    const MediaCase cases[] = {
        {"cbr.mp3",
         {"-c:a", "libmp3lame", "-b:a", "128k", "-metadata", "title=Tone"},
         false,
         "mp3",
         "MP3 (MPEG-1 Layer III)",
         120},
        {"a.flac", {"-c:a", "flac", "-metadata", "title=Tone"}, false, "flac", "FLAC", 1},
        {"a.wav", {"-c:a", "pcm_s16le"}, false, "pcm_s16le", "PCM", 1},
        {"a.mp4",
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
         true,
         "h264",
         "H.264 (avc1)",
         50},
        {"a.m4a", {"-c:a", "aac", "-b:a", "64k"}, false, "aac", "AAC", 50},
        {"a.mov",
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
         true,
         "h264",
         "H.264 (avc1)",
         50},
    };
    for (const auto& c : cases) {
        // The order matters to ffmpeg: inputs come first, then the encoding options, then the
        // output they apply to. -y keeps it from asking before it overwrites a file.
        std::vector<std::string> make{ffmpeg, "-v", "error", "-y"};
        for (const auto& a : c.video ? both : audio) make.push_back(a);
        for (const auto& a : c.encode) make.push_back(a);
        make.push_back(path(c.name));
        run_oracle(make);
        const auto probe = nlohmann::json::parse(
            run_oracle({ffprobe, "-v", "error", "-show_format", "-show_streams", "-of", "json", path(c.name)}));
        const auto& format = probe["format"];
        // In the video cases the first stream is expected to be the picture, so its codec, width
        // and height are the ones compared.
        const auto& first = probe["streams"][0];
        // ffprobe gives the duration as text in seconds: "3.000000" becomes 3000 ms, and the cast
        // drops any fraction of a millisecond.
        const auto expected_ms = static_cast<std::uint64_t>(std::stod(format["duration"].get<std::string>()) * 1000);

        const auto ours = extract_file_metadata(*host_metadata_files(), path(c.name));
        ASSERT_TRUE(ours.duration_ms) << c.name;
        EXPECT_LE(distance(ours.duration_ms.value_or(0), expected_ms), c.tolerance_ms) << c.name;
        // Confirms that ffmpeg produced the intended codec, without which the check of our own
        // label would prove little.
        EXPECT_EQ(first["codec_name"], c.ffprobe_codec) << c.name;
        EXPECT_EQ(ours.codec, c.codec) << c.name;
        if (c.video) {
            EXPECT_EQ(ours.width, first["width"].get<std::uint32_t>()) << c.name;
            EXPECT_EQ(ours.height, first["height"].get<std::uint32_t>()) << c.name;
        } else if (c.name != "a.m4a") {
            // Reached for the MP3, FLAC and WAV cases. ffprobe reports the sample rate as text
            // too, hence the conversion.
            EXPECT_EQ(ours.sample_rate_hz,
                      static_cast<std::uint32_t>(std::stoul(first["sample_rate"].get<std::string>())))
                << c.name;
        }
        // These two cases are the ones encoded with a title.
        if (c.name == "cbr.mp3" || c.name == "a.flac") {
            EXPECT_EQ(ours.title, "Tone") << c.name;
        }
        if (c.name == "cbr.mp3") {
            EXPECT_EQ(ours.bitrate_kbps, 128u);
        }
    }
}

// "Title:  Annual report" as pdfinfo prints it.
std::string pdfinfo_value(const std::string& report, const std::string& key) {
    // For the key "Pages" and a line "Pages:   2", the search for a non-blank starts just after
    // the colon and stops at "2"; the value then runs to the line end. A key that does not occur
    // gives an empty string.
    const auto at = report.find(key + ":");
    if (at == std::string::npos) return {};
    const auto start = report.find_first_not_of(' ', at + key.size() + 1);
    return report.substr(start, report.find('\n', start) - start);
}

TEST_F(OracleTest, PdfAgreesWithPdfinfo) {
    const auto pdfinfo = installed_program("pdfinfo");
    if (pdfinfo.empty()) GTEST_SKIP() << "pdfinfo is not installed";
    // Mixes the ways a PDF string can be written: escaped parentheses, hexadecimal UTF-16 with a
    // byte order mark, one octal escape for an accented letter, and UTF-16 spelled in octal
    // escapes.
    const std::string info = R"(<< /Title (Annual \(final\) report) /Author <FEFF004A006F> /Subject (caf\351) )"
                             R"(/Producer (\376\377\000T\000e\000s\000t) /Creator (Maker) >>)";
    // Objects are numbered from 1 in list order, so the two pages are 3 and 4 and the info
    // dictionary is 5, as the references and the trailer say. Inserting an object means
    // renumbering them.
    const auto pdf = pdf_file({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>", info},
                              "/Root 1 0 R /Info 5 0 R");
    std::ofstream(path("a.pdf"), std::ios::binary) << pdf;
    // Asks for UTF-8 output so that accented letters can be compared with our strings byte by
    // byte.
    const auto report = run_oracle({pdfinfo, "-enc", "UTF-8", path("a.pdf")});
    const auto ours = extract_file_metadata(*host_metadata_files(), path("a.pdf"));
    EXPECT_EQ(ours.title, pdfinfo_value(report, "Title"));
    EXPECT_EQ(ours.author, pdfinfo_value(report, "Author"));
    // A missing page count turns into "0" here and so fails against the two pages pdfinfo counts.
    EXPECT_EQ(std::to_string(ours.page_count.value_or(0)), pdfinfo_value(report, "Pages"));
    const auto detail = [&](std::string_view label) {
        for (const auto& d : ours.details)
            if (d.label == label) return d.value;
        // Spelled as a std::string because a lambda with a deduced return type needs the same type
        // from both returns.
        return std::string();
    };
    EXPECT_EQ(detail("Subject"), pdfinfo_value(report, "Subject"));
    EXPECT_EQ(detail("Producer"), pdfinfo_value(report, "Producer"));
    EXPECT_EQ(detail("Creator"), pdfinfo_value(report, "Creator"));
    // Two empty titles would also agree with each other, so the title is held to its literal value
    // as well.
    EXPECT_EQ(ours.title, "Annual (final) report");
}

}  // namespace
