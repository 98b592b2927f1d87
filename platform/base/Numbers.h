#pragma once
// Text-to-number and number-to-text conversions of data values. Always the C
// locale. A text that does not start with a number reads 0; values beyond the
// target type saturate; NaN reads 0.
#include <cstdint>
#include <string>

namespace engine {

int parseInt(const std::string& text);
unsigned parseUnsigned(const std::string& text);
int64_t parseInt64(const std::string& text);
float parseFloat(const std::string& text);
double parseDouble(const std::string& text);
// False for "", "0" and "false"; true otherwise.
bool parseBool(const std::string& text);

// The one float-to-int conversion of data values: truncates toward zero,
// saturates and maps NaN to 0.
int floatToInt(double value);

// printf-style formatting into a std::string (C locale for "%f").
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
