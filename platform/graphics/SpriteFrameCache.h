#pragma once
// Sprite frames by name, loaded from sprite-sheet property lists: a
// "frames" dictionary of frames by name and a "metadata" dictionary naming
// the texture file ("textureFileName", else "realTextureFileName"; without
// one, the sheet's own name with ".png"), relative to the sheet. The frame
// keys of the layouts that sprite-sheet tools write are all read:
// - "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth",
//   "originalHeight";
// - "frame", "offset", "rotated", "sourceColorRect", "sourceSize";
// - "textureRect", "spriteOffset", "spriteSize", "spriteSourceSize",
//   "textureRotated" (and "aliases", other names of the frame).
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Dictionary;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* sharedSpriteFrameCache();
    ~SpriteFrameCache();

    // Adds every frame of the sheet, replacing frames of the same names. A
    // sheet already loaded is not read again. False, with a log line, when
    // the sheet or its texture cannot be read (the frames are then not added).
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // The same with the texture given.
    bool addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture);
    bool addSpriteFramesWithDictionary(const Dictionary* sheet, Texture2D* texture);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> frames;
    std::unordered_set<std::string> loadedSheets;
};

}  // namespace engine
