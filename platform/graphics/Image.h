#pragma once
// Decoded pixels: 8-bit RGBA rows, top row first, with the colour channels
// multiplied by alpha (the form every loaded texture takes).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    // PNG (and the other formats SDL2_image reads) from a file below the
    // resource root. False, with a log line, when it cannot be read.
    bool initWithFile(const std::string& path);
    bool initWithEncodedData(const std::string& bytes, const std::string& nameForLog);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::vector<uint8_t>& getData() const { return pixels; }

private:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
