/*
 * Turns CSV text into a capped grid in one pass. The parser tracks the quotes and tells the grid
 * when a field or row ends, and the grid applies the caps. Scanning goes on past the caps, so the
 * row total covers more than the rows kept. Bad quoting is no error: an unclosed quote takes in
 * the rest of the text.
 */
#include <utility>

#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

// Comma-separated, double-quoted fields; no delimiter detection.
class CsvGrid {
public:
    void end_field() {
        if (row_.size() >= kCsvMaxFields) {
            capped_ = true;
            field_.clear();
            return;
        }
        row_.push_back(std::move(field_));
        // A moved-from string has unspecified contents, so it is cleared before the next field is
        // built in it.
        field_.clear();
    }

    void end_row() {
        // The last field is added without a cap check. A line of 51 fields therefore reaches 51
        // here and is cut back to 50 below, which marks the grid as capped.
        row_.push_back(std::move(field_));
        field_.clear();
        ++content_.total_rows;
        if (content_.rows.size() >= kCsvMaxRows) {
            capped_ = true;
        } else {
            if (row_.size() > kCsvMaxFields) {
                row_.resize(kCsvMaxFields);
                capped_ = true;
            }
            content_.rows.push_back(std::move(row_));
        }
        row_.clear();
    }

    std::string& field() { return field_; }
    bool pending() const { return !field_.empty() || !row_.empty(); }

    // Callable on an expiring grid only, because it moves the content out.
    CsvContent finish() && {
        // Blank lines at the end are no records.
        while (!content_.rows.empty() && content_.rows.back().size() == 1 && content_.rows.back().front().empty()) {
            content_.rows.pop_back();
            if (content_.total_rows > 0) --content_.total_rows;
        }
        content_.truncated = capped_;
        return std::move(content_);
    }

private:
    std::string field_;
    std::vector<std::string> row_;
    CsvContent content_;
    bool capped_ = false;
};

}  // namespace

CsvContent parse_csv_text(std::string_view text) {
    CsvGrid grid;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    grid.field() += '"';
                    i += 2;
                    continue;
                }
                // The character after a closing quote is read outside the quotes.
                quoted = false;
                ++i;
                continue;
            }
            grid.field() += c;
            ++i;
            continue;
        }
        // A quote opens a quoted field only while the field is empty; in 5"x it is kept as text.
        if (c == '"' && grid.field().empty()) {
            quoted = true;
        } else if (c == ',') {
            grid.end_field();
        } else if (c == '\n') {
            grid.end_row();
        } else if (c == '\r') {
            grid.end_row();
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            grid.field() += c;
        }
        ++i;
    }
    // Text without a final line break still has its last row open. After a line break nothing is
    // pending, so no empty row is added.
    if (grid.pending()) grid.end_row();
    return std::move(grid).finish();
}

}  // namespace tervane::preview
