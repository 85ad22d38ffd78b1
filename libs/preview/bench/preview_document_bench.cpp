// Writing a 24 MiB image document to a file and reading it back, beside
// `python3 -m json.tool --compact` reading and writing the same file: median times and the ratio.
// Usage: tervane_preview_document_bench   (run on the release preset)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tervane/preview/preview_document.hpp"
#include "tervane/testing/bench_timing.hpp"
#include "tervane/testing/reference_tool.hpp"
#include "tervane/testing/temp_dir.hpp"

// Times a full write, read and parse of one large generated document, then times python3 on the
// file this leaves behind. Each side runs kRounds times and is reduced to its median by the shared
// helper. The exit status depends on the round trip being equal and on our own time being
// positive, while the ratio is only printed.
extern char** environ;

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPayloadBytes = 24u << 20;
constexpr int kRounds = 7;

// Runs a tool with its output in `output`; false when it could not run or failed.
bool run_tool(std::vector<std::string> args, const fs::path& output) {
    // Only exit status 0 counts as success.
    return test_support::run_reference_tool(std::move(args), {.folder = std::nullopt, .output = output}) == 0;
}

double median_ms(const std::function<bool()>& run) { return test_support::median_ms(kRounds, run); }

PreviewDocument image_document() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string payload(kPayloadBytes, 'A');
    // A fixed seed gives the same payload on every run. The unsigned state wraps at 32 bits, and
    // bits 16 to 21 pick one of the 64 letters, since the low bits of such a generator repeat
    // quickly.
    std::uint32_t state = 12345;
    for (char& c : payload) {
        state = state * 1103515245 + 12345;
        c = kAlphabet[(state >> 16) & 63];
    }
    PreviewDocument document = new_preview_document(PreviewStatus::ready, "image", "/photos/big.png", "big.png");
    document.mime = "image/png";
    // Four Base64 characters carry three bytes, so 25,165,824 characters stand for 18,874,368
    // bytes.
    document.size = kPayloadBytes / 4 * 3;
    document.modified_ms = 1735732800000;
    document.metadata.mime = "image/png";
    document.metadata.width = 8000;
    document.metadata.height = 6000;
    document.content = ImageContent{"data:image/png;base64," + payload, "image/png", 8000, 6000, false};
    return document;
}

}  // namespace
}  // namespace tervane::preview

int main() try {
    using namespace tervane::preview;
    const tervane::test_support::TempDir dir;
    const fs::path file = dir.path() / "document.json";
    const fs::path copy = dir.path() / "copy.json";
    const PreviewDocument document = image_document();
    bool equal = true;
    const double ours = median_ms([&] {
        {
            // The inner block closes the stream, and so flushes it, before the file is opened for
            // reading.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << serialize_preview_document(document);
        }
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto back = parse_preview_document(text);
        // One differing round keeps this false for good. The comparison is part of the timed work.
        equal = equal && back && *back == document;
        return static_cast<bool>(back);
    });
    // Must come after our rounds, which create the file it reads. Its time includes starting the
    // interpreter.
    const double python = median_ms(
        [&] { return run_tool({"python3", "-m", "json.tool", "--compact", file.string()}, copy); });
    std::printf("24 MiB image document, write and read back: %.1f ms (round trip %s)\n", ours,
                equal ? "equal" : "DIFFERENT");
    std::printf("python3 -m json.tool --compact on the same file: %.1f ms\n", python);
    // Guards the division when no positive time came back.
    if (python > 0) std::printf("ratio: %.2fx (target 0.5x)\n", ours / python);
    return equal && ours > 0 ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
