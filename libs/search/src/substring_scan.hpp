#pragma once
// Every place a needle occurs in a large text, found many bytes at a time: the search of names
// held in memory reads tens of megabytes per term, where a byte-by-byte search would cost more
// than the rest of the query together.

#include <cstddef>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tervane::search::detail {

namespace scan {

// The bytes between the needle's first and last, which the wide compare did not test.
inline bool middle_matches(const char* at, std::string_view needle) {
    for (std::size_t i = 1; i + 1 < needle.size(); ++i)
        if (at[i] != needle[i]) return false;
    return true;
}

// Tests each mask bit's position; the mask marks where the first and last bytes agree.
template <class Found>
void test_candidates(unsigned mask, const char* data, std::size_t at, std::string_view needle, Found& found) {
    while (mask != 0) {
        const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
        if (middle_matches(data + at + bit, needle)) found(at + bit);
        mask &= mask - 1;
    }
}

#if defined(__x86_64__)
// Compares the needle's first and last byte with 32 (AVX2) or 16 (SSE2) positions at once;
// answers where the wide loads would pass the end of the text.
template <class Found>
__attribute__((target("avx2"))) std::size_t wide_avx2(std::string_view text, std::string_view needle, Found& found) {
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    const char* data = text.data();
    std::size_t at = 0;
    for (; at + needle.size() - 1 + 32 <= text.size(); at += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + needle.size() - 1));
        test_candidates(static_cast<unsigned>(_mm256_movemask_epi8(
                            _mm256_and_si256(_mm256_cmpeq_epi8(first, head), _mm256_cmpeq_epi8(last, tail)))),
                        data, at, needle, found);
    }
    return at;
}

template <class Found>
std::size_t wide_sse2(std::string_view text, std::string_view needle, Found& found) {
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    const char* data = text.data();
    std::size_t at = 0;
    for (; at + needle.size() - 1 + 16 <= text.size(); at += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + needle.size() - 1));
        test_candidates(static_cast<unsigned>(
                            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, head), _mm_cmpeq_epi8(last, tail)))),
                        data, at, needle, found);
    }
    return at;
}

inline bool has_avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

}  // namespace scan

// Calls `found(position)` for each occurrence of `needle` (not empty) in `text`, in ascending
// order; overlapping occurrences are each reported.
template <class Found>
void for_each_occurrence(std::string_view text, std::string_view needle, Found&& found) {
    if (needle.empty() || needle.size() > text.size()) return;
    std::size_t at = 0;
#if defined(__x86_64__)
    at = scan::has_avx2() ? scan::wide_avx2(text, needle, found) : scan::wide_sse2(text, needle, found);
#endif
    for (; at + needle.size() <= text.size(); ++at)
        if (text[at] == needle.front() && text[at + needle.size() - 1] == needle.back() &&
            scan::middle_matches(text.data() + at, needle))
            found(at);
}

}  // namespace tervane::search::detail
