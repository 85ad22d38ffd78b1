/*
 * Writes a tag export bundle as indented JSON and reads one back, naming the place in the text
 * when the content does not fit. Reading parses the text into a tree and read_bundle takes the
 * records from it. The tree keeps no offsets, so a failure there is returned as a Fault that names
 * a member and an element. with_place then runs over the same text again with Places to turn that
 * into an offset, a cost paid on failure alone.
 */
#include "content/tag_export_document.hpp"

#include <map>
#include <optional>

#include "tervane/core/json.hpp"
#include "tervane/core/json_counting_iterator.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::core::json {
template struct Codec<desktop::TagDefinitionExport>;
template struct Codec<desktop::TagAssignmentExport>;
template struct Codec<desktop::CommentExport>;
template struct Codec<desktop::TagExportBundle>;
}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace json = core::json;
using json::Value;

// Where a fault lies: the document, one of its members, or an element of a member's array.
struct Fault {
    std::string message;
    std::string member;  // empty for the document itself
    // The index in the member's array; absent when the fault lies with the member as a whole.
    std::optional<std::size_t> element;
};

// The byte offsets of the document, of each top-level member's value and of each element of a
// top-level array, from a second pass over a text that already parsed.
class Places final : public nlohmann::json_sax<Value> {
public:
    // The count is owned by the caller and advanced by the iterators while the parser runs, so it
    // has to outlive this object.
    explicit Places(const std::size_t* consumed) : consumed_(consumed) {}

    // Each value handler notes the place and then returns true, which tells the parser to go on.
    bool null() override { return value(), true; }
    bool boolean(bool) override { return value(), true; }
    bool number_integer(number_integer_t) override { return value(), true; }
    bool number_unsigned(number_unsigned_t) override { return value(), true; }
    bool number_float(number_float_t, const string_t&) override { return value(), true; }
    bool string(string_t&) override { return value(), true; }
    bool binary(binary_t&) override { return value(), true; }
    // The place is noted before the depth grows, so a container is filed under the level it stands
    // in. In {"tags":[{ the outer object is met at depth 0, the array at 1 and the inner object at
    // 2, as element 0 of tags.
    bool start_object(std::size_t) override { return value(), ++depth_, true; }
    bool start_array(std::size_t) override { return value(), ++depth_, true; }
    bool end_object() override { return --depth_, true; }
    bool end_array() override { return --depth_, true; }
    bool key(string_t& name) override {
        // Keys inside an element lie deeper and must not replace the name of the member being
        // read.
        if (depth_ == 1) member_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    // Falls back to the nearest known place: an unknown element gives its member's offset, an
    // unknown member the document's.
    std::size_t of(const Fault& fault) const {
        if (fault.member.empty()) return document_;
        const auto found = members_.find(fault.member);
        if (found == members_.end()) return document_;
        if (!fault.element || *fault.element >= found->second.elements.size()) return found->second.at;
        return found->second.elements[*fault.element];
    }

private:
    void value() {
        // The count includes the character just read, so its offset is one less: in {"tags":[ the
        // bracket is the ninth character, and a count of 9 gives 8. For a string this is the
        // closing quote, since the parser reports a value after reading it whole. The test for 0
        // keeps the unsigned subtraction from wrapping.
        const std::size_t at = *consumed_ > 0 ? *consumed_ - 1 : 0;
        if (depth_ == 0)
            document_ = at;
        else if (depth_ == 1)
            members_[member_].at = at;
        else if (depth_ == 2)
            members_[member_].elements.push_back(at);
    }

    struct Member {
        std::size_t at = 0;
        std::vector<std::size_t> elements;
    };
    const std::size_t* consumed_;
    std::size_t depth_ = 0;
    std::string member_;
    std::size_t document_ = 0;
    std::map<std::string, Member, std::less<>> members_;
};

// The iterators and Places share one counter, which is how a handler knows where the parser
// stands. The text has already parsed once, so the result of this pass is ignored.
std::string with_place(std::string_view text, const Fault& fault) {
    std::size_t consumed = 0;
    Places places(&consumed);
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): an iterator pair bounds the text, no terminator needed
    (void)Value::sax_parse(json::CountingIterator(text.data(), &consumed),
                           json::CountingIterator(text.data() + text.size(), &consumed), &places);
    return json::parse_error_at(text, places.of(fault), fault.message).text();
}

// The member must be present, since at() throws on a missing key; read_bundle checks that
// beforehand.
template <class T>
core::Expected<T, Fault> read_member(const Value& document, const std::string& name) {
    auto read = json::read<T>(document.at(name));
    if (!read) return core::unexpected(Fault{read.error(), name, std::nullopt});
    return std::move(read).value();
}

// An absent member gives an empty list, while a null or any other value that is no array is a
// fault. The first bad element ends the reading and its index goes into the Fault.
template <class R>
core::Expected<std::vector<R>, Fault> read_records(const Value& document, const std::string& name) {
    std::vector<R> records;
    const auto found = document.find(name);
    if (found == document.end()) return records;
    if (!found->is_array())
        return core::unexpected(Fault{json::invalid_type(*found, "a sequence"), name, std::nullopt});
    for (std::size_t i = 0; i < found->size(); ++i) {
        const auto& element = (*found)[i];
        // Checked before json::read, so an element written as an array of values is refused
        // whatever the codec would accept.
        if (!element.is_object())
            return core::unexpected(
                Fault{json::invalid_type(element, "struct " + std::string(json::Fields<R>::name)), name, i});
        auto record = json::read<R>(element);
        if (!record) return core::unexpected(Fault{record.error(), name, i});
        records.push_back(std::move(record).value());
    }
    return records;
}

core::Expected<TagExportBundle, Fault> read_bundle(const Value& document) {
    if (!document.is_object())
        return core::unexpected(Fault{json::invalid_type(document, "struct TagExportBundle"), "", std::nullopt});
    // "comments" is not in this list, so a document without it is read with no comments. If
    // several members are missing, the first in this order is named.
    for (const char* name : {"version", "exportedAtMs", "tags", "assignments"})
        if (!document.contains(name)) return core::unexpected(Fault{json::missing_field(name), "", std::nullopt});
    TagExportBundle bundle;
    TRY(bundle.version, read_member<std::uint32_t>(document, "version"));
    TRY(bundle.exported_at_ms, read_member<std::int64_t>(document, "exportedAtMs"));
    TRY(bundle.tags, read_records<TagDefinitionExport>(document, "tags"));
    TRY(bundle.assignments, read_records<TagAssignmentExport>(document, "assignments"));
    TRY(bundle.comments, read_records<CommentExport>(document, "comments"));
    return bundle;
}

}  // namespace

std::string write_tag_export(const TagExportBundle& bundle) { return json::to_pretty(bundle); }

core::Expected<TagExportBundle, std::string> read_tag_export(std::string_view text) {
    auto document = json::parse(text, {.refuse_duplicate_keys = true});
    // A syntax error or a repeated key already carries its own text; with_place is needed just for
    // faults found in the tree.
    if (!document) return core::unexpected(document.error().text());
    auto bundle = read_bundle(*document);
    if (!bundle) return core::unexpected(with_place(text, bundle.error()));
    return std::move(bundle).value();
}

}  // namespace tervane::desktop
