/*
 * Reads RAR archives by running an installed 7-Zip as a child process. To list, index_rar_archive
 * finds the program, runs it to its end and turns its standard output first into key-value
 * records, then into index rows. To extract, extract_rar_entry streams one entry from the child's
 * standard output through a size guard into the caller's sink. libarchive takes over the listing
 * when no program is found, or when the child fails with an error text that does not point to a
 * password. An index read that way is extracted that way too.
 */
#include "tervane/archive/seven_zip_program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "format_readers.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

// Tried in this order within each PATH folder, so the order decides only between programs that
// share a folder.
constexpr std::string_view kProgramNames[] = {"7zz", "7z", "7za"};
constexpr std::string_view kItemPartStart = "----------";
// The blanks belong to the separator: a line holding "a=b" is not a property.
constexpr std::string_view kPropertySeparator = " = ";

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because folders commonly carry the execute bit as well.
bool is_executable_file(const fs::path& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

std::string lowered_text(std::string_view bytes) { return core::ascii_lower(core::utf8_lossy(bytes)); }

// The whole text must be a number: "12 KB", an empty text and a value beyond 64 bits all give
// nullopt. from_chars does not accept a leading plus sign, so one is removed first.
std::optional<std::uint64_t> unsigned_number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "2024-02-30 10:00:00.1234567" read as UTC (the child runs with TZ=UTC); a fraction of a second
// is dropped, the whole seconds kept.
std::optional<std::int64_t> modified_ms(std::string_view text) {
    const auto space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view date = text.substr(0, space);
    const std::string_view time = text.substr(space + 1);
    const auto d1 = date.find('-');
    // When the first dash is missing, d2 takes over its npos, so the single test of d2 below
    // covers both dashes.
    const auto d2 = d1 == std::string_view::npos ? d1 : date.find('-', d1 + 1);
    const auto t1 = time.find(':');
    if (d2 == std::string_view::npos || t1 == std::string_view::npos) return std::nullopt;
    const auto t2 = time.find(':', t1 + 1);
    const auto year = whole_number(date.substr(0, d1));
    const auto month = whole_number(date.substr(d1 + 1, d2 - d1 - 1));
    const auto day = whole_number(date.substr(d2 + 1));
    const auto hour = whole_number(time.substr(0, t1));
    // "10:05" has no second colon; the length is then npos and the minute is the rest of the text.
    // In "10:05:09" t1 is 2 and t2 is 5, which gives a length of 2.
    const auto minute = whole_number(time.substr(t1 + 1, t2 == std::string_view::npos ? t2 : t2 - t1 - 1));
    if (!year || !month || !day || !hour || !minute) return std::nullopt;
    std::int64_t second = 0;
    if (t2 != std::string_view::npos) {
        std::string_view seconds = time.substr(t2 + 1);
        seconds = seconds.substr(0, seconds.find('.'));
        // Unreadable seconds count as 0, while any other unreadable part makes the whole time
        // nullopt.
        second = whole_number(seconds).value_or(0);
    }
    return civil_to_unix_ms(*year, *month, *day, *hour, *minute, second);
}

// A missing property and an empty one read alike. The view points into the record, so it must not
// outlive it.
std::string_view value_of(const SevenZipRecord& record, std::string_view key) {
    const auto found = record.find(key);
    return found == record.end() ? std::string_view{} : std::string_view(found->second);
}

// The child's environment: its PATH to find what it needs, UTF-8 names, and times in UTC so that
// "Modified" reads the same on every machine.
std::vector<std::string> child_environment(const core::Environment& environment) {
    // PATH and HOME are the only names asked for from the caller's environment; the time zone and
    // locale are then fixed here, because the parsing of times and names depends on them.
    auto chosen = core::chosen_environment(environment, {"PATH", "HOME"});
    chosen.emplace_back("TZ=UTC");
    chosen.emplace_back("LC_ALL=C.UTF-8");
    return chosen;
}

// The program's own path goes first, as its argument zero. The password is not among the
// arguments, which other processes can often see; it is written to standard input.
core::ProcessSpec spec_for(const fs::path& program, std::vector<std::string> arguments,
                           const std::optional<std::string>& password, const core::Environment& environment) {
    core::ProcessSpec spec;
    spec.arguments.push_back(program.string());
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.environment = child_environment(environment);
    // 7-Zip asks for a password on its standard input; without one the input is empty, so no
    // prompt can wait.
    spec.standard_input = password ? *password + "\n" : std::string();
    return spec;
}

void add_password_switch(std::vector<std::string>& arguments, bool password_given) {
    // With a password the switch is left out, and the password reaches the child through spec_for.
    // Both callers must therefore pass the same password state here and there.
    if (!password_given) arguments.emplace_back("-p-");
}

// Names are taken literally (no wildcards), and nothing after "--" is read as a switch.
void add_paths(std::vector<std::string>& arguments, const std::vector<std::string>& paths) {
    // Both argument builders call this last, since a switch appended after "--" would be taken for
    // a path.
    arguments.emplace_back("-spd");
    arguments.emplace_back("--");
    arguments.insert(arguments.end(), paths.begin(), paths.end());
}

core::TervaneError listing_failed(std::string detail, const fs::path& archive) {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "7-Zip could not read this archive.");
    error.detail = std::move(detail);
    return core::with_location(std::move(error), archive.native());
}

