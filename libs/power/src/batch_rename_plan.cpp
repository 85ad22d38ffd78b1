/*
 * Works out what a batch rename would do and changes nothing on disk. name_maker checks the
 * options once and builds a NameMaker, which turns each old name and its position into a new name.
 * plan_batch_rename_items then goes over the rows twice: the first pass builds the targets and
 * counts their keys, the second gives each row a status, which needs those complete counts and the
 * file system. The totals are taken from the final statuses.
 */
#include "tervane/power/batch_rename_plan.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/power/rename_text.hpp"

namespace tervane::core::json {
template struct Codec<power::BatchRenameOptions>;
template struct Codec<power::BatchRenameRequest>;
template struct Codec<power::BatchRenameItem>;
template struct Codec<power::BatchRenamePlan>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

using core::ErrorCode;

constexpr std::string_view kConflictMessage = "An item with that name already exists in the folder.";
constexpr std::string_view kDuplicateMessage = "Another item in this batch has the same new name.";
constexpr std::string_view kGoneMessage = "The item no longer exists.";

// The tokens in the order they are replaced; each works on the result of the one before.
enum class Token { original, name, ext, date, yyyy, mm, dd, nnnn, nnn, nn, n };
// A brace word that is not in this table stays in the new name as plain text. A new token needs an
// entry here and a case in token_value.
constexpr std::pair<std::string_view, Token> kTokens[] = {
    {"{original}", Token::original}, {"{name}", Token::name}, {"{ext}", Token::ext}, {"{date}", Token::date},
    {"{yyyy}", Token::yyyy},         {"{mm}", Token::mm},     {"{dd}", Token::dd},   {"{nnnn}", Token::nnnn},
    {"{nnn}", Token::nnn},           {"{nn}", Token::nn},     {"{n}", Token::n},
};

// Start 10 and step 5 give the item at index 3 the number 25. The sum is made in 64 bits and
// capped at 4294967295, so a huge numbering stays at the top value instead of wrapping round to
// small numbers.
std::uint32_t item_number(const BatchRenameOptions& options, std::size_t index) {
    const std::uint64_t number = static_cast<std::uint64_t>(options.start_number) +
                                 static_cast<std::uint64_t>(index) * options.step;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(number, std::numeric_limits<std::uint32_t>::max()));
}

