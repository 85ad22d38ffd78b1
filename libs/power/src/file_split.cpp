/*
 * Cuts a file into numbered parts and joins parts back into one file, with undo records for both.
 * Data goes in blocks through a ContentDigest into a StreamedOutput, which writes a temporary file
 * and puts it in place on commit. split_file commits part by part, while join_files has one commit
 * and keeps a strict order round it: back up the old output, commit, store the record, and only
 * then move the parts aside. The split's checksum covers the whole input, so it can serve as the
 * join's expected_sha256.
 */
#include "tervane/power/file_split.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <tuple>

#include <fmt/format.h>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/pending_outputs.hpp"
#include "tervane/power/rename_text.hpp"

namespace tervane::core::json {
template struct Codec<power::SplitFileRequest>;
template struct Codec<power::SplitFilePart>;
template struct Codec<power::SplitFileResult>;
template struct Codec<power::JoinFilesRequest>;
template struct Codec<power::JoinFilesResult>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::size_t kBlock = 256 * 1024;
constexpr std::string_view kSplitLabel = "Split file";
constexpr std::string_view kJoinLabel = "Join files";

// A link is reported as a link, so it is refused even when it points to a regular file. The label
// starts the message, as in "Each part must be a regular file."
core::Result<ops::ItemInfo> check_regular_file(ops::FileSystem& file_system, const std::string& path,
                                               std::string_view label) {
    auto info = file_system.metadata(path);
    if (!info) return core::fail(std::move(info).error().error);
    if (info->type == ops::ItemType::link)
        return core::fail(ErrorCode::ProviderUnsupported, std::string(label) + " cannot be a symbolic link.");
    // A FIFO or device would block the read or never end it.
    if (info->type != ops::ItemType::file)
        return core::fail(ErrorCode::ProviderUnsupported, std::string(label) + " must be a regular file.");
    return *info;
}

struct PartKey {
    std::string base;
    std::uint64_t number = 0;
    std::string name;
};

// Only the last .part counts: a.part1.part002 has base a.part1 and number 2. The number must fill
// the rest of the name and fit 64 bits.
PartKey part_order_key(std::string_view path) {
    const std::string name = last_component(path);
    const auto at = name.rfind(".part");
    if (at != std::string::npos) {
        std::string_view digits = std::string_view(name).substr(at + 5);
        // from_chars takes no plus sign, so one is removed first: .part+7 gives 7.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        std::uint64_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
            return {name.substr(0, at), number, name};
    }
    // A name without a part number has an empty base, so it sorts before numbered names whose base
    // is not empty.
    return {"", std::numeric_limits<std::uint64_t>::max(), name};
}

// Leaves a single path component for the backup name: a:b becomes a_b.
std::string sanitized(std::string_view path) {
    std::string out(path);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    return out;
}

// Reads up to `want` bytes into the buffer, as many reads as it takes; fewer only at the end.
core::Result<std::size_t> read_block(ops::FileSystem& file_system, int fd, std::span<char> buffer,
                                     const fs::path& path) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // One read may return less than asked for, and split_file takes a short block as the end
        // of the input.
        TRY(const std::size_t got, ops::plain_result(file_system.read(fd, buffer.subspan(filled), path)));
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

// The part copies go aside only once the output and its record stand, so that no record names
// a copy the join could not keep; the record is rewritten when some part could not move.
void set_parts_aside(const UndoStore& store, UndoRecord record) {
    std::vector<RenamePair> moved;
    // A part that fails to move is left out of moved. With three parts and the second failing, the
    // rewritten record names the first and third.
    for (const auto& pair : record.renames)
        if (move_file(store.file_system, pair.from, pair.to, pair.from)) moved.push_back(pair);
    if (moved.size() == record.renames.size()) return;
    record.renames = std::move(moved);
    (void)record_power_undo(store, std::move(record));
}

}  // namespace

// Pads to at least three digits: 7 gives .part007 and 1000 gives .part1000, which as plain text
// would sort before .part999.
std::string part_file_name(std::string_view name, std::uint64_t index) {
    return fmt::format("{}.part{:03}", name, index);
}

// Orders by base, then number, then name, so x.part2 comes before x.part10. The folder plays no
// part, and equal names keep their requested order under the stable sort in join_files.
bool compare_part_paths(std::string_view a, std::string_view b) {
    const PartKey ka = part_order_key(a);
    const PartKey kb = part_order_key(b);
    return std::tie(ka.base, ka.number, ka.name) < std::tie(kb.base, kb.number, kb.name);
}

