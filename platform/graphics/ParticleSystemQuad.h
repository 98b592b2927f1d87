#pragma once
// A particle system drawn as one textured quad per particle: the whole
// texture, centred on the particle, its size wide and high, turned by its
// spin and tinted by its colour.
#include "platform/graphics/BlendFunc.h"
#include "platform/graphics/ParticleSystem.h"

namespace engine {

class Texture2D;

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null for a count the system refuses (see ParticleSystem).
    static ParticleSystemQuad* createWithTotalParticles(int count);
    ~ParticleSystemQuad() override;

    // Retained. Without a texture nothing is drawn.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture; }
    // From the texture's alpha kind and the additive flag.
    BlendFunc getBlendFunc() const;

    void draw() override;

protected:
    ParticleSystemQuad() = default;

private:
    Texture2D* texture = nullptr;
};

}  // namespace engine