// The widths are minimums: number 7 becomes "007" for {nnn}, while 12345 keeps all five digits.
// {original} and {name} both give the stem, so neither brings the extension along.
std::string token_value(Token token, const std::string& stem, const std::string& ext, const CivilDate& date,
                        std::uint32_t number) {
    switch (token) {
        case Token::original:
        case Token::name: return stem;
        case Token::ext: return ext;
        case Token::date: return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
        case Token::yyyy: return fmt::format("{:04}", date.year);
        case Token::mm: return fmt::format("{:02}", date.month);
        case Token::dd: return fmt::format("{:02}", date.day);
        case Token::nnnn: return fmt::format("{:04}", number);
        case Token::nnn: return fmt::format("{:03}", number);
        case Token::nn: return fmt::format("{:02}", number);
        case Token::n: return std::to_string(number);
    }
    return {};
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The case mode on the stem only, or on the whole name with the extension.
std::string cased(const std::string& name, CaseMode mode, bool include_extension) {
    if (include_extension) return apply_case_mode(name, mode);
    // Only the stem goes through the case mode here: "Report.TXT" in lower mode becomes
    // "report.TXT". The extension comes back without its dot, so the dot is added again.
    auto [stem, ext] = split_file_name(name);
    std::string out = apply_case_mode(stem, mode);
    if (!ext.empty()) out += "." + ext;
    return out;
}

struct NameMaker {
    // A reference, not a copy: the request that holds the options must outlive the maker.
    const BatchRenameOptions& options;
    CaseMode mode;
    std::string template_text;             // trimmed; empty in find-and-replace mode
    std::optional<RenamePattern> pattern;  // find-and-replace with a regular expression
    CivilDate date;

    // A non-empty template wins and the find settings are then not looked at. Otherwise the
    // replacement runs on the stem, or on the whole old name if the extension is included. Finding
    // "IMG_" in "IMG_1.JPG", replacing it with "Trip " and using lower mode gives "trip 1.JPG".
    std::string make(const std::string& old_name, std::size_t index) const {
        auto [stem, ext] = split_file_name(old_name);
        if (!template_text.empty()) return from_template(stem, ext, index);
        const std::string subject = options.include_extension ? old_name : stem;
        std::string replaced;
        if (pattern)
            replaced = pattern->replace_all(subject, options.replace);
        else if (options.case_sensitive)
            replaced = replace_exact(subject, options.find, options.replace);
        else
            replaced = replace_ignoring_case(subject, options.find, options.replace);
        std::string out = apply_case_mode(replaced, mode);
        if (!options.include_extension && !ext.empty()) out += "." + ext;
        return out;
    }

    std::string from_template(const std::string& stem, const std::string& ext, std::size_t index) const {
        const std::uint32_t number = item_number(options, index);
        std::string out = template_text;
        // As each pass sees the text put in by earlier ones, a token inside a file's own name is
        // expanded too: template "{name}" on "a{n}.txt" with number 5 gives the stem "a5".
        for (const auto& [text, token] : kTokens) {
            if (out.find(text) == std::string::npos) continue;
            out = replace_exact(out, text, token_value(token, stem, ext, date, number));
        }
        // The old extension is kept unless the template places {ext} itself or the result already
        // ends with it in any case: "photo.jpg" for "a.JPG" stays "photo.jpg". The test for {ext}
        // reads the template and not the result, so a "{ext}" that came from a file name does not
        // count.
        if (!ext.empty() && template_text.find("{ext}") == std::string::npos &&
            !ends_with(lower_full(out), "." + lower_full(ext)))
            out += "." + ext;
        return cased(out, mode, options.include_extension);
    }
};

core::Result<NameMaker> name_maker(const BatchRenameRequest& request, std::int64_t now_ms) {
    const auto& options = request.options;
    if (request.paths.empty()) return core::fail(ErrorCode::InvalidInput, "Select at least one item to rename.");
    if (request.paths.size() > kMaxRenameItems)
        return core::fail(ErrorCode::InvalidInput, "Batch rename supports at most 5000 items at a time.");
    // With a step of 0 all items would get the same number.
    if (options.step == 0) return core::fail(ErrorCode::InvalidInput, "Numbering step must be at least 1.");
    const auto mode = parse_case_mode(options.case_mode);
    if (!mode) return core::fail(ErrorCode::InvalidInput, "caseMode must be preserve, lower, upper or title.");
    // The template is trimmed first, so one made of blanks counts as empty and leads to
    // find-and-replace. The date is taken once, which gives all items of the batch the same day.
    NameMaker maker{options, *mode, std::string(core::trim_blanks(options.template_text)), std::nullopt,
                    civil_date_of(now_ms)};
    if (!maker.template_text.empty()) {
        // These two would otherwise remain in the new names as literal text, since the table does
        // not know them.
        for (const std::string_view token : {"{path}", "{dir}"})
            if (maker.template_text.find(token) != std::string::npos)
                return core::fail(ErrorCode::InvalidInput, "Unsupported template token " + std::string(token) + ".");
        return maker;
    }
    if (options.find.empty()) return core::fail(ErrorCode::InvalidInput, "Enter text to find or a template.");
    // Reached only without a template, so a faulty expression does not matter while a template is
    // set. Case sensitivity is fixed at compile time, which is why make() does not look at it for
    // a pattern.
    if (options.use_regex) {
        TRY(auto pattern, RenamePattern::compile(options.find, options.case_sensitive));
        maker.pattern.emplace(std::move(pattern));
    }
    return maker;
}

// Inode numbers are unique only within one device, so both have to match.
bool same_item(const ops::ItemInfo& a, const ops::ItemInfo& b) { return a.device == b.device && a.inode == b.inode; }

}  // namespace

BatchRenameOptions default_batch_rename_options() { return BatchRenameOptions{}; }

