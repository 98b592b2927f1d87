#include "platform/base/Numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

// Leading blanks and a '+' are accepted like strtod does; from_chars needs
// them removed.
const char* skipToNumber(const std::string& text, bool& negative) {
    const char* p = text.c_str();
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    negative = false;
    if (*p == '+') ++p;
    else if (*p == '-') { negative = true; ++p; }
    return p;
}

template <class T>
T parseInteger(const std::string& text) {
    bool negative = false;
    const char* p = skipToNumber(text, negative);
    const char* end = text.c_str() + text.size();
    uint64_t magnitude = 0;
    auto result = std::from_chars(p, end, magnitude, 10);
    if (result.ptr == p) return 0;
    bool overflow = result.ec == std::errc::result_out_of_range;
    if (negative) {
        if (!std::numeric_limits<T>::is_signed) return 0;
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
        if (overflow || magnitude >= limit) return std::numeric_limits<T>::min();
        return static_cast<T>(-static_cast<int64_t>(magnitude));
    }
    if (overflow || magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(magnitude);
}

}  // namespace

int parseInt(const std::string& text) { return parseInteger<int>(text); }
unsigned parseUnsigned(const std::string& text) { return parseInteger<unsigned>(text); }
int64_t parseInt64(const std::string& text) { return parseInteger<int64_t>(text); }

double parseDouble(const std::string& text) {
    bool negative = false;
    const char* p = skipToNumber(text, negative);
    const char* end = text.c_str() + text.size();
    double value = 0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ptr == p) return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // Either too large (saturate) or too small (zero); tell them apart by
        // the exponent sign.
        std::string digits(p, result.ptr);
        bool tiny = digits.find("e-") != std::string::npos || digits.find("E-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

float parseFloat(const std::string& text) {
    double value = parseDouble(text);
    const double maxFloat = std::numeric_limits<float>::max();
    if (value > maxFloat) return std::numeric_limits<float>::max();
    if (value < -maxFloat) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

bool parseBool(const std::string& text) {
    return !(text.empty() || text == "0" || text == "false");
}

int floatToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

}  // namespace engine
