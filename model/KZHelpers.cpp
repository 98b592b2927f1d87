#include "model/KZHelpers.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "model/classes/KZModelObject.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/Random.h"

namespace {

const std::string& lookUpSharedText(std::string_view text) {
    // Keys view the strings they map to, which never move.
    static std::unordered_map<std::string_view, std::unique_ptr<const std::string>> texts;
    auto found = texts.find(text);
    if (found != texts.end()) return *found->second;
    auto stored = std::make_unique<const std::string>(text);
    const std::string& shared = *stored;
    texts.emplace(shared, std::move(stored));
    return shared;
}

}  // namespace

const std::string& sharedText(std::string_view text) {
    // Nearly always a literal, or a temporary copy of one: a text seen at the
    // same address before is found by that address, its length and its ends,
    // its content checked (a buffer may hold another text by now).
    struct Recent {
        const char* at = nullptr;
        const std::string* shared = nullptr;
    };
    static Recent recent[1024];
    const std::size_t size = text.size();
    const std::size_t ends = size > 0 ? static_cast<unsigned char>(text[0]) * 31u + static_cast<unsigned char>(text[size - 1]) : 0;
    Recent& slot = recent[((reinterpret_cast<uintptr_t>(text.data()) >> 2) ^ (size * 131) ^ (ends * 7)) % 1024];
    if (slot.at == text.data() && slot.shared && *slot.shared == text) return *slot.shared;
    slot.at = text.data();
    slot.shared = &lookUpSharedText(text);
    return *slot.shared;
}

void debugLog(const char* format, ...) {
    // A bound of 255 keeps at most 254 characters of a longer text.
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, 255, format, arguments);
    va_end(arguments);
    if (written < 0) buffer[0] = '\0';
    engine::writeLogLine(buffer);
}

bool compareZDepth(const KZModelObject* a, const KZModelObject* b) { return a->getZDepth() < b->getZDepth(); }

engine::Point projectPointOnLine(float x1, float y1, float x2, float y2, float px, float py) {
    x1 += 0.00001f;
    const float m = (y2 - y1) / (x2 - x1);
    const float k = y1 - m * x1;
    const float denominator = m * m + 1;
    return {(px + m * py - m * k) / denominator, (m * m * py + m * px + k) / denominator};
}

namespace {

// Perlin's reference noise1 layout: the second half of each table repeats the
// first so that b + 1 never needs a wrap. Both halves are really allocated.
constexpr int noiseSize = 256;
constexpr int noiseOffset = 4096;
int permutation[noiseSize + noiseSize + 2];
double gradient[noiseSize + noiseSize + 2];
bool noiseReady = false;

}  // namespace

void initGradientNoise() {
    for (int i = 0; i < noiseSize; ++i) {
        permutation[i] = i;
        gradient[i] = static_cast<double>(engine::randomNext() % (noiseSize + noiseSize) - noiseSize) / noiseSize;
    }
    for (int i = noiseSize - 1; i > 0; --i) {
        const int j = engine::randomNext() % noiseSize;
        const int swapped = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swapped;
    }
    for (int i = 0; i < noiseSize + 2; ++i) {
        permutation[noiseSize + i] = permutation[i];
        gradient[noiseSize + i] = gradient[i];
    }
    noiseReady = true;
}

double gradientNoise1D(double x) {
    if (!noiseReady) initGradientNoise();
    const double t = x + noiseOffset;
    // Saturating conversion: a huge or NaN x must not overflow the int.
    const int i = engine::floatToInt(t);
    const int b0 = i & (noiseSize - 1);
    const int b1 = (b0 + 1) & (noiseSize - 1);  // (i + 1) AND 255 without overflow
    const double r0 = t - i;
    const double r1 = r0 - 1;
    const double s = r0 * r0 * (3 - 2 * r0);
    const double u = r0 * gradient[permutation[b0]];
    const double v = r1 * gradient[permutation[b1]];
    return u + s * (v - u);
}
