/*
 * Loads an image file when it is first asked for and afterwards hands out the stored texture,
 * holding one reference per key. Lookup and removal by key try the key as given, then its full
 * path, so both custom keys and relative file names are found. Returned textures are not retained
 * for the caller.
 */
#include "platform/graphics/TextureCache.h"

#include "platform/base/FileUtils.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Texture2D.h"

namespace engine {

TextureCache* TextureCache::sharedTextureCache() {
    // Never destroyed: what it holds stays valid to the end of the process.
    static TextureCache* cache = new TextureCache();
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::sharedFileUtils().fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string key = keyFor(path);
    if (Texture2D* cached = textureForKey(key)) return cached;
    Image image;
    if (!image.initWithFile(path)) return nullptr;
    Texture2D* texture = Texture2D::create();
    // The texture is stored only after it has been filled, so a failed load leaves no entry behind
    // and the next call tries again.
    if (!texture->initWithImage(image)) return nullptr;
    addTexture(texture, key);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    assignRetained(textures[key], texture);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures.find(key);
    if (it == textures.end()) it = textures.find(keyFor(key));
    return it == textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The walk covers the whole map because one texture may be stored under several keys, each
    // with its own reference to give back.
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures.find(key);
    if (it == textures.end()) it = textures.find(keyFor(key));
    if (it == textures.end()) return;
    it->second->release();
    textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        // A count of 1 is the cache's own reference. A texture stored under two keys counts at
        // least 2 and therefore stays.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures) entry.second->release();
    textures.clear();
}

}  // namespace engine
