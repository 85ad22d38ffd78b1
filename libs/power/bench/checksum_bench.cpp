// Checksums of a 1 GiB file beside sha256sum, and the peak memory of splitting and joining it.
// Run in the release build with a work folder on a fast file system (tmpfs keeps the disk out of
// the figures): tervane_checksum_bench /dev/shm/bench

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.hpp"
#include "bench_timing.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/file_split.hpp"

namespace fs = std::filesystem;
namespace power = tervane::power;

// 1 << 30 is 1073741824 bytes, and the 64 MiB chunk below splits it into 16 parts.
constexpr std::uint64_t kFileBytes = 1ULL << 30;
constexpr std::uint64_t kChunk = 64ULL << 20;
constexpr double kMinRatio = 0.9;
// The limit equals the size of one part, so a join that held a whole part in memory would already
// reach it.
constexpr double kMaxJoinMib = 64;

int run(int argc, char** argv) {
    const auto folder = bench_work_folder(argc, argv, "tervane-checksum-bench");
    if (!folder) return 1;
    const fs::path input = *folder / "input.bin";
    {
        // The inner scope closes the stream, so its last buffered bytes are in the file before the
        // split reads it.
        std::ofstream out(input, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        // The same 1 MiB block goes out 1024 times.
        for (std::uint64_t written = 0; written < kFileBytes; written += block.size()) out << block;
    }
    const auto file_system = tervane::ops::linux_file_system();
    int status = 0;
    // The memory figure first: the peak is the process's whole life.
    tervane::core::ManualClock clock(0);
    const power::UndoStore store{*file_system, *folder / "power-undo", clock};
    power::SplitFileRequest split{
        .path = input.string(), .chunk_size = kChunk, .output_dir = (*folder / "parts").string()};
    auto parts = power::split_file(store, split);
    if (!parts) return 1;
    // The join is given the digest that the split reported, so both halves of the round trip refer
    // to the same content.
    power::JoinFilesRequest join{.output_path = (*folder / "joined.bin").string(), .expected_sha256 = parts->sha256};
    for (const auto& part : parts->parts) join.parts.push_back(part.path);
    // A failed join sets the status but does not return, so the figures are still printed and the
    // files removed.
    const double took = seconds_of([&] { status |= power::join_files(store, join) ? 0 : 1; });
    // ru_maxrss is a high-water mark, so this covers the input's creation and the split as well as
    // the join. It has to be read before the checksum runs below could raise it.
    const double peak = peak_resident_mib();
    std::printf("split and join of 1 GiB in %zu parts: join %.3f s; peak resident memory %.1f MiB (needs under %.0f)\n",
                parts->parts.size(), took, peak, kMaxJoinMib);
    if (peak >= kMaxJoinMib) status = 1;
    // On tmpfs these files occupy memory, so they go before the timed checksum runs.
    fs::remove_all(*folder / "parts");
    fs::remove(*folder / "joined.bin");

    (void)power::compute_checksums(*file_system, {input.string()});  // the file in the page cache for both
    std::vector<power::ChecksumEntry> rows;
    // The rows land outside the lambda so that they can be checked after the clock stops.
    const double ours = seconds_of([&] { rows = power::compute_checksums(*file_system, {input.string()}); });
    const double reference = tool_seconds({"sha256sum", input.string()});
    // A tool that could not run gives -1, which becomes ratio 0 and fails the check below. With
    // 2.0 s for sha256sum and 2.5 s here the ratio is 0.80, under the needed 0.90.
    const double ratio = reference > 0 ? reference / ours : 0;
    std::printf("compute_checksums 1 GiB: %.3f s (%.0f MiB/s); sha256sum %.3f s; speed ratio %.2f (needs %.2f)\n", ours,
                1024 / ours, reference, ratio, kMinRatio);
    // compute_checksums returns plain rows rather than a Result, so the kind of the first row
    // shows whether the file was taken as one.
    if (rows.empty() || rows[0].kind != "file" || ratio < kMinRatio) status = 1;
    fs::remove(input);
    fs::remove_all(*folder / "power-undo");
    // A folder named on the command line stays; only what was made in it is removed.
    if (argc <= 1) fs::remove_all(*folder);
    return status;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
