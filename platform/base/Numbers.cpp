#include "platform/base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <locale.h>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

// Leading blanks and a '+' are accepted like strtod does; from_chars needs
// them removed.
const char* skipToNumber(std::string_view text, bool& negative) {
    const char* p = text.data();
    const char* end = p + text.size();
    // The C locale's blanks, whatever the process locale is.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    negative = false;
    if (p < end && *p == '+') ++p;
    else if (p < end && *p == '-') { negative = true; ++p; }
    return p;
}

template <class T>
T parseInteger(std::string_view text) {
    bool negative = false;
    const char* p = skipToNumber(text, negative);
    const char* end = text.data() + text.size();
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

int parseInt(std::string_view text) { return parseInteger<int>(text); }
unsigned parseUnsigned(std::string_view text) { return parseInteger<unsigned>(text); }
int64_t parseInt64(std::string_view text) { return parseInteger<int64_t>(text); }

namespace {

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Whether a run of digits may reach the end of its text; when not, the
// text holds a character after the number that is neither a digit, a point
// nor an 'e', and the runs stop there with no test of the end.
enum class Ends { anywhere, beforeMark };

// Appends the run of digits at p to mantissa (which wraps past 19 digits,
// far beyond what a plain decimal may have); returns the end of the run.
template <Ends ends>
const char* readDigits(const char* p, const char* end, uint64_t& mantissa) {
    while ((ends == Ends::beforeMark || p < end) && isDigit(*p))
        mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

// Plain decimals of at most 15 digits ("%f" and "%.3f" texts, the bulk of a
// model file): the digits and the power of ten are exact doubles, so their
// quotient is the correctly rounded value, the same that from_chars gives.
// Anything else (exponents, longer numbers, no digits) returns false. On
// success p is past the number.
template <Ends ends>
bool parseShortDecimal(const char*& p, const char* end, double& value) {
    static const double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const auto more = [end](const char* at) { return ends == Ends::beforeMark || at < end; };
    uint64_t mantissa = 0;
    const char* q = readDigits<ends>(p, end, mantissa);
    const std::ptrdiff_t integerDigits = q - p;
    std::ptrdiff_t fractionDigits = 0;
    if (more(q) && *q == '.') {
        const char* fraction = ++q;
        q = readDigits<ends>(q, end, mantissa);
        fractionDigits = q - fraction;
    }
    const std::ptrdiff_t digits = integerDigits + fractionDigits;
    if (digits == 0 || digits > 15 || (more(q) && (*q | 0x20) == 'e')) return false;
    value = static_cast<double>(mantissa) / powersOfTen[fractionDigits];
    p = q;
    return true;
}

// A plain decimal with an optional '-', as parsePlainFloat reads it.
template <Ends ends>
bool parseSignedShortDecimal(const char*& p, const char* end, float& value) {
    const bool negative = (ends == Ends::beforeMark || p < end) && *p == '-';
    const char* q = p + negative;
    double magnitude = 0;
    if (!parseShortDecimal<ends>(q, end, magnitude)) return false;
    // At most 15 digits: within a float's range, so only the rounding of
    // parseFloat applies.
    value = static_cast<float>(negative ? -magnitude : magnitude);
    p = q;
    return true;
}

// The power of ten of a number's leading non-zero digit ("0.05" gives -2,
// "120e3" gives 5), for the digits and exponent from_chars took. It tells an
// underflow from an overflow: between the two lie about 630 powers of ten.
int64_t leadingPowerOfTen(std::string_view number) {
    int64_t power = -1;
    bool seenDigit = false;
    bool point = false;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (!seenDigit && c == '0') {
                if (point) --power;
                continue;
            }
            seenDigit = true;
            if (!point) ++power;
        } else {
            break;
        }
    }
    if (i < number.size()) {
        // The exponent saturates, so that its sum with the position cannot
        // overflow.
        const int64_t limit = int64_t{1} << 40;
        const int64_t exponent = parseInt64(number.substr(i + 1));
        power += std::clamp(exponent, -limit, limit);
    }
    return power;
}

}  // namespace

double parseDouble(std::string_view text) {
    bool negative = false;
    const char* p = skipToNumber(text, negative);
    const char* end = text.data() + text.size();
    // One sign only: from_chars would take a second '-' as the number's own.
    if (p < end && (*p == '-' || *p == '+')) return 0;
    double value = 0;
    const char* past = p;
    if (parseShortDecimal<Ends::anywhere>(past, end, value)) return negative ? -value : value;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ptr == p) return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // Either too large (saturate) or too small (zero).
        const bool tiny = leadingPowerOfTen(std::string_view(p, static_cast<size_t>(result.ptr - p))) < 0;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

std::size_t parsePlainFloat(std::string_view text, float& value) {
    const char* p = text.data();
    if (!parseSignedShortDecimal<Ends::anywhere>(p, p + text.size(), value)) return 0;
    return static_cast<std::size_t>(p - text.data());
}

bool parsePlainPair(std::string_view text, float& a, float& b) {
    if (text.size() < 5 || text.front() != '{' || text.back() != '}') return false;
    // The closing brace ends every run of digits.
    const char* p = text.data() + 1;
    const char* close = text.data() + text.size() - 1;
    float first = 0;
    float second = 0;
    if (!parseSignedShortDecimal<Ends::beforeMark>(p, close, first) || *p != ',') return false;
    ++p;
    if (!parseSignedShortDecimal<Ends::beforeMark>(p, close, second) || p != close) return false;
    a = first;
    b = second;
    return true;
}

float parseFloat(std::string_view text) {
    double value = parseDouble(text);
    const double maxFloat = std::numeric_limits<float>::max();
    if (value > maxFloat) return std::numeric_limits<float>::max();
    if (value < -maxFloat) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

bool parseBool(std::string_view text) {
    return !(text.empty() || text == "0" || text == "false");
}

int floatToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string formatStringV(const char* format, va_list args) {
    // Numbers in data and saved texts always use the C locale, whatever the
    // process locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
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
    if (previous) uselocale(previous);
    return out;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return out;
}

}  // namespace engine