core::TervaneError extraction_failed(std::string detail) {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "7-Zip could not extract this entry.");
    // An empty detail is left unset, so that a reader of the error can fall back to its message.
    if (!detail.empty()) error.detail = std::move(detail);
    return error;
}

// 7-Zip's standard output as the copy loop's source. Idle waits ask the caller's check, so a
// paused job holds the child and a cancel ends it even while it writes nothing.
class ChildOutput final : public ByteSource {
public:
    ChildOutput(core::RunningProcess& running, const ExtractCheck& check) : running_(running), check_(check) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        // The callback can answer only true (stop) or false (go on waiting), so the error behind a
        // stop is kept in stopped_ for extract_rar_entry to return after the copy.
        return running_.read_output(into, size, [this] {
            if (!check_) return false;
            auto checked = check_();
            if (checked) return false;
            stopped_ = checked.error();
            return true;
        });
    }
    const std::optional<core::TervaneError>& stopped() const { return stopped_; }

private:
    core::RunningProcess& running_;
    // Held by reference, like the process: both must outlive this object.
    const ExtractCheck& check_;
    std::optional<core::TervaneError> stopped_;
};

}  // namespace

// TERVANE_7ZIP wins when it names an executable file; otherwise it is passed over without an error
// and PATH is searched. Folder order comes before name order: with PATH "/a:/b", /a/7za is chosen
// over /b/7zz.
std::optional<fs::path> find_7zip(const core::Environment& environment) {
    if (const auto chosen = environment.get("TERVANE_7ZIP"); chosen && !chosen->empty() && is_executable_file(*chosen))
        return fs::path(*chosen);
    std::string_view rest = "";
    const auto path = environment.get("PATH");
    if (path) rest = *path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty PATH element, which shells read as the current folder, is skipped, so no
        // program is picked up from wherever the process happens to run.
        if (!folder.empty())
            for (const auto name : kProgramNames)
                if (fs::path candidate = fs::path(std::string(folder)) / name; is_executable_file(candidate))
                    return candidate;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

core::TervaneError install_7zip_error() {
    auto error = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                         "RAR archives require 7-Zip to be installed.");
    error.detail = "install-7zip";
    return error;
}

// Lines before the first dashed line describe the archive itself and are ignored. After it, a
// blank line ends a record: "Path = a", "Size = 5", blank, "Path = b" gives two records.
std::vector<SevenZipRecord> parse_7zip_technical_listing(std::string_view output) {
    std::vector<SevenZipRecord> records;
    SevenZipRecord current;
    bool in_items = false;
    const auto close = [&] {
        // Empty records are not stored, so repeated blank lines add nothing. The clear after the
        // move matters because a moved-from map has no guaranteed content.
        if (!current.empty()) records.push_back(std::move(current));
        current.clear();
    };
    while (!output.empty()) {
        const auto newline = output.find('\n');
        std::string_view line = output.substr(0, newline);
        // A last line without a newline takes all the remaining output, which ends the loop.
        output.remove_prefix(newline == std::string_view::npos ? output.size() : newline + 1);
        while (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with(kItemPartStart)) {
            close();
            in_items = true;
            continue;
        }
        if (!in_items) continue;
        if (trim(line).empty()) {
            close();
            continue;
        }
        // The first separator splits the line, so a name may contain one itself: "Path = a = b"
        // gives the key "Path" and the value "a = b".
        const auto separator = line.find(kPropertySeparator);
        if (separator == std::string_view::npos) continue;
        current[std::string(trim(line.substr(0, separator)))] = std::string(
            trim(line.substr(separator + kPropertySeparator.size())));
    }
    // The output may end without a blank line; the last record is stored here.
    close();
    return records;
}

