#pragma once
// PDF files the tests write, built object by object with a true cross-reference table.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace tervane::test_support {

inline std::string stream_object(std::string_view data, std::string_view extra = "") {
    return fmt::format("<< /Length {}{} >>\nstream\n{}\nendstream", data.size(), extra, data);
}

// Objects numbered from 1 in the order given, a cross-reference table with their offsets, and
// the trailer entries (the /Size added).
inline std::string classic_pdf(const std::vector<std::string>& objects, std::string_view trailer = "/Root 1 0 R",
                               std::string head = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") {
    std::string out = std::move(head);
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = out.size();
    out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (const auto offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
    out += fmt::format("trailer\n<< /Size {} {} >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, trailer, xref);
    return out;
}

// An update appended to a file: the objects replaced (number and body), a table of their own and
// a trailer naming the previous table.
inline std::string incremental_update(const std::string& base, std::size_t size,
                                      const std::vector<std::pair<int, std::string>>& objects) {
    const auto previous = base.rfind("startxref\n");
    const std::string prev_offset = base.substr(previous + 10, base.find('\n', previous + 10) - previous - 10);
    std::string out = base;
    std::string table;
    for (const auto& [number, body] : objects) {
        table += fmt::format("{} 1\n{:010} 00000 n \n", number, out.size());
        out += fmt::format("{} 0 obj\n{}\nendobj\n", number, body);
    }
    const std::size_t xref = out.size();
    out += "xref\n" + table;
    out += fmt::format("trailer\n<< /Size {} /Root 1 0 R /Prev {} >>\nstartxref\n{}\n%%EOF\n", size, prev_offset, xref);
    return out;
}

// A document of `count` pages, each showing "Page <n>" (or the label given), whose font,
// resources and media box sit on the page tree's root and are inherited.
inline std::string text_pdf(std::size_t count, const std::vector<std::string>& labels = {},
                            std::string_view root_extra = "/MediaBox [0 0 612 792]") {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string kids;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string label = i < labels.size() ? labels[i] : fmt::format("Page{}", i + 1);
        const std::size_t page = objects.size() + 1;
        objects.push_back(fmt::format("<< /Type /Page /Parent 2 0 R /Contents {} 0 R >>", page + 1));
        objects.push_back(stream_object(fmt::format("BT /F1 24 Tf 72 400 Td ({}) Tj ET", label)));
        kids += fmt::format("{} 0 R ", page);
    }
    objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} /Resources << /Font << /F1 3 0 R >> >> {} >>", kids,
                             count, root_extra);
    return classic_pdf(objects);
}

// The same document with its pages sharing one content stream, for page counts in the thousands.
inline std::string many_pages_pdf(std::size_t count) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "", stream_object("")};
    std::string kids;
    for (std::size_t i = 0; i < count; ++i) {
        kids += fmt::format("{} 0 R ", objects.size() + 1);
        objects.push_back("<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>");
    }
    objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} /MediaBox [0 0 200 200] >>", kids, count);
    return classic_pdf(objects);
}

}  // namespace tervane::test_support
