// Hostile bytes: 20 000 variants of the tests' PDF files (bits flipped, files cut short, table
// offsets moved) and a file of 100 000 nested arrays. Each is answered with a page count or one
// of the reader's documented errors, in bounded time; run under the sanitizers to see that
// nothing reads outside its bytes.

#include <chrono>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "pdf_fixtures.hpp"
#include "tervane/media/pdf_document.hpp"

namespace tervane::media {
namespace {

using namespace testing;

constexpr std::size_t kVariants = 20'000;
constexpr auto kAnswerBound = std::chrono::seconds(2);

const std::set<std::string, std::less<>> kDocumentedErrors = {
    "This file is not a PDF document.",
    "This PDF document is damaged and cannot be read.",
    "Encrypted PDFs are not supported by PDF actions.",
    "No pages were found in this PDF document.",
    "PDF documents with more than 5000 pages are not supported.",
};

std::vector<std::string> seeds() {
    const std::string three = text_pdf(3);
    std::string prev_loop = text_pdf(2);
    const auto start = prev_loop.rfind("startxref\n") + 10;
    prev_loop.replace(prev_loop.rfind("/Root 1 0 R"), 11,
                      "/Root 1 0 R /Prev " + prev_loop.substr(start, prev_loop.find('\n', start) - start));
    return {
        three,
        incremental_update(three, 10, {{7, stream_object("BT /F1 24 Tf 72 400 Td (Updated) Tj ET")}}),
        qpdf_form(three, QpdfForm::object_streams),
        text_pdf(2, {}, "/MediaBox [0 0 300 400] /CropBox [10 10 290 390] /Rotate 90"),
        classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                     "<< /Type /Page /Parent 2 0 R >>"}),
        prev_loop,
        qpdf_form(three, QpdfForm::encrypted_empty_user),
    };
}

// Moves the first number after one of the table's keywords by a few bytes either way.
std::string moved_offset(std::string bytes, std::mt19937& random) {
    static const char* const keys[] = {"startxref\n", "/Prev ", " 0 obj", "/Length ", "/Count "};
    const std::string key = keys[random() % std::size(keys)];
    const auto at = bytes.find(key, random() % bytes.size());
    if (at == std::string::npos) return bytes;
    const std::size_t digit = key == " 0 obj" ? (at == 0 ? 0 : at - 1) : at + key.size();
    if (digit < bytes.size() && bytes[digit] >= '0' && bytes[digit] <= '9')
        bytes[digit] = static_cast<char>('0' + (bytes[digit] - '0' + 1 + random() % 9) % 10);
    return bytes;
}

std::string variant(const std::string& seed, std::size_t n, std::mt19937& random) {
    std::string bytes = seed;
    switch (n % 4) {
        case 0:  // a few bits flipped
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
                char& byte = bytes[random() % bytes.size()];
                byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (1u << (random() % 8)));
            }
            return bytes;
        case 1:  // cut short
            return bytes.substr(0, random() % bytes.size());
        case 2: return moved_offset(std::move(bytes), random);
        default:  // a run of bytes overwritten with others of the file
        {
            const std::size_t from = random() % bytes.size();
            const std::size_t to = random() % bytes.size();
            const std::size_t length = std::min(
                {std::size_t{1} + random() % 32, bytes.size() - from, bytes.size() - to});
            bytes.replace(to, length, seed.substr(from, length));
            return bytes;
        }
    }
}

// The answer and how long it took.
std::chrono::steady_clock::duration answer(const std::string& bytes, std::size_t& opened) {
    const auto start = std::chrono::steady_clock::now();
    auto document = parse_pdf_bytes(bytes);
    const auto took = std::chrono::steady_clock::now() - start;
    if (document) {
        EXPECT_GE(document->page_count(), 1u);
        EXPECT_LE(document->page_count(), kMaxPdfPages);
        ++opened;
    } else {
        EXPECT_TRUE(kDocumentedErrors.contains(document.error().message)) << document.error().message;
    }
    return took;
}

TEST(PdfMutation, EveryVariantGetsADocumentedAnswer) {
    const auto files = seeds();
    std::mt19937 random(74);
    std::size_t opened = 0;
    std::chrono::steady_clock::duration slowest{};
    for (std::size_t n = 0; n < kVariants; ++n) {
        const std::string bytes = variant(files[n % files.size()], n / files.size(), random);
        slowest = std::max(slowest, answer(bytes, opened));
    }
    EXPECT_LT(slowest, kAnswerBound);
    // Most damage is repaired: the variants exercise the parse, not only the refusals.
    EXPECT_GT(opened, kVariants / 4);
}

TEST(PdfMutation, DeepNestingEnds) {
    const std::size_t depth = 100'000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>";
    const std::string in_catalog = classic_pdf(
        {"<< /Type /Catalog /Pages 2 0 R /Deep " + nested + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page});
    const std::string in_page = classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                             "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page,
                                             "<< /Type /Page /Parent 2 0 R /Annots " + nested + " >>"});
    for (const auto& bytes : {in_catalog, in_page}) {
        std::size_t opened = 0;
        EXPECT_LT(answer(bytes, opened), kAnswerBound);
    }
}

}  // namespace
}  // namespace tervane::media
