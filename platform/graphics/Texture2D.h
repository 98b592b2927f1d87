#pragma once
// A texture: its size in pixels and points, whether its colours carry
// premultiplied alpha, and its GL name. Headless (or made before the GL
// context) it has its sizes but no GL name, and sprites drawing it draw
// nothing.
#include <cstdint>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace engine {

class Image;

enum class PixelFormat {
    rgba8888,  // 4 bytes a pixel: red, green, blue, alpha
    rgb888,    // 3 bytes: red, green, blue
    a8,        // 1 byte: alpha
};

struct TexParams {
    // GL's values.
    static constexpr unsigned linear = 0x2601, nearest = 0x2600;
    static constexpr unsigned clampToEdge = 0x812F, repeat = 0x2901;
    unsigned minFilter = linear, magFilter = linear;
    unsigned wrapS = clampToEdge, wrapT = clampToEdge;
};

class Texture2D : public Ref {
public:
    // An empty texture, to be filled by one of the init functions.
    static Texture2D* create();
    ~Texture2D() override;

    // Rows from the top. The content size is what sprites take as the
    // texture's size in points (it may differ from the pixel size).
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Image pixels are premultiplied.
    bool initWithImage(const Image& image);

    int getPixelsWide() const { return pixelsWide; }
    int getPixelsHigh() const { return pixelsHigh; }
    const Size& getContentSize() const { return contentSize; }
    bool hasPremultipliedAlpha() const { return premultiplied; }
    // 0 without GL, or when the texture belongs to a context that is gone.
    unsigned getName() const;

    // Filtering and wrapping; clamp-to-edge and linear by default.
    void setTexParameters(const TexParams& params);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    const TexParams& getTexParameters() const { return params; }

private:
    Texture2D() = default;
    void applyParameters();

    int pixelsWide = 0, pixelsHigh = 0;
    Size contentSize;
    bool premultiplied = false;
    unsigned name = 0;
    unsigned generation = 0;
    TexParams params;
};

}  // namespace engine
