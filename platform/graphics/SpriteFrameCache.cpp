/*
 * Turns sprite-sheet dictionaries into frames held by name. Loading by file skips a sheet already
 * recorded, finds the texture through the texture cache unless one is given, then passes the
 * dictionary on to be read entry by entry. The map owns one reference per name, so a frame with
 * two aliases is held three times, and each removal gives one back. A sheet is recorded only after
 * it succeeds, so a failed load can be tried again.
 */
#include "platform/graphics/SpriteFrameCache.h"

#include "platform/base/Containers.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"

namespace engine {

namespace {

// A missing key reads as 0, which readFrame relies on to notice that no original size was given.
float number(const Dictionary* d, const char* key) {
    const String* s = d->stringObjectForKey(key);
    return s ? s->floatValue() : 0;
}

bool flag(const Dictionary* d, const char* key) {
    const String* s = d->stringObjectForKey(key);
    return s && s->boolValue();
}

// The common form to which the three layouts are reduced; rotated stays false for the layout that
// has no key for it.
struct FrameValues {
    Rect rect;
    Point offset;
    Size originalSize;
    bool rotated = false;
};

// Reads one frame in whichever layout its keys show; false when none fits.
bool readFrame(const Dictionary* d, FrameValues& v) {
    if (d->hasKey("textureRect")) {
        v.rect = rectFromString(d->valueForKey("textureRect"));
        // Here spriteSize overrides the size in textureRect, which then supplies only the origin.
        if (d->hasKey("spriteSize")) v.rect.size = sizeFromString(d->valueForKey("spriteSize"));
        v.offset = pointFromString(d->valueForKey("spriteOffset"));
        v.originalSize = sizeFromString(d->valueForKey("spriteSourceSize"));
        v.rotated = flag(d, "textureRotated");
    } else if (d->hasKey("frame")) {
        v.rect = rectFromString(d->valueForKey("frame"));
        v.offset = pointFromString(d->valueForKey("offset"));
        v.originalSize = sizeFromString(d->valueForKey("sourceSize"));
        v.rotated = flag(d, "rotated");
    } else if (d->hasKey("x") && d->hasKey("width")) {
        v.rect = Rect(number(d, "x"), number(d, "y"), number(d, "width"), number(d, "height"));
        v.offset = Point(number(d, "offsetX"), number(d, "offsetY"));
        v.originalSize = Size(number(d, "originalWidth"), number(d, "originalHeight"));
    } else {
        return false;
    }
    // One unusable side replaces both: an original size of 64 x 0 with a 30 x 40 rectangle becomes
    // 30 x 40.
    if (v.originalSize.width <= 0 || v.originalSize.height <= 0) v.originalSize = v.rect.size;
    return v.rect.size.width >= 0 && v.rect.size.height >= 0;
}

// The slash is kept so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string texturePathFor(const std::string& plistPath, const Dictionary* sheet) {
    std::string name;
    if (const Dictionary* metadata = sheet->dictionaryForKey("metadata")) {
        name = metadata->valueForKey("textureFileName");
        if (name.empty()) name = metadata->valueForKey("realTextureFileName");
    }
    if (name.empty()) {
        const std::size_t dot = plistPath.find_last_of('.');
        const std::size_t slash = plistPath.find_last_of('/');
        // A dot counts only after the last slash, so "v1.2/menu" becomes "v1.2/menu.png" and not
        // "v1.png".
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
    }
    // The name is not empty here, so its first character can be read. A leading slash marks an
    // absolute path, which must not be put under the sheet's directory.
    if (name[0] == '/') return name;
    return directoryOf(plistPath) + name;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::sharedSpriteFrameCache() {
    // Never destroyed: what it holds stays valid to the end of the process.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    return addSpriteFramesWithFile(plistPath, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture) {
    // Keyed by the resolved path, so that different spellings of one file count as one sheet.
    const std::string key = FileUtils::sharedFileUtils().fullPathForFilename(plistPath);
    if (loadedSheets.count(key)) return true;
    Dictionary* sheet = dictionaryWithContentsOfFile(plistPath);
    if (!sheet) {
        writeLogLine("[SpriteFrameCache] cannot read the sprite sheet " + plistPath);
        return false;
    }
    if (!texture) {
        const std::string texturePath = texturePathFor(plistPath, sheet);
        texture = TextureCache::sharedTextureCache()->addImage(texturePath);
        if (!texture) {
            writeLogLine("[SpriteFrameCache] cannot load the texture " + texturePath + " of " + plistPath);
            return false;
        }
    }
    if (!addSpriteFramesWithDictionary(sheet, texture)) return false;
    loadedSheets.insert(key);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const Dictionary* sheet, Texture2D* texture) {
    const Dictionary* framesDict = sheet ? sheet->dictionaryForKey("frames") : nullptr;
    if (!framesDict) {
        writeLogLine("[SpriteFrameCache] the sprite sheet has no frames dictionary");
        return false;
    }
    for (const auto& entry : framesDict->getEntries()) {
        // An entry that is not a dictionary gives null here. It is logged and skipped while the
        // remaining frames still load, and the function still returns true.
        const auto* values = dynamic_cast<const Dictionary*>(entry.second);
        FrameValues v;
        if (!values || !readFrame(values, v)) {
            writeLogLine("[SpriteFrameCache] frame " + entry.first + " is not in a known layout");
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, v.rect, v.rotated, v.offset, v.originalSize);
        addSpriteFrame(frame, entry.first);
        // Aliases share the one frame object, so a change made to the frame shows under all its
        // names. Array elements that are not strings are ignored.
        if (const Array* aliases = values->arrayForKey("aliases")) {
            for (Ref* alias : *aliases)
                if (const auto* name = dynamic_cast<const String*>(alias)) addSpriteFrame(frame, name->getString());
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // For a new name, operator[] first makes a null slot. For a known name, the old frame's
    // reference is exchanged for the new one's.
    assignRetained(frames[name], frame);
}

// The frame is not retained for the caller, who must retain it to keep it beyond its removal from
// the cache.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames.find(name);
    return it == frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames.find(name);
    if (it == frames.end()) return;
    // The release has to come before the erase, which invalidates the iterator. Aliases are
    // separate entries and keep their own references.
    it->second->release();
    frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames) entry.second->release();
    frames.clear();
    // The sheets must be forgotten together with the frames; otherwise loading one again would
    // return true at once and add nothing.
    loadedSheets.clear();
}

}  // namespace engine
