/*
 * Makes a sprite of one colour from a single RGBA pixel: the texture is given the wanted size, and
 * the sprite's texture rectangle spans it.
 */
#include "model/KZHelpers.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"

engine::Sprite* createSolidColorSprite(const engine::Size& size, const uint8_t rgba[4]) {
    engine::Sprite* sprite = engine::Sprite::create();
    engine::Texture2D* texture = engine::Texture2D::create();
    texture->initWithData(rgba, engine::PixelFormat::rgba8888, 1, 1, size);
    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    return sprite;
}
