#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tervane/core/json.hpp"

namespace tervane::core::json {
namespace {

// Lays out the shortest round-trip digits the way the program's files have always carried
// them: plain decimals within a window of magnitudes (with ".0" on whole numbers), an
// exponent outside it.
template <class F>
std::string format_shortest(F value, int max_integer_digits, int min_fraction_exponent) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));

    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const auto e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int length = static_cast<int>(digits.size());
    const int kk = exponent + 1;  // position of the decimal point after the first digit
    const int k = kk - length;

    if (k >= 0 && kk <= max_integer_digits) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= max_integer_digits) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > min_fraction_exponent && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out += digits.front();
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
    return out;
}

}  // namespace

std::string format_f32(float value) { return format_shortest(value, 13, -6); }
std::string format_f64(double value) { return format_shortest(value, 16, -5); }

}  // namespace tervane::core::json
