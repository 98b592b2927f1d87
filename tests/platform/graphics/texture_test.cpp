/*
 * Checks image decoding, the texture cache and sprite sheet parsing against one small atlas, with
 * no GL context. Images are compared pixel by pixel as premultiplied RGBA. Sheets, most of them
 * written as XML into a temporary folder, go through the shared sprite frame cache, whose frames
 * must point at textures held by the shared texture cache. Both caches and the resource root are
 * shared by the whole process, so the fixture sets the root before a test and undoes everything
 * after it. Several loads that fail are checked for a log message as well as for their result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Color.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

const std::string dataDir = std::string(TEST_SOURCE_DIR) + "/platform/data";

// The committed test atlas as resource root; caches emptied afterwards.
class TextureTest : public ::testing::Test {
protected:
    // Relative names such as "atlas.png" resolve under this folder for the length of the test.
    void SetUp() override { FileUtils::sharedFileUtils().setResourceRoot(dataDir); }
    void TearDown() override {
        // The caches are shared objects that outlive the test, so an entry left here could satisfy
        // a lookup in the next one. The pool is drained last, after both caches have let go of
        // their entries.
        SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        TextureCache::sharedTextureCache()->removeAllTextures();
        FileUtils::sharedFileUtils().setResourceRoot("");
        AutoreleasePool::sharedPool().drain();
    }
};

TEST_F(TextureTest, ImagesArePremultipliedRgbaRows) {
    Image image;
    ASSERT_TRUE(image.initWithFile("atlas.png"));
    ASSERT_EQ(image.getWidth(), 64);
    ASSERT_EQ(image.getHeight(), 16);
    auto pixel = [&](int x, int y) {
        // Rows are tightly packed from the top, four bytes a pixel: pixel (50, 5) starts at byte
        // (5 * 64 + 50) * 4 = 1480.
        const uint8_t* p = &image.getData()[(static_cast<std::size_t>(y) * 64 + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(pixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(16, 15), Color4B(0, 0, 255, 255));  // bottom rows of the turned frame
    // White at alpha 128 reads 128 in every channel because colour is multiplied by alpha; with
    // straight alpha it would read 255, 255, 255, 128.
    EXPECT_EQ(pixel(50, 5), Color4B(128, 128, 128, 128));

    ScopedLogCapture log;
    Image broken;
    EXPECT_FALSE(broken.initWithEncodedData("not a png", "broken.png"));
    EXPECT_FALSE(broken.initWithFile("missing.png"));
    EXPECT_TRUE(log.contains("broken.png"));
    EXPECT_TRUE(log.contains("missing.png"));
}

TEST_F(TextureTest, CacheKeysImagesByFullPathAndKnowsSizesWithoutGL) {
    TextureCache* cache = TextureCache::sharedTextureCache();
    Texture2D* texture = cache->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    // The relative name and the full path must give the very same object, so the key is the
    // resolved path and not the string passed in.
    EXPECT_EQ(cache->addImage(dataDir + "/atlas.png"), texture);
    EXPECT_EQ(cache->textureForKey("atlas.png"), texture);
    EXPECT_EQ(texture->getContentSize(), Size(64, 16));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getName(), 0u);  // no GL here

    {
        ScopedLogCapture log;
        EXPECT_EQ(cache->addImage("nothing.png"), nullptr);
        EXPECT_EQ(cache->textureForKey("nothing.png"), nullptr);
    }

    // Draining first drops any pending autoreleased reference, which would otherwise count as a
    // use. The retain below is then the use that keeps the texture in the cache, and once it is
    // released the next sweep must drop the entry.
    AutoreleasePool::sharedPool().drain();
    texture->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("atlas.png"), texture);  // still used
    texture->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("atlas.png"), nullptr);
}

TEST_F(TextureTest, RawDataTexturesKeepTheirContentSizeAndStraightAlpha) {
    const uint8_t pixel[4] = {10, 20, 30, 40};
    Texture2D* texture = Texture2D::create();
    // The content size is passed separately and not taken from the pixel count: one pixel here
    // stands for an area of 30 by 12.
    ASSERT_TRUE(texture->initWithData(pixel, PixelFormat::rgba8888, 1, 1, Size(30, 12)));
    EXPECT_EQ(texture->getPixelsWide(), 1);
    EXPECT_EQ(texture->getContentSize(), Size(30, 12));
    // Raw bytes are taken as they are, so the texture reports straight alpha, unlike one loaded
    // from an image file.
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    TexParams clamp;
    clamp.wrapS = clamp.wrapT = TexParams::clampToEdge;
    texture->setTexParameters(clamp);
    EXPECT_EQ(texture->getTexParameters().wrapS, TexParams::clampToEdge);

    TextureCache::sharedTextureCache()->addTexture(texture, "solid");
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureForKey("solid"), texture);
    ScopedLogCapture log;
    EXPECT_FALSE(Texture2D::create()->initWithData(nullptr, PixelFormat::rgba8888, 1, 1, Size(1, 1)));
}

// One way of writing a frame and the values it must parse to. The XML goes inside the dictionary
// of a frame named "f", and the label serves as both the sheet's file name and the failure
// message.
struct LayoutCase {
    const char* what;
    const char* frameXml;
    Rect rect;
    Point offset;
    Size original;
    bool rotated;
};

TEST_F(TextureTest, SheetsInEveryToolLayoutGiveTheSameFrames) {
    // The first two cases describe one frame in two layouts, so their expected values are equal.
    // The sourceColorRect of the second agrees with its offset: a 10 by 10 frame centred in 20 by
    // 20 starts at (5, 5), and offset (2, -3) with y pointing up moves that to (7, 8). Rotated
    // frames keep their unturned size, 16 by 8, though they cover 8 by 16 pixels of the atlas.
    // Without a source size the original size falls back to that of the rect.
    const LayoutCase cases[] = {
        {"numbers", "<key>x</key><integer>32</integer><key>y</key><integer>0</integer>"
                    "<key>width</key><integer>10</integer><key>height</key><integer>10</integer>"
                    "<key>offsetX</key><real>2</real><key>offsetY</key><real>-3</real>"
                    "<key>originalWidth</key><integer>20</integer><key>originalHeight</key><integer>20</integer>",
         {32, 0, 10, 10}, {2, -3}, {20, 20}, false},
        {"frame and offset", "<key>frame</key><string>{{32,0},{10,10}}</string><key>offset</key><string>{2,-3}</string>"
                             "<key>sourceColorRect</key><string>{{7,8},{10,10}}</string>"
                             "<key>sourceSize</key><string>{20,20}</string>",
         {32, 0, 10, 10}, {2, -3}, {20, 20}, false},
        {"rotated", "<key>frame</key><string>{{16,0},{16,8}}</string><key>offset</key><string>{0,0}</string>"
                    "<key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string>",
         {16, 0, 16, 8}, {0, 0}, {16, 8}, true},
        {"no source size", "<key>frame</key><string>{{0,0},{16,16}}</string>", {0, 0, 16, 16}, {0, 0}, {16, 16}, false},
        {"texture rect", "<key>textureRect</key><string>{{16,0},{16,8}}</string>"
                         "<key>spriteOffset</key><string>{1,1}</string><key>spriteSize</key><string>{16,8}</string>"
                         "<key>spriteSourceSize</key><string>{18,10}</string><key>textureRotated</key><true/>"
                         "<key>aliases</key><array><string>alias.png</string></array>",
         {16, 0, 16, 8}, {1, 1}, {18, 10}, true},
    };
    testsupport::TempDir dir;
    for (const LayoutCase& c : cases) {
        SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
        // Every case reuses the name "f", so a frame left from the previous round could hide a
        // sheet that added nothing. Textures stay cached, and the cases share one atlas.
        cache->removeSpriteFrames();
        // The texture is named by its full path because the sheet is written to a temporary
        // folder, away from the atlas.
        const std::string plist = dir.write(std::string(c.what) + ".plist",
            std::string("<plist><dict><key>frames</key><dict><key>f</key><dict>") + c.frameXml +
            "</dict></dict><key>metadata</key><dict><key>textureFileName</key><string>" + dataDir +
            "/atlas.png</string></dict></dict></plist>");
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist)) << c.what;
        SpriteFrame* frame = cache->spriteFrameByName("f");
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_EQ(frame->getRect(), c.rect) << c.what;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.what;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.what;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.what;
        EXPECT_EQ(frame->getTexture(), TextureCache::sharedTextureCache()->textureForKey(dataDir + "/atlas.png"));
    }
    // The last case's frame is also known by its alias.
    EXPECT_EQ(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("alias.png"),
              SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("f"));
}

TEST_F(TextureTest, SheetTextureIsFoundBesideTheSheet) {
    SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    ASSERT_NE(cache->spriteFrameByName("turned.png"), nullptr);
    // Asking for the image again returns the cached texture, so equal pointers show that the sheet
    // did not load a second copy.
    EXPECT_EQ(cache->spriteFrameByName("turned.png")->getTexture(), TextureCache::sharedTextureCache()->addImage("atlas.png"));

    // Without metadata the texture is the sheet's name with ".png".
    testsupport::TempDir dir;
    // The copy needs the same base name as the sheet: "sheets/atlas.plist" leads to
    // "sheets/atlas.png".
    dir.write("sheets/atlas.png", testsupport::readFile(dataDir + "/atlas.png"));
    const std::string plist = dir.write("sheets/atlas.plist",
        "<plist><dict><key>frames</key><dict><key>g</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
        "</dict></dict></dict></plist>");
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    // This is the size of the whole texture, not of the 4 by 4 frame, so it shows that the copied
    // atlas was really loaded.
    EXPECT_EQ(cache->spriteFrameByName("g")->getTexture()->getContentSize(), Size(64, 16));
}

TEST_F(TextureTest, BrokenSheetsAreReportedAndAddNothing) {
    struct Case {
        const char* what;
        const char* xml;
        // Whether the sheet as a whole is accepted. Bad entries inside a usable sheet are skipped
        // without failing it: in the last case "a" has no known rect key and "b" is not a
        // dictionary, yet the load returns true.
        bool loads;
    };
    const Case cases[] = {
        {"missing texture", "<plist><dict><key>frames</key><dict><key>a</key><dict><key>frame</key>"
                            "<string>{{0,0},{1,1}}</string></dict></dict><key>metadata</key><dict>"
                            "<key>textureFileName</key><string>none.png</string></dict></dict></plist>", false},
        {"frames not a dictionary", "<plist><dict><key>frames</key><array/><key>metadata</key><dict>"
                                    "<key>textureFileName</key><string>ATLAS</string></dict></dict></plist>", false},
        {"unknown frame layout", "<plist><dict><key>frames</key><dict><key>a</key><dict><key>size</key>"
                                 "<string>{1,1}</string></dict><key>b</key><string>x</string></dict>"
                                 "<key>metadata</key><dict><key>textureFileName</key><string>ATLAS</string>"
                                 "</dict></dict></plist>", true},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        std::string xml = c.xml;
        // ATLAS stands in for the real path, which the constant table cannot hold because it is
        // built at run time. The first case has no such mark and keeps its missing texture name.
        const std::size_t at = xml.find("ATLAS");
        if (at != std::string::npos) xml.replace(at, 5, dataDir + "/atlas.png");
        // A new capture for each case keeps a message about an earlier sheet from satisfying the
        // check below.
        ScopedLogCapture log;
        SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
        EXPECT_EQ(cache->addSpriteFramesWithFile(dir.write(std::string(c.what) + ".plist", xml)), c.loads) << c.what;
        EXPECT_EQ(cache->spriteFrameByName("a"), nullptr) << c.what;
        EXPECT_FALSE(log.lines().empty()) << c.what;
    }
    ScopedLogCapture log;
    EXPECT_FALSE(SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(log.contains("absent.plist"));
}

}  // namespace