// A record lacking either property is no entry, and index_rar_archive skips it. The presence of
// the key is tested, not its value.
std::optional<RawArchiveEntry> raw_entry_of_7zip_record(const SevenZipRecord& record) {
    if (!record.contains("Path") || !record.contains("Folder")) return std::nullopt;
    RawArchiveEntry raw;
    raw.raw_name = std::string(value_of(record, "Path"));
    raw.is_dir = value_of(record, "Folder") == "+";
    raw.encrypted = value_of(record, "Encrypted") == "+";
    if (const auto target = trim(value_of(record, "Symbolic Link")); !target.empty()) {
        raw.is_symlink = true;
        raw.link_target = std::string(target);
    }
    // An unreadable size becomes 0, but an unreadable packed size stays absent, so it can be told
    // apart from a real 0.
    raw.size = unsigned_number(value_of(record, "Size")).value_or(0);
    raw.packed_size = unsigned_number(value_of(record, "Packed Size"));
    raw.modified_ms = modified_ms(value_of(record, "Modified"));
    // The mode is not read from the archive: folders get 0755 and everything else 0644.
    raw.mode = raw.is_dir || value_of(record, "Attributes").find('D') != std::string_view::npos ? 0755 : 0644;
    return raw;
}

std::vector<std::string> seven_zip_listing_arguments(const std::string& archive, bool password_given) {
    // "-slt" prints one property per line, the layout that parse_7zip_technical_listing relies on,
    // and "-sccUTF-8" sets the encoding of that output.
    std::vector<std::string> arguments = {"l", "-slt", "-sccUTF-8", "-y"};
    add_password_switch(arguments, password_given);
    add_paths(arguments, {archive});
    return arguments;
}

std::vector<std::string> seven_zip_extract_arguments(const std::string& archive, const std::string& entry,
                                                     bool password_given) {
    // "-so" sends the entry's data to standard output. "-bd" and "-bsp0" keep progress text away,
    // since anything else printed there would end up in the extracted data.
    std::vector<std::string> arguments = {"x", "-so", "-y", "-bd", "-bsp0"};
    add_password_switch(arguments, password_given);
    add_paths(arguments, {archive, entry});
    return arguments;
}

namespace {

// libarchive decrypts no RAR: an encrypted one needs a 7-Zip that has the RAR codec.
core::TervaneError encrypted_rar_error() {
    auto error = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                         "Encrypted RAR archives require 7-Zip with its RAR codec.");
    // The same detail as in install_7zip_error, so only the message tells the two apart.
    error.detail = "install-7zip";
    return error;
}

// The RAR through libarchive; when that finds nothing in it either, 7-Zip's own answer.
core::Result<IndexRows> read_by_libarchive(const fs::path& path, std::size_t entry_limit,
                                           core::TervaneError seven_zip_answer) {
    auto read = index_rar_by_libarchive(path, entry_limit);
    // A successful read without rows is not accepted as an empty archive, because 7-Zip had
    // already failed or was not there to confirm it.
    if (read && !read->rows.empty()) return read;
    // This refusal is passed on unchanged; it must not be hidden behind 7-Zip's answer.
    if (!read && read.error().code == core::ErrorCode::ArchiveUnsafe) return read;
    const std::string found = read ? std::string() : read.error().detail.value_or(read.error().message);
    // "encrypt" matches both "encrypted" and "encryption" in the lowered text.
    if (core::ascii_lower(found).find("encrypt") != std::string::npos) return core::fail(encrypted_rar_error());
    return core::fail(std::move(seven_zip_answer));
}

}  // namespace