core::Result<SplitFileResult> split_file(const UndoStore& store, const SplitFileRequest& request) {
    auto& file_system = store.file_system;
    const std::string path(core::trim_blanks(request.path));
    if (path.empty()) return core::fail(ErrorCode::InvalidInput, "Choose a file to split.");
    if (request.chunk_size < 1 || request.chunk_size > kMaxChunkSize)
        return core::fail(ErrorCode::InvalidInput, "Chunk size must be between 1 byte and 64 GiB.");
    TRY(const ops::ItemInfo info, check_regular_file(file_system, path, "The file to split"));
    const std::string output_dir(core::trim_blanks(request.output_dir));
    const auto parent = parent_text(path);
    // A blank output_dir means the input's own folder; with no parent in the path, the parts go to
    // the current folder.
    const fs::path folder = !output_dir.empty()          ? fs::path(output_dir)
                            : !parent || parent->empty() ? fs::path(".")
                                                         : fs::path(*parent);
    SeamFileWriter writer(file_system);
    TRY_VOID(writer.create_directories(folder));
    // Rounds up: 10 bytes in chunks of 4 give 13 / 4 = 3 parts. An empty input gives 0, raised to
    // 1, so it still yields one empty part.
    const std::uint64_t count = std::max<std::uint64_t>(1, (info.size + request.chunk_size - 1) / request.chunk_size);
    if (count > kMaxSplitParts)
        return core::fail(ErrorCode::InvalidInput, "That chunk size would create more than 9999 parts.");
    const fs::path input(path);
    const std::string name = input.has_filename() ? core::utf8_lossy(input.filename().native()) : "file";
    std::vector<fs::path> part_paths;
    // The names are checked before the first part is written, so a clash at part 5 does not leave
    // parts 1 to 4 behind.
    for (std::uint64_t n = 1; n <= count; ++n) {
        part_paths.push_back(folder / part_file_name(name, n));
        if (!request.overwrite && file_system.metadata(part_paths.back()))
            return core::fail(ErrorCode::AlreadyExists,
                              "Part file " + core::utf8_lossy(part_paths.back().native()) + " already exists.");
    }
    TRY(auto fd, ops::plain_result(file_system.open_file(input)));
    ContentDigest digest;
    SplitFileResult result{.original_path = path};
    std::vector<char> buffer(kBlock);
    std::optional<std::string> replaced_id;
    // A split that never ends takes its new parts with it at the next start; replaced ones keep
    // their records.
    PendingOutputs pending = PendingOutputs::begin(store);
    bool ended = false;
    for (std::uint64_t n = 1; n <= count && !ended; ++n) {
        const fs::path& part = part_paths[n - 1];
        // Has to be decided before the commit, after which the path exists either way. A part that
        // replaces a file is not noted as new.
        const std::optional<fs::path> new_part = file_system.metadata(part) ? std::nullopt
                                                                            : std::optional<fs::path>(part);
        const fs::path temporary = temporary_output_path(part, epoch_nanoseconds());
        // Noted before begin is called, so a stop in between cannot leave a temporary file that
        // was never noted.
        pending.note(temporary, new_part);
        TRY(auto output, StreamedOutput::begin(file_system, part, temporary));
        pending.note_created(temporary, new_part);
        std::uint64_t size = 0;
        while (size < request.chunk_size) {
            // The last block is cut to the chunk's end: a chunk of 300 KiB is read as 256 and then
            // 44.
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, request.chunk_size - size));
            TRY(const std::size_t got, read_block(file_system, fd.get(), std::span(buffer.data(), want), input));
            if (got > 0) {
                digest.update(std::span(buffer.data(), got));
                TRY_VOID(output.write(std::span(buffer.data(), got)));
                size += got;
            }
            // read_block gives less than want only at the end of the input. An input ending
            // exactly on a chunk boundary does not show here; there the loop stops at count.
            if (got < want) {
                ended = true;
                break;
            }
        }
        // The input may have shrunk since count was worked out. The empty part is dropped before
        // its commit, and only part 1 may be empty.
        if (size == 0 && n > 1) break;
        TRY(auto id, commit_output_with_undo(store, part, kSplitLabel, [&] { return std::move(output).commit(); }));
        if (id && !replaced_id) replaced_id = std::move(id);
        result.parts.push_back({static_cast<std::uint32_t>(n), core::utf8_lossy(part.native()), size});
        result.total_size += size;
    }
    result.sha256 = digest.sha256_hex();
    if (replaced_id) {
        result.undo_id = std::move(replaced_id);
    } else {
        std::vector<std::string> written;
        written.reserve(result.parts.size());
        for (const auto& part : result.parts) written.push_back(part.path);
        // A record that cannot be written does not fail the split: the parts stand and undo_id
        // stays empty.
        if (auto id = record_created_outputs(store, std::move(written), kSplitLabel)) result.undo_id = std::move(*id);
    }
    return result;
}

