/*
 * Turns the living particles of the base class into quads and hands them to quadBatch, one call
 * per particle. Position, spin and colour are worked out afresh in draw, so no vertex data is kept
 * between frames. Whether the texture's alpha is premultiplied decides both the blend function and
 * the vertex colours, and the two must agree.
 */
#include "platform/graphics/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Texture2D.h"
#include "platform/graphics/opengl/GLState.h"
#include "platform/graphics/opengl/QuadBatch.h"

namespace engine {
namespace {

uint8_t toByte(float channel) {
    // Clamping comes first because a value outside 0-255 would wrap in the cast; 0.5 becomes 127.5
    // and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, channel)) * 255));
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    ParticleSystemQuad* system = new ParticleSystemQuad();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    return autoreleased(system);
}

ParticleSystemQuad::~ParticleSystemQuad() { safeRelease(texture); }

void ParticleSystemQuad::setTexture(Texture2D* value) { assignRetained(texture, value); }

BlendFunc ParticleSystemQuad::getBlendFunc() const {
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    // Premultiplied texels already carry their alpha, so a source factor of blendSrcAlpha would
    // apply it twice.
    if (isBlendAdditive()) return {premultiplied ? blendOne : blendSrcAlpha, blendOne};
    return premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
}

void ParticleSystemQuad::draw() {
    if (!texture || !gl::isAvailable() || getParticleCount() == 0) return;
    const unsigned name = texture->getName();
    if (!name) return;
    const BlendFunc blend = getBlendFunc();
    const bool premultiplied = texture->hasPremultipliedAlpha();

    for (unsigned i = 0; i < getParticleCount(); ++i) {
        const Particle& p = getParticle(i);
        const Point centre = drawPosition(p);
        const float half = p.size * 0.5f;
        // Clockwise spin with y up.
        const float radians = -p.rotation * 3.14159265358979f / 180.0f;
        // The half size is folded into the sine and cosine. For size 10 and a spin of 90, c is 0
        // and s is -5, so the top left corner lands at (5, 5), a quarter turn clockwise.
        const float c = std::cos(radians) * half, s = std::sin(radians) * half;

        const float alpha = std::min(1.0f, std::max(0.0f, p.color.a));
        // With premultiplied alpha the fade must reach the colour too: red 1 at alpha 0.5 is sent
        // as 128, not 255.
        const float tint = premultiplied ? alpha : 1.0f;
        const Color4BVertex color{toByte(p.color.r * tint), toByte(p.color.g * tint), toByte(p.color.b * tint),
                                  toByte(alpha)};
        // Corners (+-1, +-1) turned and scaled; t = 0 is the image's top row.
        auto corner = [&](float dx, float dy, float u, float v) {
            V3F_C4B_T2F vertex;
            vertex.x = centre.x + dx * c - dy * s;
            vertex.y = centre.y + dx * s + dy * c;
            vertex.color = color;
            vertex.tex = Tex2F{u, v};
            return vertex;
        };
        V3F_C4B_T2F_Quad quad;
        quad.tl = corner(-1, 1, 0, 0);
        quad.bl = corner(-1, -1, 0, 1);
        quad.tr = corner(1, 1, 1, 0);
        quad.br = corner(1, -1, 1, 1);
        quadBatch::addInModelView(quad, name, blend);
    }
}

}  // namespace engine
