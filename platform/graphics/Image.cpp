/*
 * Turns an encoded image, from a file or from memory, into tightly packed RGBA pixels with
 * premultiplied alpha. The file path only reads the bytes and hands them to the in-memory path,
 * which decodes, converts to one fixed layout, copies and multiplies. Width, height and pixels are
 * assigned only after decoding and conversion succeed, so a failed call leaves the earlier
 * contents in place.
 */
#include "platform/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace engine {

bool Image::initWithFile(const std::string& path) {
    std::optional<std::string> bytes = FileUtils::sharedFileUtils().getFileData(path);
    if (!bytes) {
        writeLogLine("[Image] cannot read " + path);
        return false;
    }
    return initWithEncodedData(*bytes, path);
}

bool Image::initWithEncodedData(const std::string& bytes, const std::string& nameForLog) {
    // The stream reads the caller's bytes in place, and the 1 passed to IMG_Load_RW makes that
    // call close it.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!decoded) {
        writeLogLine("[Image] cannot decode " + nameForLog + ": " + IMG_GetError());
        return false;
    }
    // ABGR8888 is R, G, B, A in memory order on little- and big-endian alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        writeLogLine("[Image] cannot convert " + nameForLog + ": " + SDL_GetError());
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(rgba);
    // Rows are copied singly because the surface's pitch may be larger than width * 4, while the
    // pixels here have no padding.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * width * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        if (alpha == 255) continue;
        // Adding 127 rounds to nearest: 3 at alpha 128 gives (384 + 127) / 255 = 2, where
        // truncation would give 1.
        for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
    return true;
}

}  // namespace engine