core::Result<JoinFilesResult> join_files(const UndoStore& store, const JoinFilesRequest& request) {
    auto& file_system = store.file_system;
    if (request.parts.empty()) return core::fail(ErrorCode::InvalidInput, "Choose at least one part file to join.");
    const std::string output_path(core::trim_blanks(request.output_path));
    if (output_path.empty()) return core::fail(ErrorCode::InvalidInput, "Choose an output file path.");
    if (request.parts.size() > kMaxJoinParts) return core::fail(ErrorCode::InvalidInput, "Too many parts.");
    std::vector<std::string> parts = request.parts;
    std::stable_sort(parts.begin(), parts.end(),
                     [](const std::string& a, const std::string& b) { return compare_part_paths(a, b); });
    // Remembered from before the write, since it later decides whether the old output needs a
    // backup.
    const bool existed = static_cast<bool>(file_system.metadata(output_path));
    if (existed && !request.overwrite)
        return core::fail(ErrorCode::AlreadyExists, "The output file already exists. Enable overwrite to replace it.");
    // The output resolved through any link: it must be none of the parts, or the join would
    // replace a part it reads, or set its own output aside with the parts.
    const auto output_info = file_system.resolved_metadata(output_path);
    std::uint64_t expected = 0;
    for (const auto& part : parts) {
        TRY(const ops::ItemInfo info, check_regular_file(file_system, part, "Each part"));
        // Device and inode are compared, not paths, so another spelling or a hard link of a part
        // is caught too.
        if (output_info && output_info->device == info.device && output_info->inode == info.inode)
            return core::fail(core::with_location(
                core::new_tervane_error(ErrorCode::InvalidInput, "The output file cannot be one of the parts."),
                output_path));
        expected = info.size > std::numeric_limits<std::uint64_t>::max() - expected
                       ? std::numeric_limits<std::uint64_t>::max()
                       : expected + info.size;
    }
    const auto parent = parent_text(output_path);
    const fs::path folder = !parent || parent->empty() ? fs::path(".") : fs::path(*parent);
    const fs::path temporary = folder / (".tervane-join-" + std::to_string(epoch_nanoseconds()) + ".tmp");
    PendingOutputs pending = PendingOutputs::begin(store);
    pending.note(temporary);
    TRY(auto output, StreamedOutput::begin(file_system, output_path, temporary));
    ContentDigest digest;
    std::vector<char> buffer(kBlock);
    std::uint64_t copied = 0;
    for (const auto& part : parts) {
        TRY(auto fd, ops::plain_result(file_system.open_file(part)));
        for (;;) {
            TRY(const std::size_t got, ops::plain_result(file_system.read(fd.get(), buffer, part)));
            // Blocks need not be full here, so a short read is simply written and only zero ends
            // the part.
            if (got == 0) break;
            digest.update(std::span(buffer.data(), got));
            TRY_VOID(output.write(std::span(buffer.data(), got)));
            copied += got;
        }
    }
    // A part that grew or shrank since its size was taken shows here: sizes 4 and 3 expect 7, so 6
    // copied bytes fail. Nothing has been put in place yet.
    if (copied != expected) return core::fail(ErrorCode::Internal, "Joined size did not match the sum of the parts.");
    std::string sha256 = digest.sha256_hex();
    if (request.expected_sha256) {
        const std::string wanted(core::trim_blanks(*request.expected_sha256));
        // A blank checksum means no check. The wanted one is lower-cased so that capital hex
        // digits match as well.
        if (!wanted.empty() && core::ascii_lower(wanted) != sha256) {
            auto error = core::new_tervane_error(ErrorCode::InvalidInput,
                                                 "The joined file's SHA-256 did not match the expected checksum.");
            error.detail = "expected " + wanted + ", got " + sha256;
            return core::fail(std::move(error));
        }
    }

    SeamFileWriter writer(file_system);
    TRY_VOID(writer.create_directories(store.folder));
    UndoRecord record{.id = undo_id(),
                      .kind = std::string(kJoinKind),
                      .label = std::string(kJoinLabel),
                      .created_ms = store.clock.now_epoch_ms(),
                      .target = output_path};
    // The copy has to be made before the commit replaces the old output; if it fails, the join
    // ends without committing.
    if (existed) {
        const fs::path backup = backup_path(store, record.id);
        if (auto kept = replace_with_copy(file_system, output_path, backup); !kept)
            return core::fail(core::with_location(std::move(kept).error(), output_path));
        record.backup = core::utf8_lossy(backup.native());
    }
    // Only planned here; set_parts_aside does the moves after the record is stored. The index
    // keeps names apart when parts from two folders are called the same.
    if (request.delete_parts)
        for (std::size_t i = 0; i < parts.size(); ++i)
            record.renames.push_back({parts[i], (store.folder / fmt::format("{}-{}-{}.partbak", record.id, i + 1,
                                                                            sanitized(last_component(parts[i]))))
                                                    .string()});
    if (auto placed = std::move(output).commit(); !placed) {
        if (record.backup) (void)file_system.remove_file(*record.backup);
        return core::fail(std::move(placed).error());
    }
    if (auto recorded = record_power_undo(store, record); !recorded) {
        // Without its record the join could not be undone: the former output comes back.
        if (record.backup) {
            // The backup is removed only after the copy back succeeded; until then it holds the
            // old output's content.
            if (replace_with_copy(file_system, *record.backup, output_path))
                (void)file_system.remove_file(*record.backup);
        } else {
            (void)file_system.remove_file(output_path);
        }
        return core::fail(std::move(recorded).error());
    }
    const std::string id = record.id;
    if (request.delete_parts) set_parts_aside(store, std::move(record));
    return JoinFilesResult{output_path, copied, std::move(sha256), parts.size(), id};
}

}  // namespace tervane::power
