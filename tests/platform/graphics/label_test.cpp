/*
 * Checks the size, line layout and bounding box of bitmap font labels, and that a bad font yields
 * null and a log message. Nothing is drawn and no window is needed: the expected numbers follow
 * from the metrics of the block font. Each test starts and ends with an empty font cache, because
 * the resource root changes between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/graphics/LabelBMFont.h"
#include "platform/graphics/TextureCache.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The block font of tests/platform/data (make_block_font.py): lines 12 high;
// A is 8 wide and advances 10, B 4 and 6, a blank advances 4, B then A
// kerns by +2.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::sharedFileUtils().setResourceRoot(TEST_SOURCE_DIR "/platform/data");
        purgeBitmapFontCache();
    }
    void TearDown() override {
        AutoreleasePool::sharedPool().drain();
        TextureCache::sharedTextureCache()->removeAllTextures();
        purgeBitmapFontCache();
        FileUtils::sharedFileUtils().setResourceRoot("");
    }
};

TEST_F(LabelTest, TakesTheSizeOfItsText) {
    LabelBMFont* label = LabelBMFont::create("AB", "blocks.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(16, 12));
    label->setString("BA A");
    EXPECT_EQ(label->getString(), "BA A");
    EXPECT_EQ(label->getContentSize(), Size(6 + 2 + 10 + 4 + 10, 12));
    label->setString("A\nAA");
    EXPECT_EQ(label->getContentSize(), Size(20, 24));
    label->setTracking(3);
    // Tracking goes between glyphs, not after the last: AA has one gap, so 20 becomes 23.
    EXPECT_EQ(label->getContentSize(), Size(23, 24));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, WidthAlignmentAndAnchorPlaceTheText) {
    // On one line the text would be 10 + 10 + 4 + 10 + 10 = 44 wide, so at 30 it breaks at the
    // blank. Each line is then 20 wide and starts at 30 - 20 = 10 when right-aligned, or 5 when
    // centred.
    LabelBMFont* label = LabelBMFont::create("AA AA", "blocks.fnt", 30, TextAlignment::right);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLayout().lineCount, 2u);
    EXPECT_EQ(label->getContentSize(), Size(30, 24));
    EXPECT_FLOAT_EQ(label->getLayout().glyphs[0].rect.origin.x, 10);
    label->setAlignment(TextAlignment::center);
    EXPECT_FLOAT_EQ(label->getLayout().glyphs[0].rect.origin.x, 5);
    label->setWidth(LabelBMFont::automaticWidth);
    EXPECT_EQ(label->getLayout().lineCount, 1u);

    label->setString("A");
    label->setAnchorPoint(Point(0, 0.5f));
    label->setPosition(100, 50);
    // The anchor is halfway up the 12 high label, so the bottom is at 50 - 6 = 44. At scale 2 it
    // is 50 - 12 = 38.
    EXPECT_EQ(label->boundingBox(), Rect(100, 44, 10, 12));
    label->setScale(2);
    EXPECT_EQ(label->boundingBox(), Rect(100, 38, 20, 24));
}

TEST_F(LabelTest, MissingOrMalformedFontsMakeNoLabel) {
    testsupport::TempDir dir;
    FileUtils::sharedFileUtils().setResourceRoot(dir.path());
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    dir.write("garbage.fnt", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    dir.write("empty.fnt", "");
    // This font is well formed, but the image it names does not exist in the directory.
    dir.write("imageless.fnt", "common lineHeight=12\npage id=0 file=\"gone.png\"\n"
                               "char id=65 x=0 y=0 width=8 height=10 xadvance=10 page=0\n");
    for (const char* file : {"none.fnt", "garbage.fnt", "empty.fnt", "", "imageless.fnt"}) {
        ScopedLogCapture log;
        EXPECT_EQ(LabelBMFont::create("0", file), nullptr) << file;
        EXPECT_FALSE(log.lines().empty()) << file;
    }
}

}  // namespace
