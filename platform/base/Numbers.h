#pragma once
// Text-to-number and number-to-text conversions of data values. Always the C
// locale. A text that does not start with a number reads 0; values beyond the
// target type saturate; NaN reads 0.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

int parseInt(std::string_view text);
unsigned parseUnsigned(std::string_view text);
int64_t parseInt64(std::string_view text);
float parseFloat(std::string_view text);
double parseDouble(std::string_view text);
// False for "", "0" and "false"; true otherwise.
bool parseBool(std::string_view text);

// Reads a plain decimal of at most 15 digits, with an optional '-', at the
// start of text ("%f" and "%.3f" texts), as parseFloat reads it: the number
// of characters taken, 0 when the text does not start with one.
std::size_t parsePlainFloat(std::string_view text, float& value);
// Reads "{a,b}" of two such decimals and nothing else (what "{%.3f,%.3f}"
// writes), each as parsePlainFloat reads it; false, leaving a and b, for any
// other text.
bool parsePlainPair(std::string_view text, float& a, float& b);

// The one float-to-int conversion of data values: truncates toward zero,
// saturates and maps NaN to 0.
int floatToInt(double value);

// printf-style formatting into a std::string (C locale for "%f").
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace engine
