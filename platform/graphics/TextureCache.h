#pragma once
// Textures by key. Images loaded from files are keyed by their full path
// (a relative path and its full path find the same texture); textures made
// elsewhere can be added under a key of one's own.
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* sharedTextureCache();
    ~TextureCache();

    // The cached texture, else the image file loaded (premultiplied) and
    // cached; null with a log line when it cannot be read.
    Texture2D* addImage(const std::string& path);
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, Texture2D*> textures;
};

}  // namespace engine