core::Result<IndexRows> index_rar_archive(const fs::path& path, const std::optional<std::string>& password,
                                          std::size_t entry_limit, const core::Environment& environment,
                                          std::chrono::milliseconds time_limit) {
    const auto program = find_7zip(environment);
    // The install error is only the fallback answer: it is returned when libarchive cannot list
    // the archive either.
    if (!program) return read_by_libarchive(path, entry_limit, install_7zip_error());
    auto spec = spec_for(*program, seven_zip_listing_arguments(path.string(), password.has_value()), password,
                         environment);
    spec.time_limit = time_limit;
    spec.output_limit = kSevenZipListingOutputLimit;
    auto outcome = core::run_process(spec);
    if (!outcome) return core::fail(core::with_location(std::move(outcome).error(), program->native()));
    // Running out of time or output space is reported directly, without a second attempt through
    // libarchive.
    if (outcome->end == core::ProcessEnd::timed_out)
        return core::fail(listing_failed("7-Zip did not finish listing in time.", path));
    if (outcome->end == core::ProcessEnd::output_limit)
        return core::fail(listing_failed("7-Zip's listing is too large.", path));
    if (!outcome->succeeded()) {
        const std::string text = lowered_text(outcome->standard_error);
        if (text.find("wrong password") != std::string::npos ||
            text.find("can not open encrypted") != std::string::npos)
            return core::fail(wrong_password_error());
        // A 7-Zip without the RAR codec answers as it would for damage: libarchive may read it.
        return read_by_libarchive(path, entry_limit,
                                  listing_failed(std::string(trim(core::utf8_lossy(outcome->standard_error))), path));
    }
    IndexRows out;
    for (const auto& record : parse_7zip_technical_listing(core::utf8_lossy(outcome->standard_output))) {
        auto raw = raw_entry_of_7zip_record(record);
        if (!raw) continue;
        // Tested before the row is added: with a limit of 2, two rows pass and the third usable
        // record fails the whole listing.
        if (out.rows.size() >= entry_limit) return core::fail(too_many_entries_error(std::nullopt));
        push_index_entry(out, std::move(*raw));
    }
    return out;
}

core::Result<std::uint64_t> extract_rar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const std::optional<std::string>& password,
                                              const ExtractRequest& request) {
    // Extraction follows the reader that made the index. On this path a password does not help, so
    // an encrypted row fails at once.
    if (index.read_by_libarchive) {
        if (row.encrypted) return core::fail(encrypted_rar_error());
        return extract_libarchive_rar_entry(index, row, request);
    }
    // Answered before any child is started, so the caller can ask for the password first.
    if (row.encrypted && !password) return core::fail(password_required_error(row.path));
    const auto program = find_7zip(request.environment);
    if (!program) return core::fail(install_7zip_error());
    auto spec = spec_for(*program,
                         seven_zip_extract_arguments(index.archive_path.string(), row.path, password.has_value()),
                         password, request.environment);
    spec.stream_output = true;
    // An entry may take as long as its size needs: the caller's check ends a stuck child instead.
    spec.time_limit = core::kNoTimeLimit;
    auto running = core::RunningProcess::start(spec);
    if (!running) return core::fail(core::with_location(std::move(running).error(), program->native()));
    ChildOutput output(*running, request.check);
    // The copy loop pulls from the guard, the guard from ChildOutput, and that from the child's
    // pipe, so the entry is not collected in memory here.
    DeclaredSizeGuard guarded(output, row.size);
    auto copied = copy_with_progress(guarded, request.sink, request.progress, request.check);
    if (!copied) {
        // Answering true at once asks for the child to be stopped instead of waiting for it to
        // finish; the copy's own error is what the caller gets.
        running->wait([] { return true; });
        return copied;
    }
    const auto outcome = running->wait();
    // Asked before the exit status, so a cancelled job returns the check's error and not a failed
    // extraction.
    if (const auto& stopped = output.stopped()) return core::fail(*stopped);
    if (!outcome.succeeded()) {
        const std::string text = lowered_text(outcome.standard_error);
        // Wider than the test in the listing: any mention of "encrypted" counts as a wrong
        // password here.
        if (text.find("wrong password") != std::string::npos || text.find("encrypted") != std::string::npos)
            return core::fail(wrong_password_error());
        return core::fail(extraction_failed(std::string(trim(core::utf8_lossy(outcome.standard_error)))));
    }
    // A clean exit that gave less than the entry's size did not extract it.
    if (*copied < row.size) return core::fail(extraction_failed("7-Zip ended before the whole entry was written."));
    return copied;
}

}  // namespace tervane::archive
