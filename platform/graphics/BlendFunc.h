#pragma once
// Blend factors as GL numbers, so that data and code can hand them on.
namespace engine {

enum BlendFactor : unsigned {
    blendZero = 0,
    blendOne = 1,
    blendSrcColor = 0x0300,
    blendOneMinusSrcColor = 0x0301,
    blendSrcAlpha = 0x0302,
    blendOneMinusSrcAlpha = 0x0303,
    blendDstAlpha = 0x0304,
    blendOneMinusDstAlpha = 0x0305,
    blendDstColor = 0x0306,
    blendOneMinusDstColor = 0x0307,
};

struct BlendFunc {
    unsigned src = blendOne;
    unsigned dst = blendOneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // For colours already multiplied by their alpha (textures loaded from
    // files), and for straight alpha.
    static BlendFunc premultiplied() { return {blendOne, blendOneMinusSrcAlpha}; }
    static BlendFunc straightAlpha() { return {blendSrcAlpha, blendOneMinusSrcAlpha}; }
    static BlendFunc additive() { return {blendSrcAlpha, blendOne}; }
};

}  // namespace engine