// Gives the date in UTC, as no zone offset is applied.
CivilDate civil_date_of(std::int64_t epoch_ms) {
    constexpr std::int64_t kDayMs = 86'400'000;
    std::int64_t days = epoch_ms / kDayMs;
    // Division rounds towards zero, so times before 1970 need a step back: -1 ms gives day 0 with
    // remainder -1, which becomes day -1, 1969-12-31.
    if (epoch_ms % kDayMs < 0) --days;
    // Days to a civil date (H. Hinnant's algorithm).
    days += 719'468;
    // Counting from 1 March of year 0 puts the leap day at the end of a year. For epoch day 0 the
    // shifted count is 719468: era 4, day of era 135080, year of era 369, day of year 306, mp 10,
    // which comes out as 1 January.
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t doe = days - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year before, so they add one: 369 + 1600 + 1 =
    // 1970.
    return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

core::Result<BatchRenamePlan> plan_batch_rename_items(ops::FileSystem& file_system, const BatchRenameRequest& request,
                                                      std::int64_t now_ms, core::PathDialect dialect) {
    TRY(const NameMaker maker, name_maker(request, now_ms));
    // A target that is the old name of an item in the batch skips the lookup on disk below. This
    // lets a swap of a and b be planned although both names exist.
    std::unordered_set<std::string> source_keys;
    for (const auto& path : request.paths) source_keys.insert(rename_key(path, dialect));

    BatchRenamePlan plan;
    plan.items.reserve(request.paths.size());
    std::vector<std::string> target_keys;
    target_keys.reserve(request.paths.size());
    std::unordered_map<std::string, std::size_t> target_counts;
    for (std::size_t i = 0; i < request.paths.size(); ++i) {
        const std::string& path = request.paths[i];
        BatchRenameItem item{.path = path, .old_name = last_component(path)};
        item.new_name = maker.make(item.old_name, i);
        item.target_path = join_name(parent_text(path), item.new_name);
        item.status = std::string(kStatusOk);
        target_keys.push_back(rename_key(item.target_path, dialect));
        // Rows that turn out unchanged or invalid are counted as well, so renaming a to b while b
        // keeps its name makes a a duplicate.
        ++target_counts[target_keys.back()];
        plan.items.push_back(std::move(item));
    }

    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        BatchRenameItem& item = plan.items[i];
        const auto set = [&item](std::string_view status, std::optional<std::string_view> error) {
            item.status = std::string(status);
            if (error) item.error = std::string(*error);
        };
        // The first check that applies decides the status, so their order matters: a name that
        // breaks the rules is reported as invalid even if it is also a duplicate.
        if (const auto broken = validate_new_name(item.new_name)) {
            set(kStatusInvalid, broken);
            continue;
        }
        const std::string& target_key = target_keys[i];
        // The exact names are compared too, because a change such as "a.txt" to "A.txt" can leave
        // the key the same and is still a rename.
        if (rename_key(item.path, dialect) == target_key && item.new_name == item.old_name) {
            set(kStatusUnchanged, std::nullopt);
            continue;
        }
        if (target_counts[target_key] > 1) {
            set(kStatusDuplicate, kDuplicateMessage);
            continue;
        }
        auto source = file_system.metadata(item.path);
        if (!source_keys.contains(target_key)) {
            if (file_system.resolved_metadata(item.target_path)) {
                // On a file system that ignores case the target may be the source itself.
                auto own = file_system.metadata(item.target_path);
                // Without the identity of both items they cannot be shown to be the same one, so
                // the row counts as a conflict.
                if (!source || !own || !same_item(*source, *own)) {
                    set(kStatusConflict, kConflictMessage);
                    continue;
                }
            }
        }
        // Comes last, so a missing source whose target is taken is reported as a conflict.
        if (!source) set(kStatusInvalid, kGoneMessage);
    }

    for (const auto& item : plan.items) {
        if (item.status == kStatusOk) ++plan.renamable;
        if (item.status == kStatusConflict || item.status == kStatusDuplicate) ++plan.conflicts;
        if (item.status == kStatusInvalid) ++plan.errors;
        if (item.status == kStatusUnchanged) ++plan.unchanged;
    }
    return plan;
}

}  // namespace tervane::power
