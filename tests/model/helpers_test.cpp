/*
 * Calls the free helper functions directly: log formatting, projection of a point onto a line,
 * one-dimensional gradient noise and sprites of a single colour. The noise test depends on call
 * order, because initGradientNoise takes its randomness from the engine's seed, so each seeding
 * has to come right before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/KZHelpers.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

namespace {

TEST(DebugLog, FormatsAndCutsLongTextsTo254Characters) {
    engine::ScopedLogCapture log;
    debugLog("[%s] %d", "KZTest", 5);
    // 300 characters exceed the limit by 46, so the captured line must hold exactly the first 254.
    const std::string text(300, 'x');
    debugLog("%s", text.c_str());
    debugLog("%s", "100%s");  // data text is an argument, never the format
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "[KZTest] 5");
    EXPECT_EQ(log.lines()[1], std::string(254, 'x'));
    EXPECT_EQ(log.lines()[2], "100%s");
}

TEST(ProjectPointOnLine, FootOfThePerpendicular) {
    const struct {
        float x1, y1, x2, y2, px, py, x, y;
    } cases[] = {
        {0, 0, 10, 0, 3, 5, 3, 0},   // horizontal
        {0, 0, 10, 10, 0, 10, 5, 5}, // diagonal
        {2, 0, 2, 10, 7, 4, 2, 4},   // vertical: the nudge keeps it finite
    };
    for (const auto& c : cases) {
        const engine::Point foot = projectPointOnLine(c.x1, c.y1, c.x2, c.y2, c.px, c.py);
        EXPECT_NEAR(foot.x, c.x, 1e-3) << c.px << "," << c.py;
        EXPECT_NEAR(foot.y, c.y, 1e-2) << c.px << "," << c.py;
    }
}

TEST(GradientNoise, ZeroAtWholeNumbersBoundedAndRepeatableFromTheSeed) {
    engine::randomSeed(42);
    initGradientNoise();
    for (double x : {-5000.0, -3.0, 0.0, 1.0, 17.0, 255.0, 256.0, 1e6}) EXPECT_EQ(gradientNoise1D(x), 0.0) << x;
    double first[50];
    // Of these samples, from 0 to 49 * 0.37 = 18.13, only the first falls on a whole number, so
    // the rest reach the interpolated part.
    for (int i = 0; i < 50; ++i) {
        first[i] = gradientNoise1D(i * 0.37);
        EXPECT_LE(std::fabs(first[i]), 1.0);
    }
    // Seeding alone would not repeat the values; the noise has to be initialised again from the
    // same seed.
    engine::randomSeed(42);
    initGradientNoise();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(gradientNoise1D(i * 0.37), first[i]);
    // Far outside the int range or NaN: no integer overflow (the sanitizer
    // would stop here); the value itself means nothing there.
    gradientNoise1D(1e300);
    gradientNoise1D(-1e300);
    EXPECT_TRUE(std::isnan(gradientNoise1D(std::nan(""))));
}

}  // namespace

TEST(SolidColorSprite, OneColouredPixelStretchedOverTheSize) {
    const uint8_t colour[4] = {10, 20, 30, 40};
    engine::Sprite* sprite = createSolidColorSprite(engine::Size(30, 12), colour);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(30, 12));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 1);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 1);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 30, 12));
    // All reads of the sprite stand before the drain, since the pool may drop the last reference
    // to it here.
    engine::AutoreleasePool::sharedPool().drain();
}
